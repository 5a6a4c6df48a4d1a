// The compressor's processor: identity of both builds, parameters and their texts, programs and
// the edited mark, preset files, the host state and its restore rules, and audio through the
// processor (bypass, one-channel buffers before and after prepare, block sizes, real time).
#include "effects/werrin/Parameters.h"
#include "effects/werrin/Presets.h"
#include "effects/werrin/WerrinAudioProcessor.h"
#include "tests/support/ProcessorCases.h"
#include "tests/support/ProcessorChecks.h"
#include "tests/support/RealtimeGuard.h"
#include "tests/support/Signals.h"
#include "tests/support/SwitchChecks.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Layout = qmfx::ChannelLayout;
using P = WerrinAudioProcessor;
using qmtest::noiseBlock;
using qmtest::runBlocks;

float plain (P& p, const char* id) { return qmtest::plain (p, id); }
// Values go in the parameter's own units, and a choice goes in as its index: "meter" 1 is GR and 2
// is Output. A host's normalized 0 to 1 value would land elsewhere.
void setPlain (P& p, const char* id, float v) { qmtest::setPlain (p, id, v); }

TEST (WerrinProcessor, IdentityBusesAndNoLatency)
{
    // The 17 is the number of programs and has to follow the length of the factory table.
    qmtest::expectIdentityBusesLatencyAndTail<P> ({ "QM Werrin Compressor Stereo", "QM Werrin Compressor Mono", 17 });
}

TEST (WerrinProcessor, ANewInstanceIsOnFirstLight)
{
    P p (Layout::stereo);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getCurrentPresetName(), "First Light");
    EXPECT_FALSE (p.isEdited());
    // The first four values are row 0 of the factory table. Hum, meter and power are in no
    // program, so they read their own defaults here: Off, GR (index 1) and On.
    qmtest::expectPlainValues (p, { { "peak", 47.0 }, { "gain", 8.6 }, { "mode", 0.0 }, { "emphasis", 50.0 }, { "hum", 0.0 }, { "meter", 1.0 }, { "power", 1.0 } });
    EXPECT_FLOAT_EQ (p.getEditorScale().defaultScale, 0.8f);
}

TEST (WerrinProcessor, ParametersAndTheirTexts)
{
    P p (Layout::stereo);
    // Defaults of the layout (the instance itself starts on "First Light").
    auto layout = werrin::createParameterLayout();
    // The texts stand in the order of the parameter table and are the defaults, which differ from
    // what the instance holds: gain defaults to "0.0 dB" while the new instance sits at 8.6.
    qmtest::expectParameterRanges (p, qmtest::tableRangeRows (werrin::parameterTable, { "0.0", "0.0 dB", "Compress", "0 %", "Off", "GR", "On" }));
    auto& gain = qmtest::param (p, "gain");
    // getText takes a normalized value, so the decibels go through convertTo0to1 first. A gain
    // above zero is shown with its plus sign.
    EXPECT_EQ (gain.getText (gain.convertTo0to1 (8.6f), 64), "+8.6 dB");
    EXPECT_EQ (gain.getText (gain.convertTo0to1 (-3.0f), 64), "-3.0 dB");
    auto& peak = qmtest::param (p, "peak");
    EXPECT_EQ (peak.getText (peak.convertTo0to1 (47.0f), 64), "47.0");
    // Rounding -0.04 to one decimal would print "-0.0"; the text must drop the sign of a zero.
    EXPECT_EQ (werrin::gainText (-0.04f), "0.0 dB");
    EXPECT_EQ (werrin::emphasisText (49.5f), "50 %");

    // Rows are id, typed text, text shown afterwards. Numbers outside a range are clamped (gain 30
    // gives +24.0 dB) and text without a usable number gives the default. The three escaped bytes
    // are the Unicode minus sign in UTF-8; the literal is split after them because "\x923" would
    // be read as one longer hex escape.
    qmtest::expectTypedTextsShown (p,
                                   { { "gain", "-0.04", "0.0 dB" },       { "gain", "\xe2\x88\x92" "3", "-3.0 dB" },
                                     { "gain", "30", "+24.0 dB" },        { "gain", "abc", "0.0 dB" },
                                     { "peak", "150", "100.0" },          { "peak", "none", "0.0" },
                                     { "emphasis", "flat", "0 %" },       { "emphasis", "101", "100 %" },
                                     { "emphasis", "lots", "0 %" },       { "emphasis", "35 %", "35 %" },
                                     { "mode", "Limiter", "Limit" },      { "mode", "l", "Limit" },
                                     { "mode", "2", "Compress" },         { "mode", "1", "Limit" },
                                     { "hum", "60Hz", "60 Hz" },          { "hum", "150", "50 Hz" },
                                     { "hum", "mains", "Off" },           { "meter", "output", "Output" },
                                     { "meter", "gain reduction", "GR" }, { "meter", "in", "Input" },
                                     { "meter", "2", "Output" },          { "meter", "xyz", "GR" },
                                     { "power", "no", "Off" },            { "power", "bypassed", "Off" },
                                     { "power", "yes", "On" },            { "power", "", "On" },
                                     { "power", "0", "Off" },             { "power", "false", "Off" } });
}

