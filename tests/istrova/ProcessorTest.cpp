// The console compressor's processor: identity, parameters and typed text, programs, edits, the
// host state and its restore table, user presets, and the audio thread's rules.
#include "effects/istrova/IstrovaAudioProcessor.h"
#include "effects/istrova/PresetFiles.h"
#include "tests/support/ParameterTableChecks.h"
#include "tests/support/ProcessorCases.h"
#include "tests/support/SwitchChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
using Layout = qmfx::ChannelLayout;
using qmtest::attributeNames;
using qmtest::plain;
using qmtest::setPlain;
} // namespace

TEST (IstrovaProcessor, IdentityBusesLatencyAndTail)
{
    qmtest::expectIdentityBusesLatencyAndTail<IstrovaAudioProcessor> ({ "QM Istrova Console Compressor Stereo", "QM Istrova Console Compressor Mono", 16 });
}

TEST (IstrovaProcessor, ParameterTable)
{
    IstrovaAudioProcessor p (Layout::stereo);
    qmtest::expectParametersFollowTable (p, istrova::parameterTable);
    // What each parameter shows at its default, in table order.
    const char* defaultTexts[istrova::numParameters] { "-6.0 dB", "0.0 dB", "On", "4:1", "Auto", "Off", "Off", "+12.0 dBu",
                                                       "Fast",    "Auto",   "Off", "GR",  "On" };
    for (size_t i = 0; i < istrova::numParameters; ++i)
    {
        auto& parameter = qmtest::param (p, istrova::parameterTable[i].id);
        // Both the default and the argument of getText are normalised, so this also runs the input
        // default through the taper: 0.35 has to come out as -6.0 dB.
        EXPECT_EQ (parameter.getText (parameter.getDefaultValue(), 64), defaultTexts[i]) << istrova::parameterTable[i].id;
    }
    // The bypass is not a row of the table, so it is checked on its own.
    EXPECT_EQ (p.getBypassParameter()->getName (64), "Bypass");
    EXPECT_FLOAT_EQ (qmtest::param (p, "input").getDefaultValue(), 0.35f);
    // The input knob reads the measured rows at 0, 0.05 .. 1.
    const char* rowsText[] = { "-24.0 dB", "-20.3 dB", "-17.5 dB", "-14.9 dB", "-12.5 dB", "-10.3 dB", "-8.1 dB",
                               "-6.0 dB",  "-4.0 dB",  "-2.0 dB",  "0.0 dB",   "+1.9 dB",  "+3.8 dB",  "+5.7 dB",
                               "+7.5 dB",  "+9.3 dB",  "+11.1 dB", "+12.8 dB", "+14.6 dB", "+16.3 dB", "+18.0 dB" };
    // A straight line from -24 to 18 dB would read -3.0 dB at the middle position; the taper puts
    // 0.0 dB there.
    for (int i = 0; i <= 20; ++i)
        EXPECT_EQ (qmtest::param (p, "input").getText (0.05f * (float) i, 64), rowsText[i]) << i;
}

TEST (IstrovaProcessor, TypedText)
{
    IstrovaAudioProcessor p (Layout::stereo);
    // Each row is a parameter id, the typed text and the text shown afterwards. The result is
    // always a value the control can hold: 0.15 s becomes 200 ms, because 150 ms is 1.5 times 100
    // but only 1.33 times below 200.
    qmtest::expectTypedTextsShown (p,
                                   { { "limit_level", "-3", "+12.0 dBu" }, { "limit_level", "-14 dbfs", "+10.0 dBu" }, { "ratio", "3.4", "3:1" },
                                     { "ratio", "5", "6:1" },               { "comp_release", "1000", "800 ms" },       { "comp_release", "2", "1.5 s" },
                                     { "comp_release", "auto", "Auto" },    { "analog", "60", "50 %" },                 { "analog", "30", "25 %" },
                                     { "input", "-6", "-6.0 dB" },          { "input", "3.3", "+3.3 dB" },              { "output", "0.04", "0.0 dB" },
                                     { "limit_attack", "slow", "Slow" },    { "limit_release", "0.15 s", "200 ms" },   { "meter", "out", "Output" },
                                     { "de_esser", "de-ess", "On" },        { "compress", "off", "Off" } },
                                   { "ratio", "comp_release", "limit_attack", "analog", "meter", "compress", "power", "de_esser" });
    // A ratio of zero cannot be placed on a logarithmic scale, so it counts as unreadable and the
    // parameter answers with the value it already has.
    EXPECT_EQ (qmtest::param (p, "ratio").getValueForText ("0"), qmtest::param (p, "ratio").getValue());
}

