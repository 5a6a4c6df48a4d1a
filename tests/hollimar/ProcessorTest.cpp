#include "effects/hollimar/HollimarAudioProcessor.h"
#include "effects/hollimar/PresetFiles.h"
#include "tests/support/RealtimeGuard.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
using Layout = qmfx::ChannelLayout;

juce::RangedAudioParameter& param (HollimarAudioProcessor& p, const char* id)
{
    auto* parameter = p.getParameters().getParameter (id);
    EXPECT_NE (parameter, nullptr) << id;
    return *parameter;
}

float plain (HollimarAudioProcessor& p, const char* id) { return p.getParameters().getRawParameterValue (id)->load(); }

void setPlain (HollimarAudioProcessor& p, const char* id, float v)
{
    auto& parameter = param (p, id);
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (v));
}

void restore (HollimarAudioProcessor& p, const juce::XmlElement& element)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (element, block);
    p.setStateInformation (block.getData(), (int) block.getSize());
}

std::unique_ptr<juce::XmlElement> stateXml (HollimarAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

std::vector<float> noiseBlock (int n, unsigned seed)
{
    juce::Random random ((juce::int64) seed);
    std::vector<float> x ((size_t) n);
    for (auto& v : x)
        v = 0.5f * (random.nextFloat() - 0.5f);
    return x;
}

// A mono signal on channel 0 (the others at 0.7) through the processor in blocks; every channel back.
std::vector<std::vector<float>> runBlocks (HollimarAudioProcessor& p, const std::vector<float>& x, int channels, int block)
{
    std::vector<std::vector<float>> out ((size_t) channels);
    juce::AudioBuffer<float> buffer (channels, block);
    juce::MidiBuffer midi;
    for (size_t start = 0; start < x.size(); start += (size_t) block)
    {
        const auto n = (int) std::min ((size_t) block, x.size() - start);
        buffer.setSize (channels, n, false, false, true);
        for (int i = 0; i < n; ++i)
            buffer.setSample (0, i, x[start + (size_t) i]);
        for (int ch = 1; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, 0.7f);
        p.processBlock (buffer, midi);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                out[(size_t) ch].push_back (buffer.getSample (ch, i));
    }
    return out;
}
} // namespace

TEST (HollimarProcessor, IdentityLatencyTailAndBuses)
{
    for (const auto layout : { Layout::stereo, Layout::mono })
    {
        HollimarAudioProcessor p (layout);
        const bool mono = layout == Layout::mono;
        EXPECT_EQ (p.getName(), mono ? "QM Hollimar Compressor Mono" : "QM Hollimar Compressor Stereo");
        EXPECT_EQ (p.getLatencySamples(), 0);
        EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
        EXPECT_FALSE (p.acceptsMidi());
        EXPECT_EQ (p.getNumPrograms(), 17);
        EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
        EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
        juce::AudioProcessor::BusesLayout stereo, monoLayout;
        stereo.inputBuses.add (juce::AudioChannelSet::stereo());
        stereo.outputBuses.add (juce::AudioChannelSet::stereo());
        monoLayout.inputBuses.add (juce::AudioChannelSet::mono());
        monoLayout.outputBuses.add (juce::AudioChannelSet::mono());
        EXPECT_EQ (p.checkBusesLayoutSupported (stereo), ! mono);
        EXPECT_EQ (p.checkBusesLayoutSupported (monoLayout), mono);
        for (const auto rate : { 44100.0, 96000.0, 192000.0 })
        {
            p.prepareToPlay (rate, 256);
            EXPECT_EQ (p.getLatencySamples(), 0);
        }
    }
}

