// The console compressor's processor: identity, parameters and typed text, programs, edits, the
// host state and its restore table, user presets, and the audio thread's rules.
#include "effects/istrova/IstrovaAudioProcessor.h"
#include "effects/istrova/PresetFiles.h"
#include "tests/support/ProcessorChecks.h"
#include "tests/support/RealtimeGuard.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
using Layout = qmfx::ChannelLayout;
using qmtest::runBlocks;

juce::RangedAudioParameter& param (IstrovaAudioProcessor& p, const char* id) { return qmtest::param (p, id); }
float plain (IstrovaAudioProcessor& p, const char* id) { return qmtest::plain (p, id); }
void setPlain (IstrovaAudioProcessor& p, const char* id, float v) { qmtest::setPlain (p, id, v); }
void restore (IstrovaAudioProcessor& p, const juce::XmlElement& element) { qmtest::restoreState (p, element); }

juce::MemoryBlock stateOf (IstrovaAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

juce::String attributeNames (const juce::XmlElement& e)
{
    juce::StringArray names;
    for (int i = 0; i < e.getNumAttributes(); ++i)
        names.add (e.getAttributeName (i));
    return names.joinIntoString (",");
}
} // namespace

TEST (IstrovaProcessor, IdentityBusesLatencyAndTail)
{
    for (const auto layout : { Layout::stereo, Layout::mono })
    {
        IstrovaAudioProcessor p (layout);
        const bool mono = layout == Layout::mono;
        EXPECT_EQ (p.getName(), mono ? "QM Istrova Console Compressor Mono" : "QM Istrova Console Compressor Stereo");
        EXPECT_EQ (p.getChannelMode(), mono ? 1 : 2);
        EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
        EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
        EXPECT_EQ (p.getLatencySamples(), 0);
        EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
        EXPECT_FALSE (p.acceptsMidi());
        EXPECT_EQ (p.getNumPrograms(), 16);
        juce::AudioProcessor::BusesLayout stereo, monoLayout;
        stereo.inputBuses.add (juce::AudioChannelSet::stereo());
        stereo.outputBuses.add (juce::AudioChannelSet::stereo());
        monoLayout.inputBuses.add (juce::AudioChannelSet::mono());
        monoLayout.outputBuses.add (juce::AudioChannelSet::mono());
        EXPECT_EQ (p.checkBusesLayoutSupported (stereo), ! mono);
        EXPECT_EQ (p.checkBusesLayoutSupported (monoLayout), mono);
    }
}

TEST (IstrovaProcessor, ParameterTable)
{
    IstrovaAudioProcessor p (Layout::stereo);
    struct Row
    {
        const char* id;
        const char* name;
        float start, end, defaultPlain;
        const char* label;
        const char* defaultText;
    };
    const Row rows[] {
        { "input", "Input", -24, 18, -6, "dB", "-6.0 dB" },          { "output", "Output", -18, 18, 0, "dB", "0.0 dB" },
        { "compress", "Compress", 0, 1, 1, "", "On" },               { "ratio", "Ratio", 0, 4, 3, "", "4:1" },
        { "comp_release", "Comp Release", 0, 3, 3, "", "Auto" },     { "de_esser", "De-Esser", 0, 1, 0, "", "Off" },
        { "limiter", "Limiter", 0, 1, 0, "", "Off" },                { "limit_level", "Limit Level", 4, 12, 12, "dBu", "+12.0 dBu" },
        { "limit_attack", "Limit Attack", 0, 1, 0, "", "Fast" },     { "limit_release", "Limit Release", 0, 3, 3, "", "Auto" },
        { "analog", "Analog", 0, 3, 0, "", "Off" },                  { "meter", "Meter", 0, 2, 1, "", "GR" },
        { "power", "Power", 0, 1, 1, "", "On" },
    };
    const auto& all = static_cast<juce::AudioProcessor&> (p).getParameters();
    ASSERT_EQ (all.size(), 13);
    for (int i = 0; i < 13; ++i)
    {
        const auto& r = rows[i];
        SCOPED_TRACE (r.id);
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (all[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), r.id);
        EXPECT_EQ (ranged->getName (64), r.name);
        EXPECT_EQ (ranged->getNormalisableRange().start, r.start);
        EXPECT_EQ (ranged->getNormalisableRange().end, r.end);
        EXPECT_EQ (ranged->getLabel(), r.label);
        EXPECT_NEAR (ranged->convertFrom0to1 (ranged->getDefaultValue()), r.defaultPlain, 1e-4);
        EXPECT_EQ (ranged->getText (ranged->getDefaultValue(), 64), r.defaultText);
        EXPECT_EQ (ranged->getVersionHint(), 1);
    }
    EXPECT_FLOAT_EQ (param (p, "input").getDefaultValue(), 0.35f);
    // The input knob reads the measured rows at 0, 0.05 .. 1.
    const char* rowsText[] = { "-24.0 dB", "-20.3 dB", "-17.5 dB", "-14.9 dB", "-12.5 dB", "-10.3 dB", "-8.1 dB",
                               "-6.0 dB",  "-4.0 dB",  "-2.0 dB",  "0.0 dB",   "+1.9 dB",  "+3.8 dB",  "+5.7 dB",
                               "+7.5 dB",  "+9.3 dB",  "+11.1 dB", "+12.8 dB", "+14.6 dB", "+16.3 dB", "+18.0 dB" };
    for (int i = 0; i <= 20; ++i)
        EXPECT_EQ (param (p, "input").getText (0.05f * (float) i, 64), rowsText[i]) << i;
}