TEST (WerrinProcessor, ProgramsApplyTheirRowsButNeverHumMeterOrPower)
{
    P p (Layout::stereo);
    // Hum, meter and power are given values unlike a new instance's 0, 1 and 1, so a program that
    // wrote its own value over them would be noticed.
    qmtest::expectProgramsApplyTheirRows (p, werrin::factoryPresets, { { "hum", 2.0f }, { "meter", 2.0f }, { "power", 0.0f } },
                                          [] (P& q, const werrin::FactoryPreset& preset) {
                                              qmtest::expectPlainValues (q, { { "peak", preset.values.peak },
                                                                              { "gain", preset.values.gain },
                                                                              { "mode", preset.values.mode },
                                                                              { "emphasis", preset.values.emphasis } });
                                          });
    // Rows are id, offset from program 0, and whether that counts as an edit. A gain of 8.6 + 0.04
    // still shows as 8.6 and is no edit, while 8.6 + 0.1 is one. Hum, meter and power never mark
    // the program as edited; power steps by -1 because it starts at On.
    qmtest::expectEditedTolerances (p, 0,
                                    { { "peak", 0.1f, true },      { "gain", 0.04f, false }, { "gain", 0.1f, true },
                                      { "emphasis", 1.0f, true },  { "mode", 1.0f, true },   { "hum", 1.0f, false },
                                      { "meter", 1.0f, false },    { "power", -1.0f, false } });
}

TEST (WerrinProcessor, ProgramsFromAHostThreadLandWithinATimerPeriodOrWithAStateSave)
{
    P p (Layout::stereo);
    qmtest::expectProgramFromAnotherThread (p, { 16, "Peak Limiter - Safety" }, { 13, "Drum Room - Squash" }, [&p] {
        // Program 16 is in Limit and the starting program in Compress, so mode 1 proves that the
        // row has arrived.
        EXPECT_FLOAT_EQ (plain (p, "mode"), 1.0f);
    }, [&p] {
        EXPECT_FLOAT_EQ (plain (p, "gain"), 14.2f);
        const auto state = qmtest::stateXml (p);
        // The saved state must carry the new program's gain as well. A save that ran ahead of the
        // pending change would still hold an earlier program's, such as 1.6 from program 16.
        EXPECT_FLOAT_EQ ((float) state->getDoubleAttribute ("lvGain"), 14.2f);
    });
}