TEST (HollimarProcessor, StartsOnBrightBeamWithDefaultHostDefaults)
{
    HollimarAudioProcessor p (Layout::stereo);
    EXPECT_EQ (p.getCurrentPresetName(), "Bright Beam");
    EXPECT_FLOAT_EQ (plain (p, "peak"), 4.0f);
    EXPECT_FLOAT_EQ (plain (p, "gain"), 5.5f);
    EXPECT_FLOAT_EQ (plain (p, "emphasis"), 50.0f);
    EXPECT_FALSE (p.isEdited());
    struct Row
    {
        const char* id;
        float defaultPlain;
    };
    for (const auto& row : { Row { "peak", 0.0f }, Row { "gain", 4.08f }, Row { "mode", 0.0f }, Row { "emphasis", 0.0f }, Row { "hum", 0.0f },
                             Row { "meter", 1.0f }, Row { "mix", 100.0f }, Row { "trim", 0.0f }, Row { "power", 1.0f } })
    {
        auto& parameter = param (p, row.id);
        EXPECT_NEAR (parameter.convertFrom0to1 (parameter.getDefaultValue()), row.defaultPlain, 1e-4f) << row.id;
    }
    EXPECT_EQ (p.getParameters().getParameter ("bypass"), nullptr) << "the bypass is outside the tree";
    EXPECT_EQ (p.getBypassParameter()->getName (64), "Bypass");
}

TEST (HollimarProcessor, TypedTextAndValueTexts)
{
    HollimarAudioProcessor p (Layout::stereo);
    struct Row
    {
        const char* id;
        const char* typed;
        const char* shown;
    };
    const Row rows[] {
        { "peak", "12", "10.00" },      { "peak", "-3", "0.00" },          { "peak", "what", "0.00" },
        { "gain", "abc", "4.08" },      { "gain", "5.556", "5.56" },       { "mode", "L", "Limit" },
        { "mode", "comp", "Compress" }, { "mode", "1", "Limit" },          { "mode", "x", "Limit" },
        { "emphasis", "flat", "0.0 %" }, { "emphasis", "55.56", "55.6 %" }, { "emphasis", "150", "100.0 %" },
        { "meter", "gain reduction", "GR" }, { "meter", "out", "Output" }, { "hum", "60Hz", "60 Hz" },
        { "hum", "none", "Off" },       { "hum", "x", "Off" },             { "trim", "+20", "+18.0 dB" },
        { "mix", "dry", "0.0 %" },      { "power", "off", "Off" },         { "power", "maybe", "Off" },
    };
    for (const auto& row : rows)
    {
        auto& parameter = param (p, row.id);
        parameter.setValueNotifyingHost (parameter.getValueForText (row.typed));
        EXPECT_EQ (parameter.getCurrentValueAsText(), row.shown) << row.id << " typed " << row.typed;
    }
    EXPECT_EQ (param (p, "trim").getText (param (p, "trim").convertTo0to1 (0.04f), 64), "0.0 dB");
    EXPECT_EQ (param (p, "trim").getLabel(), "dB");
    EXPECT_EQ (param (p, "emphasis").getLabel(), "%");
}

TEST (HollimarProcessor, ProgramsApplyTheirRowsAndLeaveHumMeterPowerAndBypass)
{
    HollimarAudioProcessor p (Layout::stereo);
    setPlain (p, "hum", 2.0f);
    setPlain (p, "meter", 0.0f);
    setPlain (p, "power", 0.0f);
    p.getBypass().setValueNotifyingHost (1.0f);
    for (int i = 0; i < 17; ++i)
    {
        const auto& preset = hollimar::factoryPresets[(size_t) i];
        p.setCurrentProgram (i);
        EXPECT_EQ (p.getCurrentProgram(), i);
        EXPECT_EQ (p.getProgramName (i), preset.name);
        EXPECT_EQ (p.getCurrentPresetName(), preset.name);
        EXPECT_FLOAT_EQ (plain (p, "peak"), preset.values.peak);
        EXPECT_FLOAT_EQ (plain (p, "gain"), preset.values.gain);
        EXPECT_FLOAT_EQ (plain (p, "mode"), (float) preset.values.mode);
        EXPECT_NEAR (plain (p, "emphasis"), preset.values.emphasis, 1e-4f);
        EXPECT_FLOAT_EQ (plain (p, "mix"), preset.values.mix);
        EXPECT_FALSE (p.isEdited());
    }
    EXPECT_FLOAT_EQ (plain (p, "hum"), 2.0f);
    EXPECT_FLOAT_EQ (plain (p, "meter"), 0.0f);
    EXPECT_FLOAT_EQ (plain (p, "power"), 0.0f);
    EXPECT_TRUE (p.getBypass().get());
    EXPECT_EQ (p.getProgramName (17), "");
    p.setCurrentProgram (20);
    EXPECT_EQ (p.getCurrentProgram(), 16);
}

