/*
 * Checks the whole processor through the interface a host uses: parameters, typed text, programs,
 * state blocks, user presets and audio. Most tests hand the processor type, or an instance, to a
 * shared qmtest helper and supply only this effect's names, values and limits; the rest set plain
 * values and read them back. Each test builds its own processors, so nothing carries over between
 * them except the preset files on disk, which the user preset test clears first.
 */
#include "effects/merrowk/MerrowkAudioProcessor.h"
#include "effects/merrowk/PresetFiles.h"
#include "tests/support/ParameterTableChecks.h"
#include "tests/support/ProcessorCases.h"
#include "tests/support/SwitchChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
using Layout = qmfx::ChannelLayout;
using qmtest::plain;
using qmtest::setPlain;
} // namespace

TEST (MerrowkProcessor, IdentityBusesLatencyAndTail)
{
    qmtest::expectIdentityBusesLatencyAndTail<MerrowkAudioProcessor> ({ "QM Merrowk FET Compressor Stereo", "QM Merrowk FET Compressor Mono", 17 });
}

TEST (MerrowkProcessor, ParametersFollowTheirTable)
{
    // Both channel layouts are built, because each is a separate construction path for the same
    // table. The comparison is against the table itself, so a wrong entry in it would pass here;
    // the literal values in the next test catch that.
    for (const auto layout : { Layout::stereo, Layout::mono })
    {
        MerrowkAudioProcessor p (layout);
        qmtest::expectParametersFollowTable (p, merrowk::parameterTable);
    }
}

// The twelve parameters in layout order with their names, ranges, labels, defaults and texts;
// the bypass parameter is the processor's own.
TEST (MerrowkProcessor, ParameterTable)
{
    MerrowkAudioProcessor p (Layout::stereo);
    qmtest::expectParameterRanges (p, { { "input", "Input", -60, 0, -30, "dB", "-30.0 dB" },   { "output", "Output", -60, 0, -18, "dB", "-18.0 dB" },
                                        { "attack", "Attack", 1, 7, 4, "", "4.00" },           { "release", "Release", 1, 7, 4, "", "4.00" },
                                        { "ratio", "Ratio", 0, 4, 0, "", "4:1" },              { "revision", "Revision", 0, 1, 1, "", "Late" },
                                        { "compression", "Compression", 0, 1, 1, "", "On" },  { "hum", "Hum", 0, 2, 0, "", "Off" },
                                        { "meter", "Meter", 0, 2, 1, "", "GR" },               { "mix", "Mix", 0, 100, 100, "%", "100.0 %" },
                                        { "trim", "Trim", -18, 18, 0, "dB", "0.0 dB" },        { "power", "Power", 0, 1, 1, "", "On" } });
    // A host sees defaults as proportions of the two-segment level range: -30 dB is 0.25 + 6 / 48
    // = 0.375, and -18 dB is 0.25 + 18 / 48 = 0.625.
    EXPECT_NEAR (qmtest::param (p, "input").getDefaultValue(), 0.375f, 1e-6);
    EXPECT_NEAR (qmtest::param (p, "output").getDefaultValue(), 0.625f, 1e-6);
}

// Typed text as a host or the value entry hands it in.
TEST (MerrowkProcessor, TypedText)
{
    MerrowkAudioProcessor p (Layout::stereo);
    // Unknown words keep choices and switches where they are.
    qmtest::expectTypedTextsShown (p,
                                   { { "input", "12", "-12.0 dB" },   { "input", "-59.96", "-inf" },   { "output", "off", "-inf" },
                                     { "attack", "500 us", "2.00" },  { "attack", "500\xc2\xb5s", "2.00" }, { "release", "2 s", "2.00" },
                                     { "attack", "fast", "7.00" },    { "ratio", "10", "12:1" },       { "ratio", "nuke", "All" },
                                     { "revision", "A", "Early" },    { "hum", "60", "60 Hz" },        { "meter", "out", "Output" },
                                     { "mix", "dry", "0.0 %" },       { "trim", "+20", "+18.0 dB" },   { "compression", "Bypassed.", "Off" },
                                     { "power", "off", "Off" } },
                                   { "ratio", "revision", "hum", "meter", "compression", "power" });
    // "0" names no revision, so the parameter has to answer with its own current value. A fixed
    // default here would make the switch jump whenever a host passes in text that can't be read.
    EXPECT_EQ (qmtest::param (p, "revision").getValueForText ("0"), qmtest::param (p, "revision").getValue());
}