TEST (WerrinProcessor, UserPresetFiles)
{
    // Preset files live in the config home, so it is emptied first: files left by another test
    // could otherwise satisfy or upset the checks below.
    qmtest::clearConfigHome();
    P p (Layout::stereo);
    p.setCurrentProgram (7);
    // The colon and the question mark are dropped from the name before it is used. The attribute
    // list also fixes what a preset file holds: the four program values, without hum, meter or
    // power.
    const auto xml = qmtest::expectUserPresetSaved (p, werrin::presetStore(), "Bass: Pinned?", "Bass Pinned", "WerrinPreset",
                                                    "version,name,peak,gain,mode,emphasis");
    ASSERT_NE (xml, nullptr);
    // Mode is written as its text and not as an index, which is why the spelling matters when the
    // file is read back.
    EXPECT_EQ (xml->getStringAttribute ("mode"), "Limit");
    EXPECT_NEAR (xml->getDoubleAttribute ("gain"), 8.8, 1e-5);

    struct Row
    {
        const char* attributes;
        const char* id;
        float expected;
    };
    // An attribute that is missing or not a number takes the parameter's default, not the value in
    // force: with just peak in the file, gain goes from 8.6 to 0. Numbers are clamped (-40 becomes
    // -12), and the mode text is case-sensitive, so "limit" reads as Compress.
    const Row rows[] = {
        { "peak=\"150\" mode=\"Limit\"", "peak", 100.0f }, { "peak=\"150\"", "gain", 0.0f },
        { "mode=\"limit\"", "mode", 0.0f },                 { "mode=\"Limit\"", "mode", 1.0f },
        { "gain=\"-40\"", "gain", -12.0f },                 { "emphasis=\"nan\" peak=\"40\"", "emphasis", 0.0f },
        { "gain=\"nan\"", "gain", 0.0f },                   { "emphasis=\"33\"", "emphasis", 33.0f },
    };
    for (const auto& row : rows)
    {
        // Hum is moved off its default before the load, so the check below shows that a user
        // preset leaves it alone.
        setPlain (p, "hum", 1.0f);
        // Going back to program 0 gives every pass the same start. Without it, values loaded by
        // the previous row could pass for this row's result.
        p.setCurrentProgram (0);
        werrin::presetStore().fileForName ("row").replaceWithText (juce::String ("<WerrinPreset ") + row.attributes + "/>");
        ASSERT_TRUE (p.loadUserPreset ("row"));
        EXPECT_NEAR (plain (p, row.id), row.expected, 1e-4f) << row.attributes;
        EXPECT_EQ (plain (p, "hum"), 1.0f);
        // The file has no name attribute, so the name shown comes from the file. The program index
        // stays at 0 while the user preset is active.
        EXPECT_EQ (p.getCurrentPresetName(), "row");
        EXPECT_EQ (p.getCurrentProgram(), 0);
        EXPECT_TRUE (p.isUserPresetActive());
        EXPECT_FALSE (p.isEdited());
    }
    werrin::PresetValues values;
    // The file still holds the last row of the table, emphasis 33, and can be read into plain
    // values without going through the processor.
    EXPECT_TRUE (werrin::readUserPreset ("row", values));
    EXPECT_EQ (values.emphasis, 33.0f);

    // A refused load or save must not count as a preset change. The three cases are a file with
    // another product's root tag, a file that does not exist, and a name with nothing left once
    // its slashes are gone.
    const int count = p.getPresetChangeCount();
    werrin::presetStore().fileForName ("other").replaceWithText ("<YolvetPreset peak=\"30\"/>");
    EXPECT_FALSE (p.loadUserPreset ("other"));
    EXPECT_FALSE (p.loadUserPreset ("missing"));
    EXPECT_FALSE (p.saveUserPreset ("///"));
    EXPECT_EQ (p.getPresetChangeCount(), count);
    p.clearUserPreset();
    // Clearing the user preset does not bring back the name of program 0, although the index still
    // points there.
    EXPECT_EQ (p.getCurrentPresetName(), "Untitled");
    EXPECT_FALSE (p.isUserPresetActive());
    qmtest::clearConfigHome();
}