TEST (HollimarProcessor, ProgramFromAnotherThreadLandsAtTheTickOrTheStateSave)
{
    HollimarAudioProcessor p (Layout::stereo);
    std::thread host ([&p] { p.setCurrentProgram (8); });
    host.join();
    EXPECT_EQ (p.getCurrentProgram(), 8);
    const auto state = stateXml (p);
    EXPECT_EQ (state->getStringAttribute ("presetName"), "Drum Bus - Smash");
    EXPECT_FLOAT_EQ (plain (p, "peak"), 10.0f);

    std::thread again ([&p] { p.setCurrentProgram (9); });
    again.join();
    ASSERT_TRUE (qmtest::pumpUntil ([&p] { return p.getCurrentPresetName() == "Snare - Crack"; }));
    EXPECT_FLOAT_EQ (plain (p, "mix"), 100.0f);
}

TEST (HollimarProcessor, EditedTolerances)
{
    HollimarAudioProcessor p (Layout::stereo);
    p.setCurrentProgram (3);
    struct Row
    {
        const char* id;
        float delta;
        bool edited;
    };
    for (const auto& row : { Row { "gain", 0.004f, false }, Row { "gain", 0.01f, true }, Row { "peak", 0.01f, true },
                             Row { "emphasis", 0.04f, false }, Row { "emphasis", 0.1f, true }, Row { "mix", -0.1f, true },
                             Row { "trim", 0.1f, true }, Row { "hum", 1.0f, false }, Row { "meter", 1.0f, false },
                             Row { "mode", 1.0f, true } })
    {
        p.setCurrentProgram (3);
        // Plain values are set directly on the raw value: the parameter's interval would snap a 0.004 step.
        p.getParameters().getRawParameterValue (row.id)->store (plain (p, row.id) + row.delta);
        EXPECT_EQ (p.isEdited(), row.edited) << row.id << " by " << row.delta;
        p.getParameters().getRawParameterValue (row.id)->store (plain (p, row.id) - row.delta);
    }
}

TEST (HollimarProcessor, StateRoundTripAndRestoreTable)
{
    HollimarAudioProcessor a (Layout::stereo);
    a.setCurrentProgram (12);
    setPlain (a, "gain", 7.0f);
    setPlain (a, "power", 0.0f);
    a.getBypass().setValueNotifyingHost (1.0f);
    a.getEditorScale().scale.store (1.25f);
    const auto state = stateXml (a);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getTagName(), "HollimarState");
    juce::StringArray names;
    for (int i = 0; i < state->getNumAttributes(); ++i)
        names.add (state->getAttributeName (i));
    EXPECT_EQ (names.joinIntoString (","), "version,program,presetName,userPreset,uiScale,bypass");
    EXPECT_EQ (state->getChildElement (0)->getTagName(), "Loaded");
    EXPECT_EQ (state->getChildElement (0)->getStringAttribute ("gain").getDoubleValue(), (double) 5.66f);
    EXPECT_EQ (state->getChildElement (1)->getTagName(), "PARAMETERS");

    HollimarAudioProcessor b (Layout::stereo);
    restore (b, *state);
    EXPECT_EQ (b.getCurrentProgram(), 12);
    EXPECT_EQ (b.getCurrentPresetName(), "Lead Vocal - Forward");
    EXPECT_FLOAT_EQ (plain (b, "gain"), 7.0f);
    EXPECT_FLOAT_EQ (plain (b, "power"), 0.0f);
    EXPECT_TRUE (b.getBypass().get());
    EXPECT_TRUE (b.isEdited()) << "the snapshot travels with the state";
    EXPECT_FLOAT_EQ (b.getEditorScale().scale.load(), 1.25f);

    struct Row
    {
        const char* attributes;
        int program;
        const char* name;
        float scale;
    };
    for (const auto& row : { Row { "program=\"40\" uiScale=\"3\"", 16, "Peak Limiter - Fast", 2.0f },
                             Row { "program=\"-3\" uiScale=\"0\"", 0, "Bright Beam", 0.0f },
                             Row { "program=\"5\" uiScale=\"-1\"", 5, "Electric Guitar - Crunch Hold", 0.0f } })
    {
        const auto element = juce::parseXML (juce::String ("<HollimarState version=\"1\" ") + row.attributes + "/>");
        restore (b, *element);
        EXPECT_EQ (b.getCurrentProgram(), row.program) << row.attributes;
        EXPECT_EQ (b.getCurrentPresetName(), row.name) << row.attributes;
        EXPECT_FLOAT_EQ (b.getEditorScale().scale.load(), row.scale) << row.attributes;
        EXPECT_FALSE (b.isEdited()) << "without Loaded the snapshot is the parameters";
        EXPECT_FALSE (b.getBypass().get());
    }

    const auto before = stateXml (b)->toString();
    restore (b, juce::XmlElement ("MerrowkState"));
    b.setStateInformation ("garbage", 7);
    EXPECT_EQ (stateXml (b)->toString(), before);
}