TEST (IstrovaProcessor, TypedText)
{
    IstrovaAudioProcessor p (Layout::stereo);
    struct Case
    {
        const char* id;
        const char* typed;
        const char* shown;
    };
    const Case cases[] { { "limit_level", "-3", "+12.0 dBu" }, { "limit_level", "-14 dbfs", "+10.0 dBu" }, { "ratio", "3.4", "3:1" },
                         { "ratio", "5", "6:1" },               { "comp_release", "1000", "800 ms" },       { "comp_release", "2", "1.5 s" },
                         { "comp_release", "auto", "Auto" },    { "analog", "60", "50 %" },                 { "analog", "30", "25 %" },
                         { "input", "-6", "-6.0 dB" },          { "input", "3.3", "+3.3 dB" },              { "output", "0.04", "0.0 dB" },
                         { "limit_attack", "slow", "Slow" },    { "limit_release", "0.15 s", "200 ms" },   { "meter", "out", "Output" },
                         { "de_esser", "de-ess", "On" },        { "compress", "off", "Off" } };
    for (const auto& c : cases)
    {
        auto& parameter = param (p, c.id);
        parameter.setValueNotifyingHost (parameter.getValueForText (c.typed));
        EXPECT_EQ (parameter.getCurrentValueAsText(), c.shown) << c.id << " <- " << c.typed;
    }
    for (const auto* id : { "ratio", "comp_release", "limit_attack", "analog", "meter", "compress", "power", "de_esser" })
    {
        auto& parameter = param (p, id);
        EXPECT_EQ (parameter.getValueForText ("gibberish"), parameter.getValue()) << id;
    }
    EXPECT_EQ (param (p, "ratio").getValueForText ("0"), param (p, "ratio").getValue());
}

TEST (IstrovaProcessor, ProgramsApplyTheirRowsAndNeverMeterPowerOrBypass)
{
    IstrovaAudioProcessor p (Layout::stereo);
    EXPECT_EQ (p.getProgramName (0), "Default");
    EXPECT_EQ (p.getProgramName (15), "Strings - Even");
    EXPECT_EQ (p.getProgramName (16), "");
    EXPECT_EQ (p.getProgramName (-1), "");
    EXPECT_FALSE (p.isEdited());

    setPlain (p, "meter", 0.0f);
    setPlain (p, "power", 0.0f);
    p.getBypass().setValueNotifyingHost (1.0f);
    p.setCurrentProgram (12);
    EXPECT_EQ (p.getCurrentProgram(), 12);
    EXPECT_EQ (p.getCurrentPresetName(), "Lead Vocal - De-Ess Touch");
    EXPECT_FLOAT_EQ (plain (p, "de_esser"), 1.0f);
    EXPECT_NEAR (plain (p, "input"), -15.7f, 1e-4);
    EXPECT_FLOAT_EQ (plain (p, "meter"), 0.0f);
    EXPECT_FLOAT_EQ (plain (p, "power"), 0.0f);
    EXPECT_TRUE (p.getBypass().get());

    const auto count = p.getPresetChangeCount();
    p.setCurrentProgram (16);
    p.setCurrentProgram (-1);
    EXPECT_EQ (p.getCurrentProgram(), 12);
    EXPECT_EQ (p.getPresetChangeCount(), count);

    for (int i = 0; i < 16; ++i)
    {
        p.setCurrentProgram (i);
        const auto& v = istrova::factoryPresets[(size_t) i].values;
        EXPECT_NEAR (plain (p, "input"), v.input, 1e-4) << i;
        EXPECT_NEAR (plain (p, "output"), v.output, 1e-4) << i;
        EXPECT_EQ ((int) plain (p, "ratio"), v.ratio) << i;
        EXPECT_EQ ((int) plain (p, "comp_release"), v.compRelease) << i;
        EXPECT_EQ ((int) plain (p, "limiter"), v.limiter) << i;
        EXPECT_FLOAT_EQ (plain (p, "limit_level"), v.limitLevel) << i;
        EXPECT_EQ ((int) plain (p, "analog"), v.analog) << i;
        EXPECT_FALSE (p.isEdited()) << i;
    }
}

