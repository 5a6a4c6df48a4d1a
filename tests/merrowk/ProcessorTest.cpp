#include "effects/merrowk/MerrowkAudioProcessor.h"
#include "effects/merrowk/PresetFiles.h"
#include "tests/support/ProcessorChecks.h"
#include "tests/support/RealtimeGuard.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
using Layout = qmfx::ChannelLayout;
using qmtest::noiseBlock;
using qmtest::runBlocks;

juce::RangedAudioParameter& param (MerrowkAudioProcessor& p, const char* id) { return qmtest::param (p, id); }
float plain (MerrowkAudioProcessor& p, const char* id) { return qmtest::plain (p, id); }
void setPlain (MerrowkAudioProcessor& p, const char* id, float v) { qmtest::setPlain (p, id, v); }
void restore (MerrowkAudioProcessor& p, const juce::XmlElement& element) { qmtest::restoreState (p, element); }
std::unique_ptr<juce::XmlElement> stateXml (MerrowkAudioProcessor& p) { return qmtest::stateXml (p); }

juce::MemoryBlock stateOf (MerrowkAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}
} // namespace

TEST (MerrowkProcessor, IdentityBusesLatencyAndTail)
{
    for (const auto layout : { Layout::stereo, Layout::mono })
    {
        MerrowkAudioProcessor p (layout);
        const bool mono = layout == Layout::mono;
        EXPECT_EQ (p.getName(), mono ? "QM Merrowk FET Compressor Mono" : "QM Merrowk FET Compressor Stereo");
        EXPECT_EQ (p.getChannelMode(), mono ? 1 : 2);
        EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
        EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
        EXPECT_EQ (p.getTotalNumInputChannels(), mono ? 1 : 2);
        EXPECT_EQ (p.getLatencySamples(), 0);
        EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
        EXPECT_FALSE (p.acceptsMidi());
        EXPECT_TRUE (p.hasEditor());
        EXPECT_EQ (p.getNumPrograms(), 17);
        for (const auto rate : { 44100.0, 96000.0, 192000.0 })
        {
            p.prepareToPlay (rate, 256);
            EXPECT_EQ (p.getLatencySamples(), 0);
        }
        juce::AudioProcessor::BusesLayout stereo, monoLayout;
        stereo.inputBuses.add (juce::AudioChannelSet::stereo());
        stereo.outputBuses.add (juce::AudioChannelSet::stereo());
        monoLayout.inputBuses.add (juce::AudioChannelSet::mono());
        monoLayout.outputBuses.add (juce::AudioChannelSet::mono());
        EXPECT_EQ (p.checkBusesLayoutSupported (stereo), ! mono);
        EXPECT_EQ (p.checkBusesLayoutSupported (monoLayout), mono);
    }
}

// The twelve parameters in layout order with their names, ranges, labels, defaults and texts;
// the bypass parameter is the processor's own.
TEST (MerrowkProcessor, ParameterTable)
{
    MerrowkAudioProcessor p (Layout::stereo);
    struct Row
    {
        const char* id;
        const char* name;
        float start, end, defaultPlain;
        const char* label;
        const char* defaultText;
    };
    const Row rows[] { { "input", "Input", -60, 0, -30, "dB", "-30.0 dB" },   { "output", "Output", -60, 0, -18, "dB", "-18.0 dB" },
                       { "attack", "Attack", 1, 7, 4, "", "4.00" },           { "release", "Release", 1, 7, 4, "", "4.00" },
                       { "ratio", "Ratio", 0, 4, 0, "", "4:1" },              { "revision", "Revision", 0, 1, 1, "", "Late" },
                       { "compression", "Compression", 0, 1, 1, "", "On" },  { "hum", "Hum", 0, 2, 0, "", "Off" },
                       { "meter", "Meter", 0, 2, 1, "", "GR" },               { "mix", "Mix", 0, 100, 100, "%", "100.0 %" },
                       { "trim", "Trim", -18, 18, 0, "dB", "0.0 dB" },        { "power", "Power", 0, 1, 1, "", "On" } };
    const auto& all = static_cast<juce::AudioProcessor&> (p).getParameters();
    ASSERT_EQ (all.size(), 12);
    for (int i = 0; i < 12; ++i)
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
    EXPECT_NEAR (param (p, "input").getDefaultValue(), 0.375f, 1e-6);
    EXPECT_NEAR (param (p, "output").getDefaultValue(), 0.625f, 1e-6);
    auto* bypass = p.getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getName (64), "Bypass");
}

