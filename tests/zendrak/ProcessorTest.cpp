// The processor of both builds: identity, parameters and texts, programs, edited tolerances, host
// state, user preset files, the Mono-Stereo build's channels, bypass and real-time safety.
#include "effects/zendrak/ZendrakAudioProcessor.h"
#include "tests/support/ParameterTableChecks.h"
#include "tests/support/ProcessorCases.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Layout = qmfx::ChannelLayout;
using qmtest::plain;
using qmtest::setPlain;

// Drives whole processors the way a host does, through parameters, programs, saved state, preset
// files and audio blocks, and checks what comes back. Most cases build a fresh processor, move
// some values away from where the tested action should put them, run the action and read the plain
// values again. Checks common to several effects come from the qmtest helpers, which are handed
// this effect's tables, names and expected texts. The audio tests compare samples exactly rather
// than within a tolerance, so they depend on both sides starting from the same state. layoutOf()
// only builds the one-input, one-output bus layouts for the identity test.
juce::AudioProcessor::BusesLayout layoutOf (juce::AudioChannelSet in, juce::AudioChannelSet out)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (in);
    l.outputBuses.add (out);
    return l;
}
} // namespace

TEST (ZendrakProcessor, IdentityBusesLatencyAndTail)
{
    // One entry per rate in the order of the loop below. The values do not grow with the rate: 267
    // samples at 96 kHz are about 2.8 ms, 133 at 192 kHz about 0.7 ms.
    const int latencies[] { 133, 134, 267, 267, 133, 133 };
    for (const auto layout : { Layout::stereo, Layout::monoToStereo })
    {
        ZendrakAudioProcessor p (layout);
        const bool stereo = layout == Layout::stereo;
        SCOPED_TRACE (stereo ? "stereo" : "mono-stereo");
        EXPECT_EQ (p.getName(), stereo ? "QM Zendrak Bass Channel Stereo" : "QM Zendrak Bass Channel Mono-Stereo");
        EXPECT_EQ (p.channelMode(), stereo ? 2 : 1);
        EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
        EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
        EXPECT_EQ (p.getTotalNumInputChannels(), stereo ? 2 : 1);
        EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
        // Read before any prepareToPlay, so a host that asks early already gets the 48 kHz value.
        EXPECT_EQ (p.getLatencySamples(), 134);
        EXPECT_EQ (p.getTailLengthSeconds(), 0.05);
        EXPECT_FALSE (p.acceptsMidi());
        EXPECT_EQ (p.getNumPrograms(), 16);
        EXPECT_EQ (p.getParameters().getParameter ("balance") != nullptr, stereo);
        int k = 0;
        for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
        {
            p.prepareToPlay (rate, 256);
            // The latency has to follow each new prepareToPlay on the same instance, not only the
            // first.
            EXPECT_EQ (p.getLatencySamples(), latencies[k++]) << rate;
        }
        const auto s = juce::AudioChannelSet::stereo(), m = juce::AudioChannelSet::mono();
        // Each build takes just its own layout; mono out is refused by both, as the next checks
        // show.
        EXPECT_EQ (p.checkBusesLayoutSupported (layoutOf (s, s)), stereo);
        EXPECT_EQ (p.checkBusesLayoutSupported (layoutOf (m, s)), ! stereo);
        EXPECT_FALSE (p.checkBusesLayoutSupported (layoutOf (m, m)));
        EXPECT_FALSE (p.checkBusesLayoutSupported (layoutOf (s, m)));
    }
}

