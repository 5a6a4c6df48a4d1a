/*
 * Checks the whole plug-in processor: its parameters and their texts, factory programs, saved
 * state, user preset files, and the audio path through bypass, reset and switching. Most audio
 * cases hand the processor type to shared qmtest checks, often with a lambda that first sets
 * parameters, so what is specific here is mainly the expected values. Tests build their own
 * processors, but user presets are files in a common store, so the preset test clears the config
 * home first. Within a test the order of steps often matters, because later checks rely on the
 * state that earlier ones left.
 */
#include "effects/hollimar/HollimarAudioProcessor.h"
#include "effects/hollimar/PresetFiles.h"
#include "tests/support/ParameterTableChecks.h"
#include "tests/support/ProcessorCases.h"
#include "tests/support/SwitchChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
using Layout = qmfx::ChannelLayout;
using qmtest::noiseBlock;
using qmtest::runBlocks;

juce::RangedAudioParameter& param (HollimarAudioProcessor& p, const char* id) { return qmtest::param (p, id); }
// Plain values are in the parameter's own units, such as gain 7.0 or mix 60.0, not the normalised
// 0 to 1 that the host sees.
float plain (HollimarAudioProcessor& p, const char* id) { return qmtest::plain (p, id); }
void setPlain (HollimarAudioProcessor& p, const char* id, float v) { qmtest::setPlain (p, id, v); }
void restore (HollimarAudioProcessor& p, const juce::XmlElement& element) { qmtest::restoreState (p, element); }
std::unique_ptr<juce::XmlElement> stateXml (HollimarAudioProcessor& p) { return qmtest::stateXml (p); }
} // namespace

TEST (HollimarProcessor, IdentityLatencyTailAndBuses)
{
    qmtest::expectIdentityBusesLatencyAndTail<HollimarAudioProcessor> ({ "QM Hollimar Compressor Stereo", "QM Hollimar Compressor Mono", 17 });
}

TEST (HollimarProcessor, ParametersFollowTheirTable)
{
    for (const auto layout : { Layout::stereo, Layout::mono })
    {
        HollimarAudioProcessor p (layout);
        qmtest::expectParametersFollowTable (p, hollimar::parameterTable);
    }
}

// Two sets of values must stay apart: the processor starts on the first program's values, while
// each parameter's host default is a neutral one. Gain starts at 5.5, but a host that resets it
// gets 4.08.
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
        // The default is stored normalised, so it is converted back through the parameter's range
        // before the comparison; the tolerance covers that conversion.
        EXPECT_NEAR (parameter.convertFrom0to1 (parameter.getDefaultValue()), row.defaultPlain, 1e-4f) << row.id;
    }
    EXPECT_EQ (p.getParameters().getParameter ("bypass"), nullptr) << "the bypass is outside the tree";
    EXPECT_EQ (p.getBypassParameter()->getName (64), "Bypass");
}

TEST (HollimarProcessor, TypedTextAndValueTexts)
{
    HollimarAudioProcessor p (Layout::stereo);
    // Each row is a parameter, the typed text and the text then shown. Numbers out of range are
    // clamped, and unreadable ones give the default: "abc" shows 4.08, not the starting 5.5.
    // Unknown words for a choice do not give the default: "x" shows Limit and "maybe" shows Off,
    // though the defaults are Compress and On. Both follow a row that left the same text, so keep
    // the order.
    qmtest::expectTypedTextsShown (p, {
        { "peak", "12", "10.00" },      { "peak", "-3", "0.00" },          { "peak", "what", "0.00" },
        { "gain", "abc", "4.08" },      { "gain", "5.556", "5.56" },       { "mode", "L", "Limit" },
        { "mode", "comp", "Compress" }, { "mode", "1", "Limit" },          { "mode", "x", "Limit" },
        { "emphasis", "flat", "0.0 %" }, { "emphasis", "55.56", "55.6 %" }, { "emphasis", "150", "100.0 %" },
        { "meter", "gain reduction", "GR" }, { "meter", "out", "Output" }, { "hum", "60Hz", "60 Hz" },
        { "hum", "none", "Off" },       { "hum", "x", "Off" },             { "trim", "+20", "+18.0 dB" },
        { "mix", "dry", "0.0 %" },      { "power", "off", "Off" },         { "power", "maybe", "Off" },
    });
    // A positive value that rounds to zero must lose its plus sign, although +18.0 dB keeps it.
    EXPECT_EQ (param (p, "trim").getText (param (p, "trim").convertTo0to1 (0.04f), 64), "0.0 dB");
    EXPECT_EQ (param (p, "trim").getLabel(), "dB");
    EXPECT_EQ (param (p, "emphasis").getLabel(), "%");
}