// Typed text as a host or the value entry hands it in.
TEST (MerrowkProcessor, TypedText)
{
    MerrowkAudioProcessor p (Layout::stereo);
    struct Case
    {
        const char* id;
        const char* typed;
        const char* shown;
    };
    const Case cases[] { { "input", "12", "-12.0 dB" },   { "input", "-59.96", "-inf" },   { "output", "off", "-inf" },
                         { "attack", "500 us", "2.00" },  { "attack", "500\xc2\xb5s", "2.00" }, { "release", "2 s", "2.00" },
                         { "attack", "fast", "7.00" },    { "ratio", "10", "12:1" },       { "ratio", "nuke", "All" },
                         { "revision", "A", "Early" },    { "hum", "60", "60 Hz" },        { "meter", "out", "Output" },
                         { "mix", "dry", "0.0 %" },       { "trim", "+20", "+18.0 dB" },   { "compression", "Bypassed.", "Off" },
                         { "power", "off", "Off" } };
    for (const auto& c : cases)
    {
        auto& parameter = param (p, c.id);
        parameter.setValueNotifyingHost (parameter.getValueForText (juce::String (juce::CharPointer_UTF8 (c.typed))));
        EXPECT_EQ (parameter.getCurrentValueAsText(), c.shown) << c.id << " <- " << c.typed;
    }
    // Unknown words keep choices and switches where they are.
    for (const auto* id : { "ratio", "revision", "hum", "meter", "compression", "power" })
    {
        auto& parameter = param (p, id);
        const auto before = parameter.getValue();
        EXPECT_EQ (parameter.getValueForText ("gibberish"), before) << id;
    }
    EXPECT_EQ (param (p, "revision").getValueForText ("0"), param (p, "revision").getValue());
}

TEST (MerrowkProcessor, ProgramsApplyTheirRowsAndLeaveHumMeterPowerAndBypass)
{
    MerrowkAudioProcessor p (Layout::stereo);
    EXPECT_EQ (p.getProgramName (0), "Quick Merrowk");
    EXPECT_EQ (p.getProgramName (16), "Piano - Hammer");
    EXPECT_EQ (p.getProgramName (17), "");
    EXPECT_FLOAT_EQ (plain (p, "attack"), 3.0f) << "program 0 at construction";
    EXPECT_FALSE (p.isEdited());

    setPlain (p, "hum", 2.0f);
    setPlain (p, "meter", 0.0f);
    setPlain (p, "power", 0.0f);
    p.getBypass().setValueNotifyingHost (1.0f);
    p.setCurrentProgram (15);
    EXPECT_EQ (p.getCurrentProgram(), 15);
    EXPECT_EQ (p.getCurrentPresetName(), "Parallel Smash - Half");
    EXPECT_FLOAT_EQ (plain (p, "mix"), 50.0f);
    EXPECT_FLOAT_EQ (plain (p, "ratio"), 4.0f);
    EXPECT_FLOAT_EQ (plain (p, "hum"), 2.0f);
    EXPECT_FLOAT_EQ (plain (p, "meter"), 0.0f);
    EXPECT_FLOAT_EQ (plain (p, "power"), 0.0f);
    EXPECT_TRUE (p.getBypass().get());

    const auto count = p.getPresetChangeCount();
    p.setCurrentProgram (17);
    p.setCurrentProgram (-1);
    EXPECT_EQ (p.getCurrentProgram(), 15);
    EXPECT_EQ (p.getPresetChangeCount(), count);

    for (int i = 0; i < 17; ++i)
    {
        p.setCurrentProgram (i);
        const auto& v = merrowk::factoryPresets[(size_t) i].values;
        EXPECT_NEAR (plain (p, "input"), v.input, 1e-4) << i;
        EXPECT_NEAR (plain (p, "output"), v.output, 1e-4) << i;
        EXPECT_NEAR (plain (p, "attack"), v.attack, 1e-4) << i;
        EXPECT_EQ ((int) plain (p, "revision"), v.revision) << i;
        EXPECT_FALSE (p.isEdited()) << i;
    }
}