TEST (ZendrakProcessor, ParameterTable)
{
    ZendrakAudioProcessor p (Layout::stereo);
    qmtest::expectParametersFollowTable (p, zendrak::parameterTable);
    // What each parameter shows at its default, in table order.
    const char* defaultTexts[zendrak::numParameters] { "0.0 dB", "0.0", "Deep", "0.0", "Mid",      "0.0",    "Smooth", "0.0",
                                                       "On",     "0.0", "Warm", "0.0", "Ensemble", "0.0 dB", "On",     "C" };
    // The texts follow the table by position, so a new or moved row in parameterTable needs the
    // same change in defaultTexts.
    for (size_t i = 0; i < zendrak::numParameters; ++i)
    {
        auto& parameter = qmtest::param (p, zendrak::parameterTable[i].id);
        EXPECT_EQ (parameter.getText (parameter.getDefaultValue(), 64), defaultTexts[i]) << zendrak::parameterTable[i].id;
    }
    EXPECT_EQ (p.getBypassParameter()->getName (64), "Bypass");
    ZendrakAudioProcessor monoStereo (Layout::monoToStereo);
    // The processor's own getParameters() returns the object that looks parameters up by id; the
    // cast reaches the JUCE base class's list, whose size can be counted.
    EXPECT_EQ (static_cast<juce::AudioProcessor&> (monoStereo).getParameters().size(), 15);
    // Balance is the last row of the table and the one this build lacks, so the rows before it are
    // compared unchanged.
    qmtest::expectParametersFollowTable (monoStereo, zendrak::parameterTable, zendrak::numMonoStereoParameters);
}

TEST (ZendrakProcessor, TypedText)
{
    ZendrakAudioProcessor p (Layout::stereo);
    // Each triple is a parameter, the typed text and the text then shown. Numbers out of range are
    // clamped (12 dB gives +10.0 dB, right 7 gives R 6.0), a negative balance means left, choices
    // accept the start of a name, and a switch reads any non-zero number such as 5 as On.
    qmtest::expectTypedTextsShown (p,
                                   { { "bass", "-3", "-3.0" },            { "bass", "abc", "0.0" },
                                     { "treble", "2.46", "+2.5" },        { "output", "12 dB", "+10.0 dB" },
                                     { "input_sens", "-1.5", "-1.5 dB" }, { "balance", "l 2", "L 2.0" },
                                     { "balance", "right 7", "R 6.0" },   { "balance", "-1.5", "L 1.5" },
                                     { "balance", "centre", "C" },        { "sub_color", "no", "Off" },
                                     { "sub_color", "on", "On" },         { "sub_color", "0", "Off" },
                                     { "sub_color", "5", "On" },          { "compress_color", "punchy", "Punch" },
                                     { "pitch_color", "spr", "Spread" },  { "pitch_color", "sp", "Spread" },
                                     { "pitch_color", "ens.", "Ensemble" }, { "bass_color", "none", "Off" },
                                     { "bass_color", "3", "Body" },       { "power", "off", "Off" } },
                                   { "bass_color", "sub_color", "pitch_color", "power" });
}

TEST (ZendrakProcessor, ProgramsApplyTheirRowsButNeverPower)
{
    ZendrakAudioProcessor p (Layout::stereo);
    EXPECT_EQ (p.getProgramName (3), "Bass - Pick Attack");
    // There are 16 programs, 0 to 15, so 16 is the first index past the end and has no name.
    EXPECT_EQ (p.getProgramName (16), "");
    EXPECT_FALSE (p.isEdited());
    // Power is switched off beforehand because a program must leave it alone; a program that
    // turned it back on would show up.
    qmtest::expectProgramsApplyTheirRows (p, zendrak::factoryPresets, { { "power", 0.0f } },
                                          [] (ZendrakAudioProcessor& q, const zendrak::FactoryPreset& preset) {
                                              // Nine fields of the row are compared, a mix of
                                              // knobs, colours and the output level.
                                              const auto& v = preset.values;
                                              qmtest::expectPlainValues (q, { { "bass", v.bass },
                                                                              { "bass_color", v.bassColour },
                                                                              { "treble", v.treble },
                                                                              { "treble_color", v.trebleColour },
                                                                              { "compress_color", v.compressColour },
                                                                              { "sub_color", v.subColour },
                                                                              { "distortion", v.distortion },
                                                                              { "pitch_color", v.pitchColour },
                                                                              { "output", v.output } });
                                          });
}