TEST (HollimarProcessor, ProgramsApplyTheirRowsAndLeaveHumMeterPowerAndBypass)
{
    HollimarAudioProcessor p (Layout::stereo);
    // Hum, meter and power are set away from their defaults of 0, 1 and 1, so a program that
    // wrongly reset them would be noticed as well as one that wrote its own values.
    qmtest::expectProgramsApplyTheirRows (p, hollimar::factoryPresets, { { "hum", 2.0f }, { "meter", 0.0f }, { "power", 0.0f } },
                                          [] (HollimarAudioProcessor& q, const auto& preset) {
                                              const auto& v = preset.values;
                                              EXPECT_FLOAT_EQ (plain (q, "peak"), v.peak);
                                              EXPECT_FLOAT_EQ (plain (q, "gain"), v.gain);
                                              EXPECT_FLOAT_EQ (plain (q, "mode"), (float) v.mode);
                                              EXPECT_NEAR (plain (q, "emphasis"), v.emphasis, 1e-4f);
                                              EXPECT_FLOAT_EQ (plain (q, "mix"), v.mix);
                                          });
    // An index past the end selects the last of the 17 programs, number 16, instead of being
    // ignored.
    p.setCurrentProgram (20);
    EXPECT_EQ (p.getCurrentProgram(), 16);
}

TEST (HollimarProcessor, ProgramFromAnotherThreadLandsAtTheTickOrTheStateSave)
{
    HollimarAudioProcessor p (Layout::stereo);
    // The lambdas check a parameter value, so a program counts as landed only when its settings
    // are in place, not just its number and name.
    qmtest::expectProgramFromAnotherThread (
        p, { 9, "Snare - Crack" }, { 8, "Drum Bus - Smash" }, [&p] { EXPECT_FLOAT_EQ (plain (p, "mix"), 100.0f); },
        [&p] { EXPECT_FLOAT_EQ (plain (p, "peak"), 10.0f); });
}

// Each row is a parameter, an offset and whether it counts as an edit. Offsets too small to change
// the shown text do not count: 0.004 on a gain shown to two decimals, 0.04 on an emphasis shown to
// one. Hum and meter never count, since programs leave them alone.
TEST (HollimarProcessor, EditedTolerances)
{
    HollimarAudioProcessor p (Layout::stereo);
    // Plain values are set directly on the raw value: the parameter's interval would snap a 0.004 step.
    qmtest::expectEditedTolerances (p, 3,
                                    { { "gain", 0.004f, false }, { "gain", 0.01f, true }, { "peak", 0.01f, true },
                                      { "emphasis", 0.04f, false }, { "emphasis", 0.1f, true }, { "mix", -0.1f, true },
                                      { "trim", 0.1f, true }, { "hum", 1.0f, false }, { "meter", 1.0f, false },
                                      { "mode", 1.0f, true } },
                                    true);
}

