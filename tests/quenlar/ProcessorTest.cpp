// The equalizer's processor: identity and buses, one-channel and extra-channel buffers, bypass and
// power, programs (phase, analog and power untouched), the edited mark, programs from a host
// thread, preset files, the host state and the audio thread's rules.
#include "effects/quenlar/PresetRecord.h"
#include "effects/quenlar/QuenlarAudioProcessor.h"
#include "tests/support/ProcessorCases.h"
#include "tests/support/ProcessorChecks.h"
#include "tests/support/RealtimeGuard.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
using P = QuenlarAudioProcessor;
using Layout = qmfx::ChannelLayout;
using qmtest::plain;
using qmtest::runBlocks;
using qmtest::setPlain;

TEST (QuenlarProcessor, IdentityBusesAndLayout)
{
    qmtest::expectIdentityBusesLatencyAndTail<P> ({ "QM Quenlar Equalizer Stereo", "QM Quenlar Equalizer Mono", 16 });
    P p (Layout::mono);
    EXPECT_EQ (p.getChannelCount(), 1);
    EXPECT_EQ (p.getCurrentPresetName(), "Default");
    EXPECT_FALSE (p.isEdited());
    const auto& list = p.getParameters().processor.getParameters();
    // The parameters must be registered in the order of parameterTable, since position i in the
    // processor's list is compared with row i. The default is held as 0 to 1 and converted back,
    // so it is compared with a tolerance.
    ASSERT_EQ (list.size(), (int) quenlar::numParameters);
    for (int i = 0; i < list.size(); ++i)
    {
        const auto& row = quenlar::parameterTable[(size_t) i];
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (list[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), row.id);
        EXPECT_EQ (ranged->getName (64), row.name);
        EXPECT_EQ (ranged->getLabel(), row.label);
        EXPECT_NEAR (ranged->convertFrom0to1 (ranged->getDefaultValue()), row.defaultValue, 1e-5) << row.id;
    }
}

// A stereo instance given one channel: the left of a pair with a silent right, even before
// prepareToPlay; a mono instance given three channels clears the extra two.
TEST (QuenlarProcessor, StereoBuildFedMonoAndExtraChannels) { qmtest::expectStereoBuildFedMonoEqualsStereoWithSilentRight<P>(); }

TEST (QuenlarProcessor, BlockSizesAndRatesAgree) { qmtest::expectBlockSizesAndRatesAgree<P> ({ 44100.0, 48000.0, 96000.0, 192000.0 }); }

// Bypass fades to the input within 10 ms, then it is exact, and leaves "power" alone; power off
// after a reset is the input at once.
TEST (QuenlarProcessor, BypassAndPowerGiveTheInput)
{
    // Program 11 is loaded first because the dry and processed signals must differ for a fade to
    // be visible; this one lifts 63 Hz by about 5.5 dB.
    qmtest::expectBypassFadesToDryAndResetJumps<P> ([] (P& p) { p.selectFactoryPreset (11); });
}

TEST (QuenlarProcessor, AudioThreadNeitherAllocatesNorLocks)
{
    P p (Layout::stereo);
    setPlain (p, "analog", 1.0f);
    p.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    auto* gain = p.getParameters().getRawParameterValue ("lowmid_gain");
    auto* div3 = p.getParameters().getRawParameterValue ("lowmid_div3");
    // The guard starts only after the buffers, prepareToPlay and the parameter lookups, which may
    // allocate. The loop writes through the raw atomics to keep parameter notification out of what
    // is watched.
    qmtest::RealtimeGuard guard;
    for (int block = 0; block < 16; ++block)
    {
        // The gain steps through -8, -4, 0, 4 and 8 dB while the divider switch alternates; with
        // periods of 5 and 2, ten blocks cover every pairing.
        gain->store ((float) (block % 5) * 4.0f - 8.0f);
        div3->store ((float) (block % 2));
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, 0.3f * std::sin (0.01f * (float) (i * (c + 1))));
        p.processBlock (buffer, midi);
    }
    EXPECT_EQ (guard.hits(), 0);
}