TEST (HollimarProcessor, UserPresetsAndPresetFiles)
{
    qmtest::clearConfigHome();
    HollimarAudioProcessor p (Layout::stereo);
    setPlain (p, "trim", -2.5f);
    ASSERT_TRUE (p.saveUserPreset ("Vox: Lead*"));
    EXPECT_EQ (p.getCurrentPresetName(), "Vox Lead");
    EXPECT_TRUE (p.isUserPresetActive());
    const auto file = hollimar::presetStore().fileForName ("Vox Lead");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (file.getFullPathName().startsWith (qmtest::configHome().getFullPathName()));
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "HollimarPreset");
    juce::StringArray names;
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        names.add (xml->getAttributeName (i));
    EXPECT_EQ (names.joinIntoString (","), "version,name,peak,gain,mode,emphasis,mix,trim");
    EXPECT_TRUE (file.loadFileAsString().contains ("\r\n"));

    const auto count = p.getPresetChangeCount();
    EXPECT_FALSE (p.saveUserPreset ("***"));
    EXPECT_EQ (p.getPresetChangeCount(), count);

    struct Row
    {
        const char* attributes;
        float mode, peak, trim;
    };
    for (const auto& row : { Row { "mode=\"LIMIT\"", 1.0f, 0.0f, 0.0f }, Row { "mode=\"Lim\"", 0.0f, 0.0f, 0.0f },
                             Row { "peak=\"12\" trim=\"-30\"", 0.0f, 10.0f, -18.0f } })
    {
        const auto element = juce::parseXML (juce::String ("<HollimarPreset version=\"1\" ") + row.attributes + "/>");
        ASSERT_TRUE (element->writeTo (hollimar::presetStore().fileForName ("Odd")));
        setPlain (p, "hum", 1.0f);
        ASSERT_TRUE (p.loadUserPreset ("Odd"));
        EXPECT_FLOAT_EQ (plain (p, "mode"), row.mode) << row.attributes;
        EXPECT_FLOAT_EQ (plain (p, "peak"), row.peak) << row.attributes;
        EXPECT_FLOAT_EQ (plain (p, "trim"), row.trim) << row.attributes;
        EXPECT_FLOAT_EQ (plain (p, "gain"), 4.08f) << row.attributes;
        EXPECT_FLOAT_EQ (plain (p, "hum"), 1.0f);
    }
    EXPECT_FALSE (p.loadUserPreset ("Missing"));
    EXPECT_EQ (p.getCurrentPresetName(), "Odd");
    p.clearUserPreset();
    EXPECT_EQ (p.getCurrentPresetName(), "Untitled");
}