// Balance is in every row (0), so the kept value above is overwritten: check it separately.
TEST (ZendrakProcessor, ProgramsSetBalanceOnlyInTheStereoBuild)
{
    ZendrakAudioProcessor p (Layout::stereo);
    // A value other than 0, so that the program's own 0 is visible as a change.
    setPlain (p, "balance", 3.0f);
    p.setCurrentProgram (5);
    EXPECT_FLOAT_EQ (plain (p, "balance"), 0.0f);
}

TEST (ZendrakProcessor, ProgramFromAnotherThread)
{
    ZendrakAudioProcessor p (Layout::stereo);
    qmtest::expectProgramFromAnotherThread (p, { 3, "Bass - Pick Attack" }, { 9, "Synth Bass - Thick" },
                                            [&p] { EXPECT_FLOAT_EQ (plain (p, "treble_color"), 2.0f); });
    // The count is taken after the programs above have been applied, so the check below covers the
    // invalid index alone.
    const auto changes = p.getPresetChangeCount();
    // An index past the end must be ignored completely, without even announcing a preset change.
    p.setCurrentProgram (16);
    EXPECT_EQ (p.getPresetChangeCount(), changes);
}

TEST (ZendrakProcessor, EditedTolerances)
{
    ZendrakAudioProcessor p (Layout::stereo);
    // The knobs' tolerance lies between 0.04 and 0.06: the smaller offset still counts as the
    // preset, the larger one as an edit. One step of a colour is an edit, while switching power
    // off is not.
    qmtest::expectEditedTolerances (p, 4,
                                    { { "bass", 0.04f, false }, { "bass", 0.06f, true }, { "output", -0.04f, false },
                                      { "output", 0.06f, true }, { "bass_color", 1.0f, true }, { "power", -1.0f, false },
                                      { "balance", 0.04f, false }, { "balance", 0.06f, true } },
                                    true);
    ZendrakAudioProcessor monoStereo (Layout::monoToStereo);
    qmtest::expectEditedTolerances (monoStereo, 4, { { "bass", 0.06f, true }, { "pitch_color", 1.0f, true } }, true);
}

TEST (ZendrakProcessor, StateRoundTripAndRestoreTable)
{
    const auto state = qmtest::expectStateRoundTrip<ZendrakAudioProcessor> (12, "Slap - Tight", { { "bass", 2.5f }, { "pitch_color", 0.0f } },
                                                                          "ZendrakState");
    ASSERT_NE (state, nullptr);
    // The Loaded element holds the preset's values for later comparison. Power is missing from it,
    // in line with power not counting as an edit.
    EXPECT_EQ (qmtest::attributeNames (*state->getChildByName ("Loaded")),
               "inputSens,bass,bassColor,treble,trebleColor,compress,compressColor,sub,subColor,distortion,distortionColor,pitch,"
               "pitchColor,output,balance");
    // Colours are stored by name and not by number.
    EXPECT_EQ (state->getChildByName ("Loaded")->getStringAttribute ("trebleColor"), "Edge");

    struct Row
    {
        const char* xml;
        int program;
        float scale;
        const char* name;
        bool edited;
    };
    // Out-of-range numbers are clamped: program 42 becomes 15, -4 becomes 0, a scale of 3 becomes
    // 2 and -1 becomes 0. Without a presetName the program's own name is used. Only the last row
    // has a Loaded element, and its bass of 4 differs from the current 1, so only that row counts
    // as edited.
    for (const auto& r : { Row { "<ZendrakState program=\"42\" presetName=\"Mine\" uiScale=\"3\"/>", 15, 2.0f, "Mine", false },
                           Row { "<ZendrakState program=\"-4\" uiScale=\"-1\"/>", 0, 0.0f, "Default", false },
                           Row { "<ZendrakState program=\"7\"/>", 7, 0.0f, "Bass - Wide Chorus", false },
                           Row { "<ZendrakState program=\"2\"><Loaded bass=\"4\"/></ZendrakState>", 2, 0.0f, "Bass - Deep Sub", true } })
    {
        SCOPED_TRACE (r.xml);
        ZendrakAudioProcessor c (Layout::monoToStereo);
        // Bass is moved off its default of 0, so a restore that reset the parameters would be
        // noticed.
        setPlain (c, "bass", 1.0f);
        qmtest::restoreState (c, *juce::parseXML (r.xml));
        EXPECT_EQ (c.getCurrentProgram(), r.program);
        EXPECT_FLOAT_EQ (c.getEditorScale().scale.load(), r.scale);
        EXPECT_EQ (c.getCurrentPresetName(), r.name);
        EXPECT_EQ (c.isEdited(), r.edited);
        EXPECT_FLOAT_EQ (plain (c, "bass"), 1.0f) << "no tree: the parameters stay";
    }
}