// Every program applies its row through the parameters' steps; phase, analog and power stay as
// they were, and the program is not edited afterwards.
TEST (QuenlarProcessor, ProgramsApplyTheirRows)
{
    P p (Layout::stereo);
    // Set before the loop, so a program that put either of these back to its default would show in
    // the checks after it.
    setPlain (p, "phase", 1.0f);
    setPlain (p, "analog", 1.0f);
    for (int i = 0; i < 16; ++i)
    {
        const auto& preset = quenlar::factoryPresets()[(size_t) i];
        p.setCurrentProgram (i);
        SCOPED_TRACE (preset.name);
        EXPECT_EQ (p.getCurrentPresetName(), preset.name);
        EXPECT_FALSE (p.isEdited());
        EXPECT_NEAR (plain (p, "filter_freq"), preset.record.filterFreq, 1e-4);
        EXPECT_EQ (plain (p, "filter_in") > 0.5f, preset.record.filterIn);
        EXPECT_NEAR (plain (p, "lowmid_q"), preset.record.lowmidQ, 1e-4);
        // Values pass through 0 to 1 floats on the way. This range reaches 16000, where
        // neighbouring floats lie about 0.001 apart, so the tolerance is wider than for the
        // others.
        EXPECT_NEAR (plain (p, "high_freq"), preset.record.highFreq, 1e-3);
        EXPECT_NEAR (plain (p, "output"), preset.record.output, 1e-4);
        EXPECT_EQ (plain (p, "highmid_times3") > 0.5f, preset.record.highmidTimes3);
    }
    EXPECT_EQ (plain (p, "phase"), 1.0f);
    EXPECT_EQ (plain (p, "analog"), 1.0f);
    EXPECT_EQ (plain (p, "power"), 1.0f);

    // The last program is already current, so the number 15 alone could not tell an ignored call
    // from one clamped to the last program. The unchanged count does: an index past the end does
    // nothing.
    const auto changes = p.getPresetChangeCount();
    p.setCurrentProgram (16);
    EXPECT_EQ (p.getCurrentProgram(), 15);
    EXPECT_EQ (p.getPresetChangeCount(), changes);
    p.selectFactoryPreset (20);
    EXPECT_EQ (p.getCurrentProgram(), 15);
    EXPECT_EQ (p.getProgramName (16), "");
}

// One step of any band control or of the output is an edit; float noise below the steps is not.
TEST (QuenlarProcessor, EditedMark)
{
    const struct
    {
        const char* id;
        float delta;
    } steps[] = { { "low_gain", 0.01f },   { "lowmid_q", 0.01f }, { "filter_freq", 1.0f }, { "low_freq", 1.0f }, { "lowmid_freq", 10.0f },
                  { "high_freq", 10.0f },  { "output", 0.1f },    { "eq_in", -1.0f },      { "highmid_gain", -0.01f } };
    for (const auto& s : steps)
    {
        // A fresh processor per row, since an edit left over from an earlier row would keep
        // isEdited true.
        P p (Layout::stereo);
        p.selectFactoryPreset (9);
        setPlain (p, s.id, plain (p, s.id) + s.delta);
        EXPECT_TRUE (p.isEdited()) << s.id;
    }
    P p (Layout::stereo);
    p.selectFactoryPreset (9);
    setPlain (p, "phase", 1.0f);
    setPlain (p, "analog", 1.0f);
    EXPECT_FALSE (p.isEdited()) << "outside presets";

    // Records are compared by steps: 0.004 is under half of the 0.01 dB gain step, 0.04 under half
    // of 0.1 dB, and 504 rounds to 500 in steps of 10 Hz.
    quenlar::PresetRecord a, b;
    b.lowGain = 0.004f;
    b.output = 0.04f;
    b.lowmidFreq = 504.0f;
    EXPECT_TRUE (quenlar::presetRecordsEqual (a, b));
}

TEST (QuenlarProcessor, ProgramFromAnotherThreadWaitsForTheTimerOrAStateSave)
{
    P p (Layout::stereo);
    // The checks are passed as lambdas so that each reads the parameters when the helper calls it,
    // not while the arguments are built.
    qmtest::expectProgramFromAnotherThread (
        p, { 6, "Snare - Crack" }, { 10, "Bass - Definition" }, [&p] { EXPECT_FLOAT_EQ (plain (p, "output"), -4.0f); },
        [&p] { EXPECT_FLOAT_EQ (plain (p, "highmid_freq"), 900.0f); }, [&p] { EXPECT_FLOAT_EQ (plain (p, "output"), 0.0f); });
}