// A program chosen on another thread waits for the 33 ms timer, or for a state save.
TEST (MerrowkProcessor, ProgramFromAnotherThread)
{
    MerrowkAudioProcessor p (Layout::stereo);
    std::thread ([&p] { p.setCurrentProgram (3); }).join();
    EXPECT_EQ (p.getCurrentProgram(), 3);
    for (int waited = 0; p.getCurrentPresetName() != "Snare - Fat Body" && waited < 3000; waited += 10)
        qmtest::pumpMessages (10);
    EXPECT_EQ (p.getCurrentPresetName(), "Snare - Fat Body");
    EXPECT_NEAR (plain (p, "input"), -11.6f, 1e-4);

    std::thread ([&p] { p.setCurrentProgram (9); }).join();
    const auto state = stateXml (p);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getIntAttribute ("program"), 9);
    EXPECT_EQ (state->getStringAttribute ("presetName"), "Lead Vocal - Whisper Up");
}

// Edited: levels, mix and trim within 0.05, knob positions within 0.005; hum and meter never count.
TEST (MerrowkProcessor, EditedTolerances)
{
    MerrowkAudioProcessor p (Layout::stereo);
    struct Case
    {
        const char* id;
        float delta;
        bool edited;
    };
    // The record's own tolerances, finer than the attack's legal steps.
    auto nudged = merrowk::factoryPresets[1].values;
    nudged.attack += 0.004f;
    EXPECT_TRUE (nudged.nearlyEquals (merrowk::factoryPresets[1].values));
    nudged.attack += 0.002f;
    EXPECT_FALSE (nudged.nearlyEquals (merrowk::factoryPresets[1].values));

    const Case cases[] { { "attack", 0.004f, false }, { "attack", 0.01f, true }, { "release", 0.01f, true },
                         { "input", 0.05f, false },   { "input", 0.1f, true },   { "mix", -0.1f, true },
                         { "hum", 1.0f, false },      { "meter", 1.0f, false },  { "ratio", 1.0f, true },
                         { "compression", -1.0f, true }, { "power", -1.0f, false } };
    for (const auto& c : cases)
    {
        p.setCurrentProgram (1);
        ASSERT_FALSE (p.isEdited());
        setPlain (p, c.id, plain (p, c.id) + c.delta);
        EXPECT_EQ (p.isEdited(), c.edited) << c.id << " by " << c.delta;
    }
}