TEST (MerrowkProcessor, ProgramsApplyTheirRowsAndLeaveHumMeterPowerAndBypass)
{
    MerrowkAudioProcessor p (Layout::stereo);
    EXPECT_EQ (p.getProgramName (0), "Quick Merrowk");
    EXPECT_EQ (p.getProgramName (16), "Piano - Hammer");
    // The attack parameter's own default is 4, so reading 3 shows that the constructor has applied
    // program 0's row. That must not count as an edit, which the next check confirms.
    EXPECT_FLOAT_EQ (plain (p, "attack"), 3.0f) << "program 0 at construction";
    EXPECT_FALSE (p.isEdited());

    // Hum, meter and power are given values away from their defaults of 0, 1 and 1. A program that
    // reset them would therefore show up, whereas default values would hide it.
    qmtest::expectProgramsApplyTheirRows (p, merrowk::factoryPresets, { { "hum", 2.0f }, { "meter", 0.0f }, { "power", 0.0f } },
                                          [] (MerrowkAudioProcessor& q, const merrowk::FactoryPreset& preset) {
                                              const auto& v = preset.values;
                                              qmtest::expectPlainValues (q, { { "input", v.input },
                                                                              { "output", v.output },
                                                                              { "attack", v.attack },
                                                                              { "mix", v.mix },
                                                                              { "ratio", v.ratio },
                                                                              { "revision", v.revision } });
                                          });
    p.setCurrentProgram (15);
    EXPECT_EQ (p.getCurrentPresetName(), "Parallel Smash - Half");
    EXPECT_FLOAT_EQ (plain (p, "mix"), 50.0f);
    // Ratio 4 is the choice index of All, not a ratio of 4:1, which is index 0.
    EXPECT_FLOAT_EQ (plain (p, "ratio"), 4.0f);
}

// A program chosen on another thread waits for the 33 ms timer, or for a state save.
TEST (MerrowkProcessor, ProgramFromAnotherThread)
{
    MerrowkAudioProcessor p (Layout::stereo);
    // The callback reads a parameter as well as the program's number and name, since those could
    // change without the row having reached the parameters.
    qmtest::expectProgramFromAnotherThread (p, { 3, "Snare - Fat Body" }, { 9, "Lead Vocal - Whisper Up" },
                                            [&p] { EXPECT_NEAR (plain (p, "input"), -11.6f, 1e-4); });
}

// Edited: levels, mix and trim within 0.05, knob positions within 0.005; hum and meter never count.
TEST (MerrowkProcessor, EditedTolerances)
{
    MerrowkAudioProcessor p (Layout::stereo);
    // The record's own tolerances, finer than the attack's legal steps.
    auto nudged = merrowk::factoryPresets[1].values;
    // The comparison runs on the records because a parameter would snap so small a change away.
    // 0.004 is within the 0.005 tolerance; adding 0.002 makes 0.006, which is beyond it.
    nudged.attack += 0.004f;
    EXPECT_TRUE (qmfx::presetFieldsEqual (merrowk::presetFields(), nudged, merrowk::factoryPresets[1].values));
    nudged.attack += 0.002f;
    EXPECT_FALSE (qmfx::presetFieldsEqual (merrowk::presetFields(), nudged, merrowk::factoryPresets[1].values));

    // Each row is a parameter, a change from program 1 and whether that counts as an edit. An
    // attack change of 0.004 is lost in the parameter's steps, while 0.01 is a full step and
    // counts. Power is left out of the comparison just as hum and meter are, so switching the unit
    // off doesn't mark the preset as edited.
    qmtest::expectEditedTolerances (p, 1,
                                    { { "attack", 0.004f, false }, { "attack", 0.01f, true }, { "release", 0.01f, true },
                                      { "input", 0.05f, false },   { "input", 0.1f, true },   { "mix", -0.1f, true },
                                      { "hum", 1.0f, false },      { "meter", 1.0f, false },  { "ratio", 1.0f, true },
                                      { "compression", -1.0f, true }, { "power", -1.0f, false } });
}