TEST (HollimarProcessor, StateRoundTripAndRestoreTable)
{
    HollimarAudioProcessor a (Layout::stereo);
    a.setCurrentProgram (12);
    // The edits must come after the program, which would overwrite the gain. The state then holds
    // both figures: 5.66 in the snapshot of the loaded program and 7.0 among the live parameters.
    setPlain (a, "gain", 7.0f);
    setPlain (a, "power", 0.0f);
    a.getBypass().setValueNotifyingHost (1.0f);
    a.getEditorScale().scale.store (1.25f);
    const auto state = stateXml (a);
    ASSERT_NE (state, nullptr);
    qmtest::expectStateRoot (*state, "HollimarState");
    // Floats are written as their shortest text, which reads back to the same float.
    EXPECT_EQ (state->getChildElement (0)->getStringAttribute ("gain"), juce::String ("5.66"));
    EXPECT_EQ ((float) state->getChildElement (0)->getStringAttribute ("gain").getDoubleValue(), 5.66f);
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
    // Programs are clamped to 0 to 16, a scale of 3 comes back as 2, and a scale of zero or less
    // as 0. The first row runs on a processor that is still edited and bypassed, so it also shows
    // that pieces absent from the state are reset and not kept.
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

    // The full text of the state is compared, so a rejected restore may not change even one
    // attribute. The two inputs fail differently: valid XML with another root tag, and bytes that
    // are no state block at all.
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
    // Characters such as the colon and the asterisk are dropped from the name. The attribute list
    // has no hum, meter or power: a user preset leaves them alone, as the programs do.
    ASSERT_NE (qmtest::expectUserPresetSaved (p, hollimar::presetStore(), "Vox: Lead*", "Vox Lead", "HollimarPreset",
                                              "version,name,peak,gain,mode,emphasis,mix,trim"),
               nullptr);

    struct Row
    {
        const char* attributes;
        float mode, peak, trim;
    };
    // The files are written by hand with most attributes missing. Mode ignores case but needs the
    // whole word, so "Lim" falls back to Compress, and numbers out of range are clamped. The first
    // row also shows that a missing trim returns to 0 instead of keeping the earlier -2.5.
    for (const auto& row : { Row { "mode=\"LIMIT\"", 1.0f, 0.0f, 0.0f }, Row { "mode=\"Lim\"", 0.0f, 0.0f, 0.0f },
                             Row { "peak=\"12\" trim=\"-30\"", 0.0f, 10.0f, -18.0f } })
    {
        const auto element = juce::parseXML (juce::String ("<HollimarPreset version=\"1\" ") + row.attributes + "/>");
        ASSERT_TRUE (element->writeTo (hollimar::presetStore().fileForName ("Odd")));
        // Hum is moved off its default before each load, so the check below can tell a hum left
        // alone from one that was reset.
        setPlain (p, "hum", 1.0f);
        ASSERT_TRUE (p.loadUserPreset ("Odd"));
        EXPECT_FLOAT_EQ (plain (p, "mode"), row.mode) << row.attributes;
        EXPECT_FLOAT_EQ (plain (p, "peak"), row.peak) << row.attributes;
        EXPECT_FLOAT_EQ (plain (p, "trim"), row.trim) << row.attributes;
        EXPECT_FLOAT_EQ (plain (p, "gain"), 4.08f) << row.attributes;
        EXPECT_FLOAT_EQ (plain (p, "hum"), 1.0f);
    }
    // A failed load must keep the current preset, so the name is still that of the last one
    // loaded.
    EXPECT_FALSE (p.loadUserPreset ("Missing"));
    EXPECT_EQ (p.getCurrentPresetName(), "Odd");
    p.clearUserPreset();
    EXPECT_EQ (p.getCurrentPresetName(), "Untitled");
}

TEST (HollimarProcessor, StereoBuildFedMonoEqualsStereoWithSilentRight)
{
    qmtest::expectStereoBuildFedMonoEqualsStereoWithSilentRight<HollimarAudioProcessor>();
}