TEST (WerrinProcessor, StateRoundTripAndRestoreRules)
{
    P a (Layout::stereo);
    a.setCurrentProgram (4);
    // Peak moves away from program 4's 46.5, so the live value and the program's value differ in
    // the saved state and can be told apart.
    setPlain (a, "peak", 50.0f);
    setPlain (a, "hum", 2.0f);
    a.getEditorScale().scale.store (1.25f);
    a.getBypass().setValueNotifyingHost (1.0f);
    const auto state = qmtest::stateXml (a);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getTagName(), "WerrinState");
    EXPECT_EQ (qmtest::attributeNames (*state), "version,program,presetName,userPreset,uiScale,bypass,lvPeak,lvGain,lvMode,lvEmphasis");
    // The lv attributes keep the preset's own values, here 46.5 and not the edited 50, while the
    // live values go into PARAMETERS. The restored instance needs both to tell that peak was
    // edited.
    EXPECT_EQ (state->getStringAttribute ("lvPeak"), "46.5");
    EXPECT_EQ (state->getStringAttribute ("lvGain"), "4.5");
    EXPECT_EQ (state->getNumChildElements(), 1);
    EXPECT_EQ (state->getChildElement (0)->getTagName(), "PARAMETERS");

    P b (Layout::stereo);
    qmtest::restoreState (b, *state);
    EXPECT_EQ (b.getCurrentProgram(), 4);
    EXPECT_EQ (b.getCurrentPresetName(), "Vocal - Smooth Sibilance");
    EXPECT_FLOAT_EQ (plain (b, "peak"), 50.0f);
    EXPECT_FLOAT_EQ (plain (b, "hum"), 2.0f);
    EXPECT_TRUE (b.isEdited()) << "an edited preset reopens as edited";
    EXPECT_TRUE (b.getBypass().get());
    EXPECT_FLOAT_EQ (b.getEditorScale().scale.load(), 1.25f);

    // Program 40 is 16 and names it; without "bypass" an engaged bypass goes off; lv values missing
    // or "nan" take the program's row; without PARAMETERS the parameters stay.
    qmtest::expectRestoreRows<P> (
        {
            { "<WerrinState program=\"40\"/>", 16, 0.0f, "Peak Limiter - Safety", true },
            { "<WerrinState program=\"0\" uiScale=\"7\"/>", 0, 2.0f, "First Light", false },
            { "<WerrinState program=\"0\" lvPeak=\"nan\" lvGain=\"nan\" lvMode=\"nan\" presetName=\"Mine\"/>", 0, 0.0f, "Mine", false },
            { "<WerrinState program=\"7\" lvMode=\"nan\"><PARAMETERS><PARAM id=\"peak\" value=\"46\"/><PARAM id=\"gain\" value=\"8.8\"/>"
              "<PARAM id=\"mode\" value=\"1\"/><PARAM id=\"emphasis\" value=\"0\"/></PARAMETERS></WerrinState>",
              7, 0.0f, "Bass - Pinned", false },
            { "<WerrinState program=\"0\" lvPeak=\"30\"/>", 0, 0.0f, "First Light", true },
            { "<WerrinState program=\"16\"><PARAMETERS><PARAM id=\"peak\" value=\"40\"/><PARAM id=\"gain\" value=\"1.6\"/>"
              "<PARAM id=\"mode\" value=\"1\"/><PARAM id=\"emphasis\" value=\"0\"/></PARAMETERS></WerrinState>",
              16, 0.0f, "Peak Limiter - Safety", false },
        },
        [] (P& c) { c.getBypass().setValueNotifyingHost (1.0f); });
    {
        // The mono build follows the same rules: a state without a bypass attribute switches an
        // engaged bypass off, and a peak of "nan" must not reach the parameter.
        P c (Layout::mono);
        c.getBypass().setValueNotifyingHost (1.0f);
        qmtest::restoreState (c, *juce::parseXML ("<WerrinState program=\"2\"><PARAMETERS><PARAM id=\"peak\" value=\"nan\"/></PARAMETERS></WerrinState>"));
        EXPECT_FALSE (c.getBypass().get());
        EXPECT_TRUE (std::isfinite (plain (c, "peak")));
    }
    // No program has a peak of 33 and it is not the default either, so a rejected block that still
    // reset or loaded something would show.
    qmtest::expectBadStateBlocksIgnored<P> ("peak", 33.0f, "YolvetState");
}