TEST (IstrovaProcessor, ProgramsApplyTheirRowsAndNeverMeterPowerOrBypass)
{
    IstrovaAudioProcessor p (Layout::stereo);
    EXPECT_EQ (p.getProgramName (0), "Default");
    EXPECT_EQ (p.getProgramName (15), "Strings - Even");
    EXPECT_FALSE (p.isEdited());

    // Zero is the default of neither meter nor power, which start at GR (1) and On (1), so a
    // program that put them back to their defaults would be noticed.
    qmtest::expectProgramsApplyTheirRows (p, istrova::factoryPresets, { { "meter", 0.0f }, { "power", 0.0f } },
                                          [] (IstrovaAudioProcessor& q, const auto& preset) {
                                              const auto& v = preset.values;
                                              qmtest::expectPlainValues (q, { { "input", v.input },
                                                                              { "output", v.output },
                                                                              { "ratio", v.ratio },
                                                                              { "comp_release", v.compRelease },
                                                                              { "limiter", v.limiter },
                                                                              { "analog", v.analog } });
                                              EXPECT_FLOAT_EQ (plain (q, "limit_level"), v.limitLevel);
                                          });
    // The row check above leaves out the de-esser, so one program that uses it is checked by
    // value. Its input of -15.7 dB lies between the measured rows -17.5 and -14.9, so it also has
    // to survive the trip through the knob position.
    p.setCurrentProgram (12);
    EXPECT_EQ (p.getCurrentPresetName(), "Lead Vocal - De-Ess Touch");
    EXPECT_FLOAT_EQ (plain (p, "de_esser"), 1.0f);
    EXPECT_NEAR (plain (p, "input"), -15.7f, 1e-4);
}

TEST (IstrovaProcessor, ProgramFromAnotherThreadWaitsForTheTimerOrAStateSave)
{
    IstrovaAudioProcessor p (Layout::stereo);
    // Neither value holds on a new processor, where analog is Off (0) and the compressor's release
    // is Auto (3), so a program that never landed cannot pass these checks.
    qmtest::expectProgramFromAnotherThread (
        p, { 3, "Electric Guitar - Fat" }, { 9, "Bass - Round" }, [&p] { EXPECT_FLOAT_EQ (plain (p, "analog"), 1.0f); },
        [&p] { EXPECT_FLOAT_EQ (plain (p, "comp_release"), 1.0f); });
}

TEST (IstrovaProcessor, EditedTolerances)
{
    IstrovaAudioProcessor p (Layout::stereo);
    // The record's own tolerance: 0.05 dB is the same preset, a 0.1 dB step is an edit.
    auto nudged = istrova::factoryPresets[2].values;
    // 0.049 stays clear of the limit so float rounding cannot decide the result. The later 0.06
    // adds to it, 0.109 dB in all, and as the limit level stays within its tolerance, the output
    // alone makes the presets differ.
    nudged.output += 0.049f;
    nudged.limitLevel -= 0.04f;
    EXPECT_TRUE (qmfx::presetFieldsEqual (istrova::presetFields(), nudged, istrova::factoryPresets[2].values));
    nudged.output += 0.06f;
    EXPECT_FALSE (qmfx::presetFieldsEqual (istrova::presetFields(), nudged, istrova::factoryPresets[2].values));

    // Each row is a parameter, a change in its plain units and whether it counts as an edit.
    // Stepped controls move by one choice and the limit level by one half-dB step, downwards
    // because its range ends at 12. Meter and power are not preset fields, so changing them leaves
    // the preset unedited.
    qmtest::expectEditedTolerances (p, 2,
                                    { { "output", 0.1f, true },   { "input", 0.1f, true },
                                      { "limit_level", -0.5f, true }, { "ratio", -1.0f, true }, { "limit_attack", 1.0f, true },
                                      { "meter", 1.0f, false },   { "power", -1.0f, false }, { "analog", 1.0f, true } });
}