TEST (IstrovaProcessor, ProgramFromAnotherThreadWaitsForTheTimerOrAStateSave)
{
    IstrovaAudioProcessor p (Layout::stereo);
    std::thread ([&p] { p.setCurrentProgram (3); }).join();
    EXPECT_EQ (p.getCurrentProgram(), 3);
    EXPECT_TRUE (qmtest::pumpUntil ([&p] { return p.getCurrentPresetName() == "Electric Guitar - Fat"; }));
    EXPECT_FLOAT_EQ (plain (p, "analog"), 1.0f);

    std::thread ([&p] { p.setCurrentProgram (9); }).join();
    const auto state = qmtest::stateXml (p);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getIntAttribute ("program"), 9);
    EXPECT_EQ (state->getStringAttribute ("presetName"), "Bass - Round");
    EXPECT_FLOAT_EQ (plain (p, "comp_release"), 1.0f);
}

TEST (IstrovaProcessor, EditedTolerances)
{
    IstrovaAudioProcessor p (Layout::stereo);
    struct Case
    {
        const char* id;
        float delta;
        bool edited;
    };
    // The record's own tolerance: 0.05 dB is the same preset, a 0.1 dB step is an edit.
    auto nudged = istrova::factoryPresets[2].values;
    nudged.output += 0.049f;
    nudged.limitLevel -= 0.04f;
    EXPECT_TRUE (nudged.matches (istrova::factoryPresets[2].values));
    nudged.output += 0.06f;
    EXPECT_FALSE (nudged.matches (istrova::factoryPresets[2].values));

    const Case cases[] { { "output", 0.1f, true },   { "input", 0.1f, true },
                         { "limit_level", -0.5f, true }, { "ratio", -1.0f, true }, { "limit_attack", 1.0f, true },
                         { "meter", 1.0f, false },   { "power", -1.0f, false }, { "analog", 1.0f, true } };
    for (const auto& c : cases)
    {
        p.setCurrentProgram (2);
        ASSERT_FALSE (p.isEdited());
        setPlain (p, c.id, plain (p, c.id) + c.delta);
        EXPECT_EQ (p.isEdited(), c.edited) << c.id << " by " << c.delta;
    }
}