// A Stereo state restores into the Mono-Stereo build, all but balance.
TEST (ZendrakProcessor, StereoStateIntoMonoStereo)
{
    ZendrakAudioProcessor a (Layout::stereo);
    a.setCurrentProgram (6);
    // Three different cases in one state: balance has no parameter in the other build, power is no
    // part of a program, and sub is moved after the program was chosen.
    setPlain (a, "balance", -4.0f);
    setPlain (a, "power", 0.0f);
    setPlain (a, "sub", 3.3f);
    juce::MemoryBlock block;
    a.getStateInformation (block);
    ZendrakAudioProcessor b (Layout::monoToStereo);
    b.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (b.getCurrentPresetName(), "Bass - Fuzz Lead");
    EXPECT_FLOAT_EQ (plain (b, "sub"), 3.3f);
    EXPECT_FLOAT_EQ (plain (b, "power"), 0.0f);
    // This value was not set by hand: it comes from program 6 and shows that the untouched
    // parameters travel too.
    EXPECT_FLOAT_EQ (plain (b, "distortion_color"), 3.0f);
    EXPECT_EQ (b.getParameters().getParameter ("balance"), nullptr);
    // Of the three values moved above, power does not count as an edit and balance has no
    // parameter here, which leaves sub as the reason.
    EXPECT_TRUE (b.isEdited());
    // MerrowkState is not the ZendrakState tag this processor writes, so a block with that root
    // must change nothing.
    qmtest::expectBadStateBlocksIgnored<ZendrakAudioProcessor> ("treble", 3.0f, "MerrowkState");
}

TEST (ZendrakProcessor, UserPresetFiles)
{
    // Starts from an empty preset folder, so files of an earlier run cannot affect the result.
    qmtest::clearConfigHome();
    ZendrakAudioProcessor p (Layout::stereo);
    setPlain (p, "bass_color", 3.0f);
    // The colon and the asterisk are dropped from the name, which leaves Wood Low. As in the
    // state, power is not among the saved attributes.
    const auto saved = qmtest::expectUserPresetSaved (p, zendrak::presetStore(), "Wood: Low*", "Wood Low", "ZendrakPreset",
                                                      "version,name,inputSens,bass,bassColor,treble,trebleColor,compress,"
                                                      "compressColor,sub,subColor,distortion,distortionColor,pitch,pitchColor,"
                                                      "output,balance");
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("bassColor"), "Body");

    // "Body" and "3" are the same colour; a file without pitchColor plays Ensemble; nan reads as absent.
    for (const char* colour : { "Body", "3" })
    {
        juce::XmlElement file ("ZendrakPreset");
        file.setAttribute ("bassColor", colour);
        file.setAttribute ("treble", "nan");
        // Each attribute tests one rule: 40 is clamped to the upper limit of 10, and the unknown
        // colour name below falls back to the default, 1.
        file.setAttribute ("output", "40");
        file.setAttribute ("compressColor", "nothing");
        ASSERT_TRUE (file.writeTo (zendrak::presetStore().fileForName ("Odd")));
        // Another program goes first, so the values checked below have to come from the file and
        // its defaults rather than from a fresh processor.
        p.setCurrentProgram (11);
        setPlain (p, "power", 0.0f);
        ASSERT_TRUE (p.loadUserPreset ("Odd"));
        EXPECT_FLOAT_EQ (plain (p, "bass_color"), 3.0f) << colour;
        EXPECT_FLOAT_EQ (plain (p, "pitch_color"), 1.0f);
        EXPECT_FLOAT_EQ (plain (p, "treble"), 0.0f);
        EXPECT_FLOAT_EQ (plain (p, "output"), 10.0f);
        EXPECT_FLOAT_EQ (plain (p, "compress_color"), 1.0f);
        // Loading a preset leaves power as the user set it, off in this case.
        EXPECT_FLOAT_EQ (plain (p, "power"), 0.0f);
        EXPECT_FALSE (p.isEdited());
    }
    EXPECT_FALSE (p.loadUserPreset ("Missing"));
    // A failed load keeps the name of the preset that was loaded before it.
    EXPECT_EQ (p.getCurrentPresetName(), "Odd");
}