// The host state: round trip into a fresh instance, and the restore table.
TEST (MerrowkProcessor, StateRoundTripAndRestoreTable)
{
    MerrowkAudioProcessor a (Layout::stereo);
    a.setCurrentProgram (13);
    setPlain (a, "attack", 5.5f);
    setPlain (a, "hum", 1.0f);
    a.getEditorScale().scale.store (1.25f);
    a.getBypass().setValueNotifyingHost (1.0f);
    const auto block = stateOf (a);

    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "MerrowkState");
    juce::StringArray names;
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        names.add (xml->getAttributeName (i));
    EXPECT_EQ (names.joinIntoString (","), "version,program,presetName,userPreset,uiScale,bypass");
    ASSERT_NE (xml->getChildElement (0), nullptr);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "Loaded");
    EXPECT_EQ (xml->getChildElement (1)->getTagName(), "PARAMETERS");

    MerrowkAudioProcessor b (Layout::stereo);
    b.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (b.getCurrentProgram(), 13);
    EXPECT_EQ (b.getCurrentPresetName(), "Drum Bus - All In");
    EXPECT_FLOAT_EQ (plain (b, "attack"), 5.5f);
    EXPECT_FLOAT_EQ (plain (b, "hum"), 1.0f);
    EXPECT_FLOAT_EQ (b.getEditorScale().scale.load(), 1.25f);
    EXPECT_TRUE (b.getBypass().get());
    EXPECT_TRUE (b.isEdited()) << "the edit travels in the Loaded child";

    struct Row
    {
        const char* xml;
        int program;
        float scale;
        bool edited;
    };
    const Row rows[] {
        { "<MerrowkState program=\"40\" uiScale=\"3\"/>", 16, 2.0f, false },
        { "<MerrowkState program=\"-3\" uiScale=\"0.1\"/>", 0, 0.5f, false },
        { "<MerrowkState program=\"5\" uiScale=\"-1\" presetName=\"Mine\" userPreset=\"1\"/>", 5, 0.0f, false },
    };
    for (const auto& r : rows)
    {
        MerrowkAudioProcessor c (Layout::mono);
        setPlain (c, "attack", 6.0f);
        restore (c, *juce::parseXML (r.xml));
        EXPECT_EQ (c.getCurrentProgram(), r.program) << r.xml;
        EXPECT_FLOAT_EQ (c.getEditorScale().scale.load(), r.scale) << r.xml;
        EXPECT_EQ (c.isEdited(), r.edited) << r.xml;
    }
    MerrowkAudioProcessor named (Layout::mono);
    restore (named, *juce::parseXML ("<MerrowkState program=\"5\" presetName=\"Mine\" userPreset=\"1\"/>"));
    EXPECT_EQ (named.getCurrentPresetName(), "Mine");
    EXPECT_TRUE (named.isUserPresetActive());
    MerrowkAudioProcessor unnamed (Layout::mono);
    restore (unnamed, *juce::parseXML ("<MerrowkState program=\"4\"/>"));
    EXPECT_EQ (unnamed.getCurrentPresetName(), "Kick - Punch");
}

// Power and compression come back from the tree; bad, short and foreign blocks change nothing.
TEST (MerrowkProcessor, BadStateBlocksAreIgnored)
{
    MerrowkAudioProcessor a (Layout::stereo);
    setPlain (a, "power", 0.0f);
    setPlain (a, "compression", 0.0f);
    const auto block = stateOf (a);
    MerrowkAudioProcessor b (Layout::stereo);
    b.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_FLOAT_EQ (plain (b, "power"), 0.0f);
    EXPECT_FLOAT_EQ (plain (b, "compression"), 0.0f);

    MerrowkAudioProcessor c (Layout::stereo);
    setPlain (c, "trim", 3.0f);
    const auto before = c.getPresetChangeCount();
    const char garbage[] = "not a state at all";
    c.setStateInformation (garbage, (int) sizeof (garbage));
    c.setStateInformation (block.getData(), 6);
    c.setStateInformation (nullptr, 0);
    restore (c, *juce::parseXML ("<VessarinState program=\"3\"/>"));
    auto truncated = block;
    truncated.setSize (block.getSize() / 2);
    c.setStateInformation (truncated.getData(), (int) truncated.getSize());
    EXPECT_FLOAT_EQ (plain (c, "trim"), 3.0f);
    EXPECT_EQ (c.getPresetChangeCount(), before);
}