TEST (IstrovaProcessor, StateLayoutRoundTripAndRestoreTable)
{
    IstrovaAudioProcessor a (Layout::stereo);
    a.setCurrentProgram (5);
    setPlain (a, "output", 4.0f);
    setPlain (a, "power", 0.0f);
    a.getEditorScale().scale.store (1.25f);
    a.getBypass().setValueNotifyingHost (1.0f);
    const auto block = stateOf (a);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "IstrovaState");
    EXPECT_EQ (attributeNames (*xml), "version,program,presetName,userPreset,uiScale,bypass");
    ASSERT_NE (xml->getChildElement (0), nullptr);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "Loaded");
    EXPECT_EQ (attributeNames (*xml->getChildElement (0)),
               "input,output,compress,ratio,compRelease,deEsser,limiter,limitLevel,limitAttack,limitRelease,analog");
    EXPECT_EQ (xml->getChildElement (1)->getTagName(), "PARAMETERS");

    IstrovaAudioProcessor b (Layout::stereo);
    b.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (b.getCurrentProgram(), 5);
    EXPECT_EQ (b.getCurrentPresetName(), "Guitar Bus - Wall");
    EXPECT_FLOAT_EQ (plain (b, "output"), 4.0f);
    EXPECT_FLOAT_EQ (plain (b, "power"), 0.0f);
    EXPECT_FLOAT_EQ (b.getEditorScale().scale.load(), 1.25f);
    EXPECT_TRUE (b.getBypass().get());
    EXPECT_TRUE (b.isEdited());

    struct Row
    {
        const char* xml;
        int program;
        float scale;
        const char* name;
    };
    const Row rows[] {
        { "<IstrovaState program=\"40\" uiScale=\"3\"/>", 15, 2.0f, "Strings - Even" },
        { "<IstrovaState program=\"-3\" uiScale=\"0.1\"/>", 0, 0.5f, "Default" },
        { "<IstrovaState program=\"5\" uiScale=\"0\" presetName=\"Mine\" userPreset=\"1\"/>", 5, 0.0f, "Mine" },
        { "<IstrovaState program=\"4\"/>", 4, 0.0f, "Electric Guitar - Lead Sustain" },
    };
    for (const auto& r : rows)
    {
        IstrovaAudioProcessor c (Layout::mono);
        setPlain (c, "output", 6.0f);
        restore (c, *juce::parseXML (r.xml));
        EXPECT_EQ (c.getCurrentProgram(), r.program) << r.xml;
        EXPECT_FLOAT_EQ (c.getEditorScale().scale.load(), r.scale) << r.xml;
        EXPECT_EQ (c.getCurrentPresetName(), r.name) << r.xml;
        EXPECT_FALSE (c.isEdited()) << "no Loaded: the restored values are the snapshot; " << r.xml;
    }
}

TEST (IstrovaProcessor, BadStateBlocksAndNanValuesAreIgnored)
{
    IstrovaAudioProcessor c (Layout::stereo);
    setPlain (c, "output", 3.0f);
    const auto block = stateOf (c);
    const auto before = c.getPresetChangeCount();
    const char garbage[] = "not a state at all";
    c.setStateInformation (garbage, (int) sizeof (garbage));
    c.setStateInformation (block.getData(), 6);
    c.setStateInformation (nullptr, 0);
    restore (c, *juce::parseXML ("<MerrowkState program=\"3\"/>"));
    auto truncated = block;
    truncated.setSize (block.getSize() / 2);
    c.setStateInformation (truncated.getData(), (int) truncated.getSize());
    EXPECT_FLOAT_EQ (plain (c, "output"), 3.0f);
    EXPECT_EQ (c.getPresetChangeCount(), before);

    // A "nan" in the tree counts as absent: the engine never sees it.
    IstrovaAudioProcessor d (Layout::stereo);
    restore (d, *juce::parseXML ("<IstrovaState><PARAMETERS><PARAM id=\"input\" value=\"nan\"/><PARAM id=\"limit_level\" value=\"nan\"/>"
                                 "<PARAM id=\"compress\" value=\"0\"/></PARAMETERS></IstrovaState>"));
    EXPECT_TRUE (std::isfinite (plain (d, "input")));
    EXPECT_TRUE (std::isfinite (plain (d, "limit_level")));
    EXPECT_FLOAT_EQ (plain (d, "compress"), 0.0f);
    const auto s = d.makeSettings();
    EXPECT_TRUE (std::isfinite (s.inputDb));
    EXPECT_TRUE (std::isfinite (s.limitLevel));
}