// The Mono-Stereo build in a two-channel buffer: both meters read channel 0, both outputs come
// from it; a one-channel buffer in the Stereo build plays its left output.
TEST (ZendrakProcessor, MonoStereoFeedsBothSidesFromTheLeft)
{
    ZendrakAudioProcessor monoStereo (Layout::monoToStereo), stereo (Layout::stereo);
    monoStereo.prepareToPlay (48000.0, 512);
    stereo.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> a (2, 512), b (2, 512), one (1, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 8; ++block)
    {
        for (int i = 0; i < 512; ++i)
        {
            const float x = 0.4f * std::sin (0.02f * (float) (i + 512 * block));
            a.setSample (0, i, x);
            // A loud constant on the right input; if it leaked into the sound or the meters, the
            // comparisons below would fail.
            a.setSample (1, i, 0.9f);
            b.setSample (0, i, x);
            b.setSample (1, i, x);
            one.setSample (0, i, x);
        }
        monoStereo.processBlock (a, midi);
        // Both meters are taken once per block, straight after processing, so each comparison
        // covers that block.
        EXPECT_FLOAT_EQ (monoStereo.inputLevelLeft.take(), monoStereo.inputLevelRight.take());
        stereo.processBlock (b, midi);
        for (int i = 0; i < 512; ++i)
        {
            // The Stereo build gets the same signal on both sides, so it serves as the reference
            // for both outputs, sample for sample.
            ASSERT_EQ (a.getSample (0, i), b.getSample (0, i));
            ASSERT_EQ (a.getSample (1, i), b.getSample (1, i));
        }
    }
    // New instances, because the Stereo processor above still carries the state of eight blocks
    // and an exact comparison needs equal starting points.
    ZendrakAudioProcessor fresh (Layout::stereo), reference (Layout::stereo);
    fresh.prepareToPlay (48000.0, 512);
    reference.prepareToPlay (48000.0, 512);
    for (int i = 0; i < 512; ++i)
    {
        one.setSample (0, i, 0.3f * std::sin (0.05f * (float) i));
        b.setSample (0, i, one.getSample (0, i));
        b.setSample (1, i, one.getSample (0, i));
    }
    fresh.processBlock (one, midi);
    reference.processBlock (b, midi);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (one.getSample (0, i), b.getSample (0, i));
}