// The host state: round trip into a fresh instance, and the restore table.
TEST (MerrowkProcessor, StateRoundTripAndRestoreTable)
{
    // Attack and hum are changed on top of program 13, so the round trip has to carry the
    // parameter values themselves and not just the program number. A null result ends the test at
    // this point.
    ASSERT_NE (qmtest::expectStateRoundTrip<MerrowkAudioProcessor> (13, "Drum Bus - All In", { { "attack", 5.5f }, { "hum", 1.0f } }, "MerrowkState"),
               nullptr);

    // Each row holds a state, the program expected from it and the expected interface scale.
    // Program numbers are clamped, 40 to 16 and -3 to 0. Scales are limited to 0.5 at the bottom
    // and 2 at the top, so 3 becomes 2 and 0.1 becomes 0.5, but a negative scale becomes 0.
    qmtest::expectRestoreRows<MerrowkAudioProcessor> ({ { "<MerrowkState program=\"40\" uiScale=\"3\"/>", 16, 2.0f },
                                                        { "<MerrowkState program=\"-3\" uiScale=\"0.1\"/>", 0, 0.5f },
                                                        { "<MerrowkState program=\"5\" uiScale=\"-1\" presetName=\"Mine\" userPreset=\"1\"/>", 5, 0.0f } },
                                                      [] (MerrowkAudioProcessor& c) { setPlain (c, "attack", 6.0f); });
    MerrowkAudioProcessor named (Layout::mono);
    qmtest::restoreState (named, *juce::parseXML ("<MerrowkState program=\"5\" presetName=\"Mine\" userPreset=\"1\"/>"));
    EXPECT_EQ (named.getCurrentPresetName(), "Mine");
    EXPECT_TRUE (named.isUserPresetActive());
    MerrowkAudioProcessor unnamed (Layout::mono);
    // With no presetName in the state, the name has to come from the program number, here 4.
    qmtest::restoreState (unnamed, *juce::parseXML ("<MerrowkState program=\"4\"/>"));
    EXPECT_EQ (unnamed.getCurrentPresetName(), "Kick - Punch");
}

// Power and compression come back from the tree; bad, short and foreign blocks change nothing.
TEST (MerrowkProcessor, BadStateBlocksAreIgnored)
{
    MerrowkAudioProcessor a (Layout::stereo);
    // Both switches default to on, so finding them off in the second processor proves that the
    // values came out of the block.
    setPlain (a, "power", 0.0f);
    setPlain (a, "compression", 0.0f);
    juce::MemoryBlock block;
    a.getStateInformation (block);
    MerrowkAudioProcessor b (Layout::stereo);
    b.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_FLOAT_EQ (plain (b, "power"), 0.0f);
    EXPECT_FLOAT_EQ (plain (b, "compression"), 0.0f);

    // The last argument is a root tag other than MerrowkState: a well-formed state with the wrong
    // tag must be refused just like a damaged one, and trim must keep its 3 dB.
    qmtest::expectBadStateBlocksIgnored<MerrowkAudioProcessor> ("trim", 3.0f, "VessarinState");
}