TEST (HollimarProcessor, StereoBuildFedMonoEqualsStereoWithSilentRight)
{
    const auto x = noiseBlock (6000, 3);
    HollimarAudioProcessor fedMono (Layout::stereo);
    const auto mono = runBlocks (fedMono, x, 1, 2000);

    HollimarAudioProcessor reference (Layout::stereo);
    std::vector<float> left;
    juce::AudioBuffer<float> buffer (2, 2000);
    juce::MidiBuffer midi;
    for (size_t start = 0; start < x.size(); start += 2000)
    {
        buffer.clear();
        for (int i = 0; i < 2000; ++i)
            buffer.setSample (0, i, x[start + (size_t) i]);
        reference.processBlock (buffer, midi);
        for (int i = 0; i < 2000; ++i)
            left.push_back (buffer.getSample (0, i));
    }
    EXPECT_EQ (mono[0], left);

    HollimarAudioProcessor three (Layout::stereo);
    three.prepareToPlay (48000.0, 512);
    const auto extra = runBlocks (three, x, 3, 512);
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ (extra[2][i], 0.0f);
}

TEST (HollimarProcessor, BypassFadesToDryAndResetJumps)
{
    HollimarAudioProcessor p (Layout::stereo);
    p.prepareToPlay (48000.0, 480);
    const auto x = noiseBlock (4800, 5);
    runBlocks (p, x, 2, 480);
    p.getBypass().setValueNotifyingHost (1.0f);
    const auto out = runBlocks (p, x, 1, 480);
    EXPECT_NE (out[0][10], x[10]);
    for (size_t i = 480; i < x.size(); ++i)
        ASSERT_EQ (out[0][i], x[i]) << i;

    // Back on: the wet signal fades in without a step larger than the signal's.
    p.getBypass().setValueNotifyingHost (0.0f);
    const auto back = runBlocks (p, x, 2, 480);
    for (size_t i = 1; i < 480; ++i)
        ASSERT_LT (std::abs (back[0][i] - back[0][i - 1]), 1.0f);

    setPlain (p, "power", 0.0f);
    p.reset();
    EXPECT_EQ (runBlocks (p, x, 1, 480)[0], x);
}

TEST (HollimarProcessor, BlockSizesAndRates)
{
    const auto x = noiseBlock (9000, 9);
    for (const auto rate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 50000.0 })
    {
        std::vector<float> reference;
        for (const int block : { 4096, 1, 37, 512 })
        {
            HollimarAudioProcessor p (Layout::stereo);
            p.prepareToPlay (rate, block);
            const auto out = runBlocks (p, x, 2, block);
            for (const auto v : out[0])
                ASSERT_TRUE (std::isfinite (v));
            if (reference.empty())
                reference = out[0];
            else
                EXPECT_EQ (out[0], reference) << rate << " Hz, blocks of " << block;
        }
    }
}

TEST (HollimarProcessor, ProcessBlockIsRealtimeSafe)
{
    HollimarAudioProcessor p (Layout::stereo);
    p.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> stereo (2, 512), mono (1, 512);
    juce::MidiBuffer midi;
    auto* emphasis = p.getParameters().getRawParameterValue ("emphasis");
    auto* hum = p.getParameters().getRawParameterValue ("hum");
    auto* mode = p.getParameters().getRawParameterValue ("mode");
    qmtest::RealtimeGuard guard;
    for (int block = 0; block < 16; ++block)
    {
        emphasis->store ((float) (block * 6));
        hum->store ((float) (block % 3));
        mode->store ((float) (block % 2));
        for (int i = 0; i < 512; ++i)
        {
            stereo.setSample (0, i, 0.3f * std::sin (0.1f * (float) i));
            stereo.setSample (1, i, 0.2f * std::sin (0.07f * (float) i));
            mono.setSample (0, i, 0.3f * std::sin (0.1f * (float) i));
        }
        p.processBlock (block % 2 == 0 ? stereo : mono, midi);
    }
    EXPECT_EQ (guard.hits(), 0);
}