// Bypass and power off play the input delayed by the latency, exact once the 10 ms ramp is over;
// the clip flags stay set until cleared.
TEST (ZendrakProcessor, BypassPlaysTheDelayedInputAndClipsLatch)
{
    for (const char* how : { "bypass", "power" })
    {
        ZendrakAudioProcessor p (Layout::stereo);
        p.prepareToPlay (48000.0, 480);
        if (juce::String (how) == "bypass")
            p.getBypass().setValueNotifyingHost (1.0f);
        else
            setPlain (p, "power", 0.0f);
        // The loop below expects exact samples from the very first one. Without the reset, the 10
        // ms ramp (480 samples, the whole first block) from the processed sound would still be
        // running.
        p.reset();
        juce::MidiBuffer midi;
        std::vector<float> input;
        juce::AudioBuffer<float> buffer (2, 480);
        for (int block = 0; block < 4; ++block)
        {
            for (int i = 0; i < 480; ++i)
            {
                // The amplitude of 1.2 exceeds full scale on purpose, to set the clip flags.
                // input.size() is read before the push, so the phase runs on across blocks.
                const float x = 1.2f * std::sin (0.013f * (float) input.size());
                input.push_back (x);
                buffer.setSample (0, i, x);
                // The inverted right channel would reveal swapped or mixed sides.
                buffer.setSample (1, i, -x);
            }
            p.processBlock (buffer, midi);
            for (int i = 0; i < 480; ++i)
            {
                // With 134 samples of latency, output 134 of the first block is input 0, and the
                // first output of the second block is input 480 - 134 = 346. Negative positions
                // lie before the start and must be silent.
                const int at = block * 480 + i - 134;
                ASSERT_EQ (buffer.getSample (0, i), at >= 0 ? input[(size_t) at] : 0.0f) << how << " " << at;
                ASSERT_EQ (buffer.getSample (1, i), at >= 0 ? -input[(size_t) at] : 0.0f);
            }
        }
        EXPECT_TRUE (p.inputClipped.load());
        EXPECT_TRUE (p.outputClipped.load());
        // Bypass reaches the engine as power off, although the power parameter itself is untouched
        // in that case.
        EXPECT_FALSE (p.readEngineParams().power);
    }
}

TEST (ZendrakProcessor, ResetLeavesNoOldAudio)
{
    // A host stop (reset) in the middle of a loud phrase, on programs with every stage running:
    // silence after it is silence, and the parameters are as they were.
    for (const auto layout : { Layout::stereo, Layout::monoToStereo })
        for (int program : { 0, 7, 9 })
        {
            ZendrakAudioProcessor p (layout);
            p.setCurrentProgram (program);
            p.prepareToPlay (48000.0, 256);
            juce::MidiBuffer midi;
            juce::AudioBuffer<float> buffer (2, 256);
            // 60 blocks of 256 samples are 0.32 s of loud input, which leaves the delays, filters
            // and envelopes well filled before the stop.
            for (int block = 0; block < 60; ++block)
            {
                for (int i = 0; i < 256; ++i)
                {
                    const float x = 0.8f * std::sin (0.0072f * (float) (block * 256 + i));
                    buffer.setSample (0, i, x);
                    buffer.setSample (1, i, 0.5f * x);
                }
                p.processBlock (buffer, midi);
            }
            const float bassBefore = plain (p, "bass");
            p.reset();
            EXPECT_EQ (plain (p, "bass"), bassBefore);
            // 40 blocks are 10240 samples, far beyond the latency of 134, so a remainder in a
            // delay line would have time to come out.
            for (int block = 0; block < 40; ++block)
            {
                // The buffer is cleared every time because processBlock has just written its
                // output into it.
                buffer.clear();
                p.processBlock (buffer, midi);
                for (int ch = 0; ch < 2; ++ch)
                    ASSERT_EQ (buffer.getMagnitude (ch, 0, 256), 0.0f) << program << " block " << block;
            }
        }
}

TEST (ZendrakProcessor, ProcessBlockIsRealtimeSafe)
{
    // Each entry maps the block number to a parameter value. The bass colour steps through 0 to 3
    // and the bass knob climbs by 1 per block from -8, so the processor has to take in new tone
    // settings while it is being watched.
    qmtest::expectProcessBlockRealtimeSafe<ZendrakAudioProcessor> (
        { { "bass_color", [] (int block) { return (float) (block % 4); } }, { "bass", [] (int block) { return (float) block - 8.0f; } } });
}