// Host bypass (and power off) fades over 10 ms, then the audio passes unchanged.
TEST (WerrinProcessor, BypassFadesThenPassesTheInput)
{
    for (const bool viaPower : { false, true })
    {
        P p (Layout::stereo);
        // At 48 kHz a block of 480 samples lasts 10 ms, exactly the length of the fade.
        p.prepareToPlay (48000.0, 480);
        const auto x = noiseBlock (480 * 8, 5);
        juce::AudioBuffer<float> buffer (2, 480);
        juce::MidiBuffer midi;
        for (int block = 0; block < 8; ++block)
        {
            // The switch falls between blocks 1 and 2, so block 2 holds the whole fade and block
            // 3, from sample 1440 on, is the first that must equal the input.
            if (block == 2)
            {
                if (viaPower)
                    setPlain (p, "power", 0.0f);
                else
                    p.getBypass().setValueNotifyingHost (1.0f);
            }
            for (int i = 0; i < 480; ++i)
                buffer.setSample (0, i, x[(size_t) (block * 480 + i)]), buffer.setSample (1, i, x[(size_t) (block * 480 + i)]);
            p.processBlock (buffer, midi);
            if (block >= 3)
            {
                // The comparison is exact: once the fade is over the samples have to be the input
                // itself, not the input multiplied by a gain close to one.
                for (int i = 0; i < 480; ++i)
                    ASSERT_EQ (buffer.getSample (0, i), x[(size_t) (block * 480 + i)]) << block << " " << i;
            }
        }
        // The published reduction reads zero while bypassed, even though the detector keeps
        // running underneath.
        EXPECT_EQ (p.gainReductionDb.load(), 0.0f);
    }
}

TEST (WerrinProcessor, OneChannelBuffersBeforeAndAfterPrepareAndBlockSizes)
{
    // A stereo build handed one channel before any prepare: processed, finite, no hang.
    {
        P p (Layout::stereo);
        juce::AudioBuffer<float> one (1, 2000);
        for (int i = 0; i < 2000; ++i)
            one.setSample (0, i, 0.5f * (float) std::sin (0.05 * i));
        juce::MidiBuffer midi;
        p.processBlock (one, midi);
        for (int i = 0; i < 2000; ++i)
            ASSERT_TRUE (std::isfinite (one.getSample (0, i)));
        // Finite output alone would also be met by audio passed straight through; a reduction
        // above 1 dB shows that the compressor worked on it.
        EXPECT_GT (p.gainReductionDb.load(), 1.0f);
    }
    qmtest::expectStereoBuildFedMonoEqualsStereoWithSilentRight<P>();
    qmtest::expectBlockSizesAndRatesAgree<P> ({ 44100.0, 96000.0, 192000.0 });
}