TEST (QuenlarProcessor, PresetFileReading)
{
    struct Case
    {
        const char* xml;
        quenlar::PresetRecord expected;
    };
    const quenlar::PresetRecord d;
    auto with = [d] (auto change)
    {
        auto r = d;
        change (r);
        return r;
    };
    // Switches match the exact word On: on turns eqIn off although its default is on, and ON
    // leaves highmidTimes3 at its default. Numbers clamp, so 99 gives 12, -4 gives 0.1 and inf
    // gives 350. The two unreadable ones differ: nan falls back to the default gain of 0, while
    // abc counts as 0 and is clamped up to 1500.
    const Case cases[] = {
        { R"(<QuenlarPreset version="1" name="x"/>)", d },
        { R"(<QuenlarPreset eqIn="on" filterIn="On"/>)", with ([] (auto& r) { r.eqIn = false; r.filterIn = true; }) },
        { R"(<QuenlarPreset lowGain="nan" output="99" lowMidQ="-4" highFreq="abc" filterFreq="inf"/>)",
          with ([] (auto& r) { r.output = 12.0f; r.lowmidQ = 0.1f; r.highFreq = 1500.0f; r.filterFreq = 350.0f; }) },
        { R"(<QuenlarPreset lowMidDiv3="On" highMidTimes3="ON" highMidGain="-3.25"/>)",
          with ([] (auto& r) { r.lowmidDiv3 = true; r.highmidGain = -3.25f; }) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.xml);
        const auto e = juce::parseXML (c.xml);
        ASSERT_NE (e, nullptr);
        quenlar::PresetRecord r;
        // A value left from before must be overwritten even when the file lacks the attribute; it
        // is compared exactly below because presetRecordsEqual forgives differences under a step.
        r.lowGain = 5.0f;
        quenlar::readPresetRecord (*e, r);
        EXPECT_TRUE (quenlar::presetRecordsEqual (r, c.expected));
        EXPECT_EQ (r.lowGain, c.expected.lowGain);
    }
}

TEST (QuenlarProcessor, UserPresetFiles)
{
    // Presets saved here are real files, so the test clears up before and after itself.
    qmtest::clearConfigHome();
    P p (Layout::stereo);
    setPlain (p, "lowmid_q", 1.2f);
    setPlain (p, "high_gain", -2.5f);
    setPlain (p, "filter_in", 1.0f);
    // The colon and question mark are dropped from the name, and the cleaned name is both the one
    // displayed and the one that finds the file. A name of slashes alone leaves nothing usable, so
    // that save is refused further down.
    ASSERT_TRUE (p.saveUserPreset ("Bright: Guitar?"));
    EXPECT_EQ (p.getCurrentPresetName(), "Bright Guitar");
    EXPECT_TRUE (p.isUserPresetActive());
    EXPECT_FALSE (p.isEdited());
    const auto file = quenlar::presetStore().fileForName ("Bright Guitar");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getParentDirectory().getParentDirectory().getFileName(), "Quenlar");
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (qmtest::attributeNames (*xml), "version,name,filterIn,filterFreq,lowGain,lowFreq,lowMidGain,lowMidFreq,lowMidQ,lowMidDiv3,"
                                              "highMidGain,highMidFreq,highMidQ,highMidTimes3,highGain,highFreq,eqIn,output");
    EXPECT_EQ (xml->getStringAttribute ("filterIn"), "On");
    // filter_freq was not set here, so the file carries its default: untouched values are written
    // too, not just the changed ones.
    EXPECT_EQ (xml->getStringAttribute ("filterFreq"), "16.0");
    EXPECT_EQ (xml->getStringAttribute ("highGain"), "-2.5");
    EXPECT_FALSE (p.saveUserPreset ("///"));

    // A file with only its version and name loads as the defaults; phase, analog and power stay.
    juce::XmlElement bare ("QuenlarPreset");
    bare.setAttribute ("version", "1");
    bare.setAttribute ("name", "Bare");
    ASSERT_TRUE (bare.writeTo (quenlar::presetStore().fileForName ("Bare")));

    P q (Layout::stereo);
    setPlain (q, "phase", 1.0f);
    setPlain (q, "power", 0.0f);
    EXPECT_FALSE (q.loadUserPreset ("missing"));
    EXPECT_EQ (q.getCurrentPresetName(), "Default");
    ASSERT_TRUE (q.loadUserPreset ("Bright Guitar"));
    EXPECT_FLOAT_EQ (plain (q, "lowmid_q"), 1.2f);
    EXPECT_FLOAT_EQ (plain (q, "high_gain"), -2.5f);
    EXPECT_FALSE (q.isEdited());
    ASSERT_TRUE (q.loadUserPreset ("Bare"));
    // Absent attributes go back to their defaults rather than keeping what the preset before had
    // loaded: Q returns from 1.2 to 2.5 and the filter switches off.
    EXPECT_FLOAT_EQ (plain (q, "lowmid_q"), 2.5f);
    EXPECT_EQ (plain (q, "filter_in"), 0.0f);
    EXPECT_EQ (plain (q, "eq_in"), 1.0f);
    EXPECT_EQ (plain (q, "phase"), 1.0f);
    EXPECT_EQ (plain (q, "power"), 0.0f);

    q.clearUserPreset();
    EXPECT_EQ (q.getCurrentPresetName(), "Untitled");
    EXPECT_FALSE (q.isUserPresetActive());
    qmtest::clearConfigHome();
}