// User presets under the temporary config home: the file's attribute order, reading lenient
// values, a name that sanitises to nothing.
TEST (MerrowkProcessor, UserPresets)
{
    qmtest::clearConfigHome();
    MerrowkAudioProcessor p (Layout::stereo);
    setPlain (p, "trim", -2.5f);
    // The colon and the asterisk are dropped from the name, so the preset is stored as "My Snare".
    // Hum, meter and power are absent from the attribute list, which is why loading a preset can't
    // change them.
    ASSERT_NE (qmtest::expectUserPresetSaved (p, merrowk::presetStore(), "My: Snare*", "My Snare", "MerrowkPreset",
                                              "version,name,input,output,attack,release,ratio,revision,compression,mix,trim"),
               nullptr);

    // This preset is written straight to the store's path, bypassing the save, so that it can hold
    // words, an out-of-range level and gaps. The ratio and revision words load as 4 and 1, and -80
    // is clamped to -60. The word "off" loads as 1 for compression, unlike the same kind of word
    // typed into the parameter.
    juce::XmlElement odd ("MerrowkPreset");
    odd.setAttribute ("ratio", "nuke");
    odd.setAttribute ("revision", "b");
    odd.setAttribute ("compression", "off");
    odd.setAttribute ("input", "-80");
    ASSERT_TRUE (odd.writeTo (merrowk::presetStore().fileForName ("Odd")));
    // Another program and a hum setting are put in place first: the load must replace the
    // program's values but leave hum at 1.
    p.setCurrentProgram (7);
    setPlain (p, "hum", 1.0f);
    ASSERT_TRUE (p.loadUserPreset ("Odd"));
    EXPECT_FLOAT_EQ (plain (p, "ratio"), 4.0f);
    EXPECT_FLOAT_EQ (plain (p, "revision"), 1.0f);
    EXPECT_FLOAT_EQ (plain (p, "compression"), 1.0f);
    EXPECT_FLOAT_EQ (plain (p, "input"), -60.0f);
    EXPECT_FLOAT_EQ (plain (p, "hum"), 1.0f);
    // A load that fails returns false and keeps the preset that was active, including its name.
    EXPECT_FALSE (p.loadUserPreset ("Missing"));
    EXPECT_EQ (p.getCurrentPresetName(), "Odd");

    p.clearUserPreset();
    // Clearing the user preset doesn't bring back the name of program 7, chosen before the load.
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

TEST (MerrowkProcessor, ResetLeavesNothingOfTheAudioBefore)
{
    qmtest::expectResetLeavesNothingOfThePhrase<MerrowkAudioProcessor>();
    // The second run drives the unit much harder than the defaults do, with 20 dB more input,
    // ratio All and the early revision. A mix of 70 % also lets the dry signal through, so
    // leftovers in either path would reach the output.
    qmtest::expectResetLeavesNothingOfThePhrase<MerrowkAudioProcessor> ([] (MerrowkAudioProcessor& p) {
        setPlain (p, "input", -10.0f);
        setPlain (p, "ratio", 4.0f);
        setPlain (p, "revision", 0.0f);
        setPlain (p, "mix", 70.0f);
    });
}

TEST (MerrowkProcessor, PowerAndBypassSwitchCleanlyOnATone)
{
    qmtest::expectPowerAndBypassSwitchCleanly<MerrowkAudioProcessor>();
}

TEST (MerrowkProcessor, ABypassedProcessorShowsNoReduction)
{
    qmtest::expectNoReductionWhenBypassed<MerrowkAudioProcessor>();
}

// Ratio, revision and compression change the gain cell's model: each crossfades between the two.
TEST (MerrowkProcessor, SteppedSwitchesAreCleanOnATone)
{
    // The values are plain choice indexes. The two ratio rows cover a jump between the outermost
    // choices, 4:1 and All, and one between inner choices.
    qmtest::expectSteppedSwitchIsClean<MerrowkAudioProcessor> ("ratio", 0.0f, 4.0f);
    qmtest::expectSteppedSwitchIsClean<MerrowkAudioProcessor> ("ratio", 1.0f, 3.0f);
    qmtest::expectSteppedSwitchIsClean<MerrowkAudioProcessor> ("revision", 1.0f, 0.0f);
    qmtest::expectSteppedSwitchIsClean<MerrowkAudioProcessor> ("compression", 1.0f, 0.0f);
}

TEST (MerrowkProcessor, BlockSizesAndRates)
{
    // The list holds the 44.1 and 48 kHz families, each at one, two and four times its base rate.
    qmtest::expectBlockSizesAndRatesAgree<MerrowkAudioProcessor> ({ 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 });
}

// processBlock neither allocates nor locks, with automation and the stereo build fed mono.
TEST (MerrowkProcessor, ProcessBlockIsRealtimeSafe)
{
    // Taking the block number modulo 5 walks through all five ratios and starts again, so block 5
    // is back at index 0. Each block thus begins with a ratio change, which keeps the crossfade
    // running while the check is on.
    qmtest::expectProcessBlockRealtimeSafe<MerrowkAudioProcessor> ({ { "ratio", [] (int block) { return (float) (block % 5); } } });
}