TEST (WerrinProcessor, MetersReadTheEngine)
{
    P p (Layout::stereo);
    p.prepareToPlay (48000.0, 512);
    std::vector<float> x (48000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = (float) (0.5 * std::sin (2.0 * 3.14159265358979 * 1000.0 * (double) i / 48000.0));
    runBlocks (p, x, 1, 512);
    // A sine of amplitude 0.5 peaks at 20 log10 (0.5) = -6.02 dB. Its RMS level would be about -9
    // dB, so the tolerance of 0.3 dB also pins the meter to peak level.
    EXPECT_NEAR (p.inputLevelDb.load(), -6.0f, 0.3f);
    EXPECT_GT (p.gainReductionDb.load(), 5.0f);
    EXPECT_NEAR (p.meters.reduction.take(), p.gainReductionDb.load(), 3.0f);
}

// The factory table as the product's documentation prints it: name, peak, gain, mode (1 Limit)
// and emphasis of every program, in program order.
TEST (WerrinProcessor, FactoryProgramsHoldTheirPrintedValues)
{
    struct Row
    {
        const char* name;
        float peak, gain;
        int mode;
        float emphasis;
    };
    // The values are written out here and not taken from the presets, so a slip in the factory
    // table shows. The order counts too, since saved states and the tests above find programs by
    // index: 7 must stay "Bass - Pinned".
    const Row printed[] {
        { "First Light", 47.0f, 8.6f, 0, 50.0f },
        { "Default", 0.0f, 0.0f, 0, 0.0f },
        { "Vocal - Gentle Leveling", 42.5f, 3.2f, 0, 0.0f },
        { "Vocal - Lead Up Front", 46.0f, 6.6f, 0, 15.0f },
        { "Vocal - Smooth Sibilance", 46.5f, 4.5f, 0, 60.0f },
        { "Backing Vocals - Tight", 47.0f, 7.6f, 0, 20.0f },
        { "Bass - Solid", 44.5f, 5.6f, 0, 0.0f },
        { "Bass - Pinned", 46.0f, 8.8f, 1, 0.0f },
        { "Acoustic Guitar - Even", 44.5f, 4.0f, 0, 25.0f },
        { "Electric Guitar - Sustain", 45.0f, 6.2f, 0, 0.0f },
        { "Piano - Natural", 42.0f, 2.7f, 0, 0.0f },
        { "Kick - Round", 43.5f, 4.3f, 0, 0.0f },
        { "Snare - Body", 44.5f, 4.9f, 0, 10.0f },
        { "Drum Room - Squash", 49.0f, 14.2f, 1, 0.0f },
        { "Mix Bus - Glue", 41.0f, 1.9f, 0, 0.0f },
        { "Voice Over - Broadcast", 47.0f, 7.0f, 0, 30.0f },
        { "Peak Limiter - Safety", 40.0f, 1.6f, 1, 0.0f },
    };
    // This has to stop the test on a mismatch, because the loop below indexes both tables with the
    // same i.
    ASSERT_EQ (std::size (printed), werrin::factoryPresets.size());
    for (size_t i = 0; i < std::size (printed); ++i)
    {
        const auto& row = printed[i];
        const auto& preset = werrin::factoryPresets[i];
        SCOPED_TRACE (row.name);
        // The names are C strings, so they are compared by content; EXPECT_EQ would compare the
        // pointers.
        EXPECT_STREQ (preset.name, row.name);
        EXPECT_EQ (preset.values.peak, row.peak);
        EXPECT_EQ (preset.values.gain, row.gain);
        EXPECT_EQ (preset.values.mode, row.mode);
        EXPECT_EQ (preset.values.emphasis, row.emphasis);
    }
}

// A host's transport stop (reset) leaves nothing of the audio before it: silence after it is
// exact silence, and a new phrase comes out as from a just-prepared instance.
TEST (WerrinProcessor, ResetLeavesNothingOfTheAudioBefore)
{
    // Program 0 is in Compress with emphasis at 50; program 13 is in Limit and has the table's
    // highest gain, 14.2 dB.
    for (const int program : { 0, 13 })
    {
        SCOPED_TRACE (program);
        P played (Layout::stereo), fresh (Layout::stereo);
        for (auto* p : { &played, &fresh })
        {
            p->setCurrentProgram (program);
            p->prepareToPlay (48000.0, 512);
        }
        runBlocks (played, qmtest::sine (24000, -6.0, 100.0), 2, 512);
        played.reset();
        const auto silence = runBlocks (played, std::vector<float> (96000, 0.0f), 2, 512);
        // Exactly zero for two seconds: a filter tail, however small, would fail here.
        EXPECT_EQ (qmtest::peak (silence[0]), 0.0);
        // The silent run has moved the processor on from its starting state, so it is reset again
        // before it is compared with the fresh instance.
        played.reset();
        const auto x = noiseBlock (24000, 4);
        // Both outputs are compared sample for sample with no tolerance, so reset has to restore
        // the same state that prepareToPlay gives.
        EXPECT_EQ (runBlocks (played, x, 2, 512)[0], runBlocks (fresh, x, 2, 512)[0]);
    }
}

// Power and the host's bypass, off and on again mid-tone: the detector ran on while off, so the
// makeup gain never plays unreduced, and the fade steps per sample at every block size.
TEST (WerrinProcessor, PowerAndBypassSwitchCleanlyOnATone)
{
    for (const int program : { 0, 13 })
        for (const bool viaPower : { true, false })
        {
            SCOPED_TRACE (juce::String (program) + (viaPower ? " power" : " bypass"));
            qmtest::expectCleanSwitchesOnATone (
                [program] {
                    auto p = std::make_unique<P> (Layout::stereo);
                    // The program is set as part of building the processor, so each instance made
                    // here starts from the same settings.
                    p->setCurrentProgram (program);
                    return p;
                },
                [viaPower] (juce::AudioProcessor& processor, bool on) {
                    // The cast holds because the function above builds nothing but this processor
                    // type.
                    auto& p = static_cast<P&> (processor);
                    // The two switches have opposite senses: "on" means power at 1 but bypass at
                    // 0.
                    if (viaPower)
                        setPlain (p, "power", on ? 1.0f : 0.0f);
                    else
                        p.getBypass().setValueNotifyingHost (on ? 0.0f : 1.0f);
                });
        }
}

// The mode lever changes the static curve mid-tone: the ballistics carry the reduction across.
TEST (WerrinProcessor, ModeSwitchIsCleanOnATone)
{
    // One program from each side of the lever: 0 is stored in Compress and 16 in Limit.
    for (const int program : { 0, 16 })
        qmtest::expectSteppedSwitchIsClean<P> ("mode", 0.0f, 1.0f, [program] (P& p) { p.setCurrentProgram (program); });
}

// Re-engaged on noise, the level never rises over the louder of dry and settled.
TEST (WerrinProcessor, ReengagingOnNoiseStartsFromTheRunningDetector)
{
    P p (Layout::stereo);
    // With 14.2 dB of makeup gain, a detector that started from rest would let the noise out far
    // above the 1.5 dB allowed below.
    p.setCurrentProgram (13);
    p.prepareToPlay (48000.0, 512);
    const auto x = qmtest::noise (48000 * 4, 17, -12.0);
    const auto settled = runBlocks (p, x, 2, 512)[0];
    setPlain (p, "power", 0.0f);
    // The whole four seconds run with the power off, so the fade is long over and the detector has
    // settled on the noise before it is switched on again.
    runBlocks (p, x, 2, 512);
    setPlain (p, "power", 1.0f);
    const auto out = runBlocks (p, x, 2, 512)[0];
    // The first two seconds of the settled run are left out of its level, which keeps the attack
    // at the start from raising the reference.
    const double reference = std::max (qmtest::rms (settled, 96000, settled.size()), qmtest::rms (x, 0, x.size()));
    // Windows of 10 ms, moved on by 2.5 ms, cover the first second after the switch. A short burst
    // therefore fills a window instead of being averaged away over the whole run.
    for (size_t i = 0; i + 480 <= 48000; i += 120)
        ASSERT_LT (qmtest::gainToDb (qmtest::rms (out, i, i + 480) / reference), 1.5) << i;
}

TEST (WerrinProcessor, ProcessBlockIsRealtimeSafe)
{
    // Each function turns a step number into a parameter value: peak climbs by 10, mode flips, hum
    // goes round its three choices, and power is off at step 7 alone, so switching off and back on
    // is covered as well.
    qmtest::expectProcessBlockRealtimeSafe<P> ({ { "peak", [] (int b) { return 10.0f * (float) b; } },
                                                { "mode", [] (int b) { return (float) (b % 2); } },
                                                { "hum", [] (int b) { return (float) (b % 3); } },
                                                { "power", [] (int b) { return b == 7 ? 0.0f : 1.0f; } } });
}
} // namespace