TEST (HollimarProcessor, BypassFadesToDryAndResetJumps)
{
    qmtest::expectBypassFadesToDryAndResetJumps<HollimarAudioProcessor>();

    // Back on from the bypass: the wet signal fades in without a step larger than the signal's.
    HollimarAudioProcessor p (Layout::stereo);
    p.prepareToPlay (48000.0, 480);
    const auto x = noiseBlock (4800, 5);
    p.getBypass().setValueNotifyingHost (1.0f);
    // The reset makes the bypass jump to its end position. Without it the run below would begin
    // with a fade to dry instead of a full bypass.
    p.reset();
    runBlocks (p, x, 2, 480);
    p.getBypass().setValueNotifyingHost (0.0f);
    const auto back = runBlocks (p, x, 2, 480);
    // Only the first 480 samples are checked, 10 ms at 48 kHz, where the fade back begins. The
    // loop starts at 1, so the step from the previous run into this one is not measured.
    for (size_t i = 1; i < 480; ++i)
        ASSERT_LT (std::abs (back[0][i] - back[0][i - 1]), 1.0f);
}

TEST (HollimarProcessor, ResetLeavesNothingOfTheAudioBefore)
{
    qmtest::expectResetLeavesNothingOfThePhrase<HollimarAudioProcessor>();
    // The second run uses Limit and a high peak setting, and at 60 % mix the dry and the wet
    // signal both reach the output, so leftovers in either path would show.
    qmtest::expectResetLeavesNothingOfThePhrase<HollimarAudioProcessor> ([] (HollimarAudioProcessor& p) {
        setPlain (p, "peak", 8.0f);
        setPlain (p, "mode", 1.0f);
        setPlain (p, "mix", 60.0f);
    });
}

TEST (HollimarProcessor, PowerAndBypassSwitchCleanlyOnATone)
{
    qmtest::expectPowerAndBypassSwitchCleanly<HollimarAudioProcessor>();
    // Again with more peak reduction: the processed signal is then further from the dry one, which
    // makes a click at the switch more likely to show.
    qmtest::expectPowerAndBypassSwitchCleanly<HollimarAudioProcessor> ([] (HollimarAudioProcessor& p) { setPlain (p, "peak", 8.0f); });
}

// Power off or the host's bypass: once faded, the meters show no reduction however hard the
// input drives the detector that runs on.
TEST (HollimarProcessor, ABypassedProcessorShowsNoReduction)
{
    qmtest::expectNoReductionWhenBypassed<HollimarAudioProcessor> ([] (HollimarAudioProcessor& p) { setPlain (p, "peak", 9.0f); });
}

TEST (HollimarProcessor, ModeSwitchIsCleanOnATone)
{
    // The two modes read different gain curves that nearly coincide at low levels, so the switch
    // is tested with a high peak setting, where changing curves can make a real jump.
    qmtest::expectSteppedSwitchIsClean<HollimarAudioProcessor> ("mode", 0.0f, 1.0f, [] (HollimarAudioProcessor& p) { setPlain (p, "peak", 8.0f); });
}

TEST (HollimarProcessor, BlockSizesAndRates)
{
    // 50000 Hz is not a standard rate, so its gain tables are built at run time instead of coming
    // from the embedded set; the other six cover the standard rates.
    qmtest::expectBlockSizesAndRatesAgree<HollimarAudioProcessor> ({ 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 50000.0 });
}

TEST (HollimarProcessor, ProcessBlockIsRealtimeSafe)
{
    // Each lambda gives a parameter's value for a block number: block 3 sets emphasis 18, hum 0
    // and mode 1. Changing them while audio runs puts the work that follows a new setting under
    // the real-time check too, not just steady processing.
    qmtest::expectProcessBlockRealtimeSafe<HollimarAudioProcessor> ({ { "emphasis", [] (int block) { return (float) (block * 6); } },
                                                                      { "hum", [] (int block) { return (float) (block % 3); } },
                                                                      { "mode", [] (int block) { return (float) (block % 2); } } });
}