TEST (IstrovaProcessor, UserPresets)
{
    qmtest::clearConfigHome();
    IstrovaAudioProcessor p (Layout::stereo);
    setPlain (p, "output", -2.5f);
    ASSERT_TRUE (p.saveUserPreset ("My: Bus*"));
    EXPECT_EQ (p.getCurrentPresetName(), "My Bus");
    EXPECT_TRUE (p.isUserPresetActive());
    const auto file = istrova::presetStore().fileForName ("My Bus");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (file.getFullPathName().startsWith (qmtest::configHome().getFullPathName()));
    EXPECT_TRUE (file.getParentDirectory().getParentDirectory().getFileName() == "Istrova");
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "IstrovaPreset");
    EXPECT_EQ (attributeNames (*xml),
               "version,name,input,output,compress,ratio,compRelease,deEsser,limiter,limitLevel,limitAttack,limitRelease,analog");
    EXPECT_EQ (xml->getStringAttribute ("ratio"), "4:1");
    EXPECT_FALSE (p.saveUserPreset ("***"));

    juce::XmlElement odd ("IstrovaPreset");
    odd.setAttribute ("ratio", "5:1");
    odd.setAttribute ("compRelease", "2 s");
    odd.setAttribute ("analog", "60");
    odd.setAttribute ("input", "-80");
    ASSERT_TRUE (odd.writeTo (istrova::presetStore().fileForName ("Odd")));
    setPlain (p, "meter", 2.0f);
    ASSERT_TRUE (p.loadUserPreset ("Odd"));
    EXPECT_FLOAT_EQ (plain (p, "ratio"), 4.0f);
    EXPECT_FLOAT_EQ (plain (p, "comp_release"), 2.0f);
    EXPECT_FLOAT_EQ (plain (p, "analog"), 2.0f);
    EXPECT_FLOAT_EQ (plain (p, "input"), -24.0f);
    EXPECT_FLOAT_EQ (plain (p, "meter"), 2.0f);
    EXPECT_FALSE (p.isEdited());
    setPlain (p, "output", plain (p, "output") + 0.05f);
    EXPECT_FALSE (p.isEdited());
    setPlain (p, "output", plain (p, "output") + 0.1f);
    EXPECT_TRUE (p.isEdited());

    ASSERT_TRUE (juce::XmlElement ("IstrovaPreset").writeTo (istrova::presetStore().fileForName ("Empty")));
    setPlain (p, "limiter", 1.0f);
    ASSERT_TRUE (p.loadUserPreset ("Empty"));
    const istrova::PresetSettings defaults;
    EXPECT_FLOAT_EQ (plain (p, "input"), defaults.input);
    EXPECT_FLOAT_EQ (plain (p, "compress"), 1.0f);
    EXPECT_FLOAT_EQ (plain (p, "ratio"), 3.0f);
    EXPECT_FLOAT_EQ (plain (p, "limiter"), 0.0f);
    EXPECT_FLOAT_EQ (plain (p, "limit_level"), 12.0f);
    EXPECT_FALSE (p.loadUserPreset ("Missing"));
    EXPECT_EQ (p.getCurrentPresetName(), "Empty");
    ASSERT_TRUE (juce::XmlElement ("MerrowkPreset").writeTo (istrova::presetStore().fileForName ("Foreign")));
    EXPECT_FALSE (p.loadUserPreset ("Foreign"));
    p.clearUserPreset();
    EXPECT_EQ (p.getCurrentPresetName(), "Untitled");
}

TEST (IstrovaProcessor, StereoBuildFedMonoEqualsStereoWithSilentRight)
{
    qmtest::expectStereoBuildFedMonoEqualsStereoWithSilentRight<IstrovaAudioProcessor>();
}

TEST (IstrovaProcessor, BypassFadesToDryAndResetJumps)
{
    qmtest::expectBypassFadesToDryAndResetJumps<IstrovaAudioProcessor>();
}

TEST (IstrovaProcessor, BlockSizesAndRates)
{
    qmtest::expectBlockSizesAndRatesAgree<IstrovaAudioProcessor> ({ 44100.0, 48000.0, 96000.0, 192000.0 });
}

TEST (IstrovaProcessor, ProcessBlockIsRealtimeSafe)
{
    IstrovaAudioProcessor p (Layout::stereo);
    p.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> stereo (2, 512), mono (1, 512);
    juce::MidiBuffer midi;
    auto* ratio = p.getParameters().getRawParameterValue ("ratio");
    auto* limiter = p.getParameters().getRawParameterValue ("limiter");
    auto* analog = p.getParameters().getRawParameterValue ("analog");
    qmtest::RealtimeGuard guard;
    for (int block = 0; block < 16; ++block)
    {
        ratio->store ((float) (block % 5));
        limiter->store ((float) (block % 2));
        analog->store ((float) (block % 4));
        for (int i = 0; i < 512; ++i)
        {
            stereo.setSample (0, i, 0.8f * std::sin (0.1f * (float) i));
            stereo.setSample (1, i, 0.5f * std::sin (0.07f * (float) i));
            mono.setSample (0, i, 0.8f * std::sin (0.1f * (float) i));
        }
        p.processBlock (block % 2 == 0 ? stereo : mono, midi);
    }
    EXPECT_EQ (guard.hits(), 0);
}