// User presets under the temporary config home: the file's attribute order, reading lenient
// values, a name that sanitises to nothing.
TEST (MerrowkProcessor, UserPresets)
{
    qmtest::clearConfigHome();
    MerrowkAudioProcessor p (Layout::stereo);
    setPlain (p, "trim", -2.5f);
    ASSERT_TRUE (p.saveUserPreset ("My: Snare*"));
    EXPECT_EQ (p.getCurrentPresetName(), "My Snare");
    EXPECT_TRUE (p.isUserPresetActive());
    EXPECT_FALSE (p.isEdited());
    const auto file = merrowk::presetStore().fileForName ("My Snare");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (file.getFullPathName().startsWith (qmtest::configHome().getFullPathName()));
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    juce::StringArray names;
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        names.add (xml->getAttributeName (i));
    EXPECT_EQ (names.joinIntoString (","), "version,name,input,output,attack,release,ratio,revision,compression,mix,trim");
    EXPECT_EQ (xml->getStringAttribute ("name"), "My Snare");
    EXPECT_TRUE (file.loadFileAsString().contains ("\r\n"));

    const auto count = p.getPresetChangeCount();
    EXPECT_FALSE (p.saveUserPreset ("***"));
    EXPECT_EQ (p.getCurrentPresetName(), "My Snare");
    EXPECT_EQ (p.getPresetChangeCount(), count);

    juce::XmlElement odd ("MerrowkPreset");
    odd.setAttribute ("ratio", "nuke");
    odd.setAttribute ("revision", "b");
    odd.setAttribute ("compression", "off");
    odd.setAttribute ("input", "-80");
    ASSERT_TRUE (odd.writeTo (merrowk::presetStore().fileForName ("Odd")));
    p.setCurrentProgram (7);
    setPlain (p, "hum", 1.0f);
    ASSERT_TRUE (p.loadUserPreset ("Odd"));
    EXPECT_FLOAT_EQ (plain (p, "ratio"), 4.0f);
    EXPECT_FLOAT_EQ (plain (p, "revision"), 1.0f);
    EXPECT_FLOAT_EQ (plain (p, "compression"), 1.0f);
    EXPECT_FLOAT_EQ (plain (p, "input"), -60.0f);
    EXPECT_FLOAT_EQ (plain (p, "hum"), 1.0f);
    EXPECT_FALSE (p.loadUserPreset ("Missing"));
    EXPECT_EQ (p.getCurrentPresetName(), "Odd");

    p.clearUserPreset();
    EXPECT_EQ (p.getCurrentPresetName(), "Untitled");
    EXPECT_FALSE (p.isUserPresetActive());
}


TEST (MerrowkProcessor, StereoBuildFedMonoEqualsStereoWithSilentRight)
{
    qmtest::expectStereoBuildFedMonoEqualsStereoWithSilentRight<MerrowkAudioProcessor>();
}

TEST (MerrowkProcessor, BypassFadesToDryAndResetJumps)
{
    qmtest::expectBypassFadesToDryAndResetJumps<MerrowkAudioProcessor>();
}

TEST (MerrowkProcessor, BlockSizesAndRates)
{
    qmtest::expectBlockSizesAndRatesAgree<MerrowkAudioProcessor> ({ 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 });
}

// processBlock neither allocates nor locks, with automation and the stereo build fed mono.
TEST (MerrowkProcessor, ProcessBlockIsRealtimeSafe)
{
    MerrowkAudioProcessor p (Layout::stereo);
    p.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> stereo (2, 512), mono (1, 512);
    juce::MidiBuffer midi;
    auto* ratio = p.getParameters().getRawParameterValue ("ratio");
    qmtest::RealtimeGuard guard;
    for (int block = 0; block < 16; ++block)
    {
        ratio->store ((float) (block % 5));
        for (int i = 0; i < 512; ++i)
        {
            stereo.setSample (0, i, 0.3f * std::sin (0.1f * (float) i));
            mono.setSample (0, i, 0.3f * std::sin (0.1f * (float) i));
        }
        p.processBlock (block % 2 == 0 ? stereo : mono, midi);
    }
    EXPECT_EQ (guard.hits(), 0);
}