TEST (IstrovaProcessor, StateLayoutRoundTripAndRestoreTable)
{
    // Two kinds of value are changed on top of program 5: output belongs to the preset and power
    // does not, yet both are part of the host state.
    const auto xml = qmtest::expectStateRoundTrip<IstrovaAudioProcessor> (5, "Guitar Bus - Wall", { { "output", 4.0f }, { "power", 0.0f } }, "IstrovaState");
    ASSERT_NE (xml, nullptr);
    // The first child holds the loaded preset's own values, which later edits are compared with.
    // It has the eleven preset fields without meter and power, under names that differ from the
    // parameter ids, such as compRelease for comp_release.
    EXPECT_EQ (attributeNames (*xml->getChildElement (0)),
               "input,output,compress,ratio,compRelease,deEsser,limiter,limitLevel,limitAttack,limitRelease,analog");

    // No Loaded: the restored values are the snapshot.
    qmtest::expectRestoreRows<IstrovaAudioProcessor> (
        { { "<IstrovaState program=\"40\" uiScale=\"3\"/>", 15, 2.0f, "Strings - Even" },
          { "<IstrovaState program=\"-3\" uiScale=\"0.1\"/>", 0, 0.5f, "Default" },
          { "<IstrovaState program=\"5\" uiScale=\"0\" presetName=\"Mine\" userPreset=\"1\"/>", 5, 0.0f, "Mine" },
          { "<IstrovaState program=\"4\"/>", 4, 0.0f, "Electric Guitar - Lead Sustain" } },
        [] (IstrovaAudioProcessor& c) { setPlain (c, "output", 6.0f); });
}

TEST (IstrovaProcessor, BadStateBlocksAndNanValuesAreIgnored)
{
    // An output of 3 dB is away from its default of 0, so a refused block that still reset the
    // parameters would be caught. The last argument is a root tag other than this processor's own.
    qmtest::expectBadStateBlocksIgnored<IstrovaAudioProcessor> ("output", 3.0f, "MerrowkState");

    // A "nan" in the tree counts as absent: the engine never sees it.
    IstrovaAudioProcessor d (Layout::stereo);
    // The valid compress value beside the two bad ones shows that a bad entry is skipped by itself
    // and does not cost the rest of the block.
    qmtest::restoreState (d, *juce::parseXML ("<IstrovaState><PARAMETERS><PARAM id=\"input\" value=\"nan\"/><PARAM id=\"limit_level\" value=\"nan\"/>"
                                 "<PARAM id=\"compress\" value=\"0\"/></PARAMETERS></IstrovaState>"));
    EXPECT_TRUE (std::isfinite (plain (d, "input")));
    EXPECT_TRUE (std::isfinite (plain (d, "limit_level")));
    EXPECT_FLOAT_EQ (plain (d, "compress"), 0.0f);
    // The settings are what reaches the engine, so they are checked as well as the parameters. NaN
    // compares false with everything, so an ordinary range check can let it through.
    const auto s = d.makeSettings();
    EXPECT_TRUE (std::isfinite (s.inputDb));
    EXPECT_TRUE (std::isfinite (s.limitLevel));
}