TEST (QuenlarProcessor, StateRoundTripAndRestore)
{
    P p (Layout::stereo);
    p.selectFactoryPreset (7);
    // Program 7 has 4 dB here. The state stores that in Loaded and the current 6 dB in PARAMETERS,
    // and the restored instance finds itself edited from the difference.
    setPlain (p, "lowmid_gain", 6.0f);
    setPlain (p, "phase", 1.0f);
    p.getEditorScale().scale.store (1.25f);
    p.getBypass().setValueNotifyingHost (1.0f);
    const auto state = qmtest::stateXml (p);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getTagName(), "QuenlarState");
    EXPECT_EQ (qmtest::attributeNames (*state), "version,program,presetName,userPreset,uiScale,bypass");
    EXPECT_EQ (state->getChildElement (0)->getTagName(), "Loaded");
    EXPECT_EQ (state->getChildElement (0)->getStringAttribute ("lowMidGain"), "4.0");
    EXPECT_EQ (state->getChildElement (1)->getTagName(), "PARAMETERS");

    P q (Layout::stereo);
    qmtest::restoreState (q, *state);
    EXPECT_FLOAT_EQ (plain (q, "lowmid_gain"), 6.0f);
    EXPECT_EQ (plain (q, "phase"), 1.0f);
    EXPECT_EQ (q.getCurrentProgram(), 7);
    EXPECT_EQ (q.getCurrentPresetName(), "Snare - Fat");
    EXPECT_TRUE (q.isEdited());
    EXPECT_TRUE (q.getBypass().get());
    EXPECT_FLOAT_EQ (q.getEditorScale().scale.load(), 1.25f);

    struct Case
    {
        const char* xml;
        int program;
        const char* name;
        float uiScale;
        bool edited;
    };
    // A stored program past the end is clamped, 40 to 15, unlike setCurrentProgram, which ignores
    // it. A missing program reads as 0, a missing uiScale as 0, and a scale of 3 is held to 2.
    // Without a Loaded child the state counts as unedited even if it carries parameters; with one,
    // -4 against 3 dB is an edit.
    const Case cases[] = {
        { R"(<QuenlarState program="40"/>)", 15, "Mix Bus - Smile", 0.0f, false },
        { R"(<QuenlarState program="2" uiScale="3"><PARAMETERS><PARAM id="output" value="3"/><PARAM id="analog" value="0.7"/></PARAMETERS></QuenlarState>)",
          2, "Vocal - Air", 2.0f, false },
        { R"(<QuenlarState presetName="Mine" userPreset="1"><Loaded output="-4"/><PARAMETERS><PARAM id="output" value="3"/></PARAMETERS></QuenlarState>)",
          0, "Mine", 0.0f, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.xml);
        P r (Layout::stereo);
        r.getEditorScale().scale.store (1.5f);
        qmtest::restoreState (r, *juce::parseXML (c.xml));
        EXPECT_EQ (r.getCurrentProgram(), c.program);
        EXPECT_EQ (r.getCurrentPresetName(), c.name);
        EXPECT_FLOAT_EQ (r.getEditorScale().scale.load(), c.uiScale);
        EXPECT_EQ (r.isEdited(), c.edited);
    }
    P r (Layout::stereo);
    qmtest::restoreState (r, *juce::parseXML (cases[1].xml));
    EXPECT_EQ (plain (r, "analog"), 1.0f) << "a stored switch above 0.5 is on";

    // Blocks that are not a state leave everything alone.
    setPlain (r, "output", 4.0f);
    // The next three blocks are plain text, an empty block and well-formed XML under another root
    // tag. Had the last been accepted, the program would move from 2 to 3.
    const auto before = r.getPresetChangeCount();
    const char junk[] = "not a state block at all";
    r.setStateInformation (junk, (int) sizeof (junk));
    r.setStateInformation (nullptr, 0);
    qmtest::restoreState (r, *juce::parseXML (R"(<UmbrelState program="3"/>)"));
    EXPECT_FLOAT_EQ (plain (r, "output"), 4.0f);
    EXPECT_EQ (r.getCurrentProgram(), 2);
    EXPECT_EQ (r.getPresetChangeCount(), before);
}
} // namespace