TEST (IstrovaProcessor, UserPresets)
{
    qmtest::clearConfigHome();
    IstrovaAudioProcessor p (Layout::stereo);
    setPlain (p, "output", -2.5f);
    // The colon and the asterisk are dropped from the name before it is used. The file holds the
    // version, the name and the eleven preset fields, so a user preset carries no meter or power
    // either.
    const auto xml = qmtest::expectUserPresetSaved (
        p, istrova::presetStore(), "My: Bus*", "My Bus", "IstrovaPreset",
        "version,name,input,output,compress,ratio,compRelease,deEsser,limiter,limitLevel,limitAttack,limitRelease,analog");
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (istrova::presetStore().fileForName ("My Bus").getParentDirectory().getParentDirectory().getFileName() == "Istrova");
    // Choices are stored as the text the user sees and not as an index.
    EXPECT_EQ (xml->getStringAttribute ("ratio"), "4:1");

    // A file with values that match no choice exactly: 5:1 goes to 6:1 (index 4), 2 s to 1.5 s
    // (index 2), 60 to 50 % (index 2), and -80 dB stops at -24.
    juce::XmlElement odd ("IstrovaPreset");
    odd.setAttribute ("ratio", "5:1");
    odd.setAttribute ("compRelease", "2 s");
    odd.setAttribute ("analog", "60");
    odd.setAttribute ("input", "-80");
    ASSERT_TRUE (odd.writeTo (istrova::presetStore().fileForName ("Odd")));
    // The meter is moved off its default before loading, so the check below can tell that the load
    // left it alone.
    setPlain (p, "meter", 2.0f);
    ASSERT_TRUE (p.loadUserPreset ("Odd"));
    EXPECT_FLOAT_EQ (plain (p, "ratio"), 4.0f);
    EXPECT_FLOAT_EQ (plain (p, "comp_release"), 2.0f);
    EXPECT_FLOAT_EQ (plain (p, "analog"), 2.0f);
    EXPECT_FLOAT_EQ (plain (p, "input"), -24.0f);
    EXPECT_FLOAT_EQ (plain (p, "meter"), 2.0f);
    // The comparison is with the values as they were resolved. Measured against the file's raw 5:1
    // or -80, the preset would count as edited as soon as it was loaded.
    EXPECT_FALSE (p.isEdited());
    setPlain (p, "output", plain (p, "output") + 0.05f);
    EXPECT_FALSE (p.isEdited());
    setPlain (p, "output", plain (p, "output") + 0.1f);
    EXPECT_TRUE (p.isEdited());

    // A preset without attributes takes the default for every field and keeps nothing from the
    // current settings. The limiter is switched on first so that a leftover value would show.
    ASSERT_TRUE (juce::XmlElement ("IstrovaPreset").writeTo (istrova::presetStore().fileForName ("Empty")));
    setPlain (p, "limiter", 1.0f);
    ASSERT_TRUE (p.loadUserPreset ("Empty"));
    const istrova::PresetSettings defaults;
    EXPECT_FLOAT_EQ (plain (p, "input"), defaults.input);
    EXPECT_FLOAT_EQ (plain (p, "compress"), 1.0f);
    EXPECT_FLOAT_EQ (plain (p, "ratio"), 3.0f);
    EXPECT_FLOAT_EQ (plain (p, "limiter"), 0.0f);
    EXPECT_FLOAT_EQ (plain (p, "limit_level"), 12.0f);
    // A failed load must leave the current preset as it was, so the name is still the one loaded
    // before.
    EXPECT_FALSE (p.loadUserPreset ("Missing"));
    EXPECT_EQ (p.getCurrentPresetName(), "Empty");
    // The root tag decides whether a file is accepted: this one has a proper name and place in the
    // store, but another tag.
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

// A setup that puts more of the path to work than the defaults do: 12 dB more input, the limiter
// in at its lowest level, and the de-esser on. The compressor needs no line here because it is on
// by default.
void compressAndLimit (IstrovaAudioProcessor& p)
{
    setPlain (p, "input", 6.0f);
    setPlain (p, "limiter", 1.0f);
    setPlain (p, "limit_level", 4.0f);
    setPlain (p, "de_esser", 1.0f);
}

TEST (IstrovaProcessor, ResetLeavesNothingOfTheAudioBefore)
{
    // The default pass runs with the limiter, de-esser and analog off, so it cannot show anything
    // left behind in them. The second pass brings in the first two, and the third adds analog at
    // 100 %, its highest setting.
    qmtest::expectResetLeavesNothingOfThePhrase<IstrovaAudioProcessor>();
    qmtest::expectResetLeavesNothingOfThePhrase<IstrovaAudioProcessor> (compressAndLimit);
    qmtest::expectResetLeavesNothingOfThePhrase<IstrovaAudioProcessor> ([] (IstrovaAudioProcessor& p) {
        compressAndLimit (p);
        setPlain (p, "analog", 3.0f);
    });
}

TEST (IstrovaProcessor, PowerAndBypassSwitchCleanlyOnATone)
{
    qmtest::expectPowerAndBypassSwitchCleanly<IstrovaAudioProcessor>();
    qmtest::expectPowerAndBypassSwitchCleanly<IstrovaAudioProcessor> (compressAndLimit);
}

TEST (IstrovaProcessor, ABypassedProcessorShowsNoReduction)
{
    // Driven hard on purpose: at a gentle setting the meter could show no reduction simply because
    // there was none to show.
    qmtest::expectNoReductionWhenBypassed<IstrovaAudioProcessor> (compressAndLimit);
}

// The stepped controls that change the path: compressor and limiter in and out, ratio, release,
// the de-esser, the limiter's attack.
TEST (IstrovaProcessor, SteppedSwitchesAreCleanOnATone)
{
    // With 12 dB more input than the default the compressor has reduction to apply; without it, a
    // change of ratio or release would alter little and prove little.
    const std::function<void (IstrovaAudioProcessor&)> drive = [] (IstrovaAudioProcessor& p) { setPlain (p, "input", 6.0f); };
    qmtest::expectSteppedSwitchIsClean<IstrovaAudioProcessor> ("compress", 1.0f, 0.0f, drive);
    // Index 0 to 4 is 1.5:1 to 6:1, the widest jump the ratio can make.
    qmtest::expectSteppedSwitchIsClean<IstrovaAudioProcessor> ("ratio", 0.0f, 4.0f, drive);
    qmtest::expectSteppedSwitchIsClean<IstrovaAudioProcessor> ("comp_release", 0.0f, 3.0f, drive);
    qmtest::expectSteppedSwitchIsClean<IstrovaAudioProcessor> ("de_esser", 0.0f, 1.0f, drive);
    qmtest::expectSteppedSwitchIsClean<IstrovaAudioProcessor> ("limiter", 0.0f, 1.0f, compressAndLimit);
    // The attack only matters while the limiter is in, so this case needs the setup that switches
    // it on.
    qmtest::expectSteppedSwitchIsClean<IstrovaAudioProcessor> ("limit_attack", 0.0f, 1.0f, compressAndLimit);
}

TEST (IstrovaProcessor, BlockSizesAndRates)
{
    // Times have to be worked out from the rate: a 400 ms release is 17640 samples at 44.1 kHz and
    // 76800 at 192 kHz.
    qmtest::expectBlockSizesAndRatesAgree<IstrovaAudioProcessor> ({ 44100.0, 48000.0, 96000.0, 192000.0 });
}

TEST (IstrovaProcessor, ProcessBlockIsRealtimeSafe)
{
    // Each function turns a block number into a parameter value. The divisors equal the number of
    // choices, 5, 2 and 4, so consecutive blocks step through every setting, and stages go in and
    // out while audio is running.
    qmtest::expectProcessBlockRealtimeSafe<IstrovaAudioProcessor> ({ { "ratio", [] (int block) { return (float) (block % 5); } },
                                                                     { "limiter", [] (int block) { return (float) (block % 2); } },
                                                                     { "analog", [] (int block) { return (float) (block % 4); } } },
                                                                   0.8f);
}
