// The de-esser's processor: identity and latency of both builds, parameters and their texts,
// programs, the hidden Q, preset files, the host state, and audio through the processor (the
// same delay on every path at every rate, one-channel buffers, block sizes).
#include "effects/yolvet/Presets.h"
#include "effects/yolvet/YolvetAudioProcessor.h"
#include "tests/support/ProcessorCases.h"
#include "tests/support/ProcessorChecks.h"
#include "tests/support/RealtimeGuard.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
using Layout = qmfx::ChannelLayout;
using P = YolvetAudioProcessor;
using qmtest::noiseBlock;
using qmtest::runBlocks;

float plain (P& p, const char* id) { return qmtest::plain (p, id); }
void setPlain (P& p, const char* id, float v) { qmtest::setPlain (p, id, v); }

// Runs the same checks on both builds. The expected latencies keep the lookahead constant in time
// as the rate doubles: 64 samples at 48 kHz, 128 at 96 kHz and 256 at 192 kHz are each 1.33 ms,
// while 44.1 kHz shares the 64 samples of 48 kHz.
TEST (YolvetProcessor, IdentityBusesAndLatencyByRate)
{
    for (const auto layout : { Layout::stereo, Layout::mono })
    {
        P p (layout);
        const bool mono = layout == Layout::mono;
        EXPECT_EQ (p.getName(), mono ? "QM Yolvet De-Esser Mono" : "QM Yolvet De-Esser Stereo");
        EXPECT_EQ (p.getChannelMode(), mono ? 1 : 2);
        EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
        EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
        EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
        EXPECT_FALSE (p.acceptsMidi());
        EXPECT_EQ (p.getNumPrograms(), 16);
        EXPECT_EQ (p.getProgramName (15), "Mix Bus - Air Control");
        // Valid programs are 0 to 15, so index 16 is one past the end and has to give an empty
        // name, not a read beyond the table.
        EXPECT_EQ (p.getProgramName (16), "");
        EXPECT_EQ (p.getLatencySamples(), 64); // from construction, before any prepare
        for (const auto& [rate, latency] : { std::pair { 44100.0, 64 }, { 48000.0, 64 }, { 96000.0, 128 }, { 192000.0, 256 } })
        {
            p.prepareToPlay (rate, 256);
            EXPECT_EQ (p.getLatencySamples(), latency) << rate;
        }
        juce::AudioProcessor::BusesLayout stereoLayout, monoLayout;
        stereoLayout.inputBuses.add (juce::AudioChannelSet::stereo());
        stereoLayout.outputBuses.add (juce::AudioChannelSet::stereo());
        monoLayout.inputBuses.add (juce::AudioChannelSet::mono());
        monoLayout.outputBuses.add (juce::AudioChannelSet::mono());
        // Each build accepts just its own width, in and out: the stereo build refuses a mono
        // layout and the mono build refuses a stereo one.
        EXPECT_EQ (p.checkBusesLayoutSupported (stereoLayout), ! mono);
        EXPECT_EQ (p.checkBusesLayoutSupported (monoLayout), mono);
    }
}

TEST (YolvetProcessor, ParametersAndTheirTexts)
{
    P p (Layout::stereo);
    qmtest::expectParameterRanges (p, qmtest::tableRangeRows (yolvet::parameterTable, { "5506 Hz", "High Pass", "Split", "-40.0 dB",
                                                                                     "-16.0 dB", "Off", "On" }));
    auto& range = qmtest::param (p, "range");
    // The text has one decimal, so -0.04 rounds to zero and must lose its minus sign, while -0.06
    // rounds to -0.1 and keeps it.
    EXPECT_EQ (range.getText (range.convertTo0to1 (-0.04f), 64), "0.0 dB");
    EXPECT_EQ (range.getText (range.convertTo0to1 (-0.06f), 64), "-0.1 dB");
    // The frequency range is logarithmic from 2000 to 16000 Hz. Its midpoint is the geometric
    // mean, sqrt (2000 * 16000) = 5657 Hz, and 5506 Hz lies at ln (5506 / 2000) / ln (8) = 0.487.
    EXPECT_NEAR (yolvet::freqRange.convertTo0to1 (5506.0f), 0.4870f, 1e-4f);
    EXPECT_NEAR (yolvet::freqRange.convertFrom0to1 (0.5f), 5657.0f, 1.0f);

    // Small bare frequencies are read as kilohertz: "6" becomes 6000 Hz, and "1" becomes 1000 Hz
    // and is then clamped to 2000 Hz. Threshold and range take an unsigned number as a cut, so
    // "100" is read as -100 and clamped to -80 dB. The escaped bytes are the Unicode minus sign.
    // The unknown words "x" and "maybe" must show the same text as the row before them, so the
    // order of the rows matters.
    qmtest::expectTypedTextsShown (p,
                                   { { "frequency", "5.5k", "5500 Hz" },     { "frequency", "7500", "7500 Hz" },
                                     { "frequency", "5.5 kHz", "5500 Hz" },  { "frequency", "6", "6000 Hz" },
                                     { "frequency", "1", "2000 Hz" },        { "frequency", "99999", "16000 Hz" },
                                     { "frequency", "20 kHz", "16000 Hz" },  { "frequency", "5.5", "5500 Hz" },
                                     { "threshold", "12", "-12.0 dB" },      { "threshold", "-12", "-12.0 dB" },
                                     { "threshold", "100", "-80.0 dB" },     { "threshold", "0", "0.0 dB" },
                                     { "threshold", "\xe2\x88\x92" "7.25", "-7.3 dB" }, { "range", "60", "-48.0 dB" },
                                     { "filter", "Band-Pass", "Band Pass" }, { "filter", "hp", "High Pass" },
                                     { "filter", "band_pass", "Band Pass" }, { "filter", "high", "High Pass" },
                                     { "filter", "BP", "Band Pass" },        { "filter", "shelf", "High Pass" },
                                     { "filter", "1", "Band Pass" },         { "filter", "x", "Band Pass" },
                                     { "mode", "wide", "Wideband" },         { "mode", "split", "Split" },
                                     { "mode", "full band", "Wideband" },    { "mode", "band", "Split" },
                                     { "mode", "broadband", "Wideband" },    { "mode", "multiband", "Split" },
                                     { "listen", "sidechain", "On" },        { "listen", "audio", "Off" },
                                     { "listen", "sc", "On" },               { "listen", "normal", "Off" },
                                     { "listen", "yes", "On" },              { "listen", "maybe", "On" },
                                     { "power", "off", "Off" },              { "power", "on", "On" } },
                                   { "frequency", "threshold", "range", "filter", "mode", "listen", "power" });
}

// Walks through the factory programs on one processor, so a value left over from the program
// before would show up in the comparison with the next record. The Q has no parameter of its own
// and is therefore checked through its getter.
TEST (YolvetProcessor, ProgramsSetTheValuesAndTheHiddenQ)
{
    P p (Layout::stereo);
    EXPECT_FLOAT_EQ (p.getFilterQ(), 0.6f);
    for (int i = 0; i < yolvet::numFactoryPresets; ++i)
    {
        const auto& preset = yolvet::factoryPresets[(size_t) i];
        p.setCurrentProgram (i);
        EXPECT_EQ (p.getCurrentPresetName(), preset.name);
        EXPECT_TRUE (yolvet::isSamePreset (p.currentPresetValues(), preset.record)) << preset.name;
        EXPECT_FLOAT_EQ (p.getFilterQ(), i == 0 ? 0.6f : 0.42f) << preset.name;
        EXPECT_FALSE (p.isEdited()) << preset.name;
    }
    // Listen and power are no part of a preset.
    setPlain (p, "listen", 1.0f);
    setPlain (p, "power", 0.0f);
    // Loading a program while listen is on and power is off must leave both as they are, and
    // neither may count as an edit.
    p.setCurrentProgram (3);
    EXPECT_FLOAT_EQ (plain (p, "listen"), 1.0f);
    EXPECT_FLOAT_EQ (plain (p, "power"), 0.0f);
    EXPECT_FALSE (p.isEdited());

    // The counter is read before two attempts to load program 16, one through the host's call and
    // one through the editor's. Both must be ignored completely: the current program stays 3 and
    // no preset change is announced.
    const int count = p.getPresetChangeCount();
    p.setCurrentProgram (16);
    EXPECT_EQ (p.getCurrentProgram(), 3);
    p.selectFactoryPreset (16);
    EXPECT_EQ (p.getCurrentProgram(), 3);
    EXPECT_EQ (p.getPresetChangeCount(), count);

    qmtest::expectEditedTolerances (p, 0,
                                    { { "frequency", 0.4f, false }, { "frequency", 1.0f, true }, { "threshold", 0.04f, false },
                                      { "threshold", 0.1f, true }, { "range", 0.1f, true }, { "filter", 1.0f, true }, { "mode", 1.0f, true } },
                                    true);
    // Returns to the program whose Q is 0.6, the value the next edits are measured from. A
    // difference of 0.0009 still counts as unchanged and 0.002 as an edit, so the tolerance lies
    // between them.
    p.setCurrentProgram (0);
    p.setFilterQ (0.6009f);
    EXPECT_FALSE (p.isEdited());
    p.setFilterQ (0.602f);
    EXPECT_TRUE (p.isEdited());
    // The setter clamps to 0.1 .. 0.75, which keeps an out-of-range Q from reaching the filter
    // design.
    p.setFilterQ (2.0f);
    EXPECT_FLOAT_EQ (p.getFilterQ(), 0.75f);
    p.setFilterQ (0.05f);
    EXPECT_FLOAT_EQ (p.getFilterQ(), 0.1f);
}

TEST (YolvetProcessor, ProgramsFromAHostThreadLandByTheTimerOrTheStateSave)
{
    // A program chosen off the message thread takes effect in two steps: its index is visible at
    // once, but its values wait until the message thread picks them up. Joining the thread first
    // makes the index check free of a race, and pumping the message loop then lets the pending
    // load happen.
    P p (Layout::stereo);
    std::thread host ([&p] { p.setCurrentProgram (6); });
    host.join();
    EXPECT_EQ (p.getCurrentProgram(), 6);
    ASSERT_TRUE (qmtest::pumpUntil ([&] { return p.getCurrentPresetName() == "Female Vocal - Full Band"; }));
    EXPECT_FLOAT_EQ (plain (p, "mode"), 1.0f);
    EXPECT_FLOAT_EQ (p.getFilterQ(), 0.42f);

    // The second way for a pending program to land: saving the state has to apply it first, or the
    // host would store the new index with the old values. No message loop is pumped here, so the
    // save alone must do it.
    P q (Layout::mono);
    std::thread other ([&q] { q.setCurrentProgram (11); });
    other.join();
    const auto state = qmtest::stateXml (q); // before any timer tick
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("presetName"), "Live - PA Vocal");
    EXPECT_FLOAT_EQ ((float) state->getDoubleAttribute ("q"), 0.42f);
    // Read from the processor and not from the XML: the save must have set the parameters too, not
    // just written the program's values into the state.
    EXPECT_FLOAT_EQ (plain (q, "threshold"), -6.0f);
}

TEST (YolvetProcessor, UserPresetFiles)
{
    // Preset files live in the configuration folder, so it is emptied before and after the test.
    // Otherwise files from another test could change what is found here, or these could leak into
    // a later one.
    qmtest::clearConfigHome();
    P p (Layout::stereo);
    p.setCurrentProgram (2);
    // The typed name holds characters that are not legal in file names; the preset has to be
    // stored without them. The attribute list is compared in order, so adding or moving an
    // attribute in the format changes this test as well.
    const auto xml = qmtest::expectUserPresetSaved (p, yolvet::presetStore(), "Male: Focus?", "Male Focus", "YolvetPreset",
                                                    "version,name,frequency,filter,mode,threshold,range,q");
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("version"), "1");
    // Choices are stored by their text and not by index, so renaming a choice would make existing
    // files fall back to the default.
    EXPECT_EQ (xml->getStringAttribute ("filter"), "Band Pass");
    EXPECT_EQ (xml->getStringAttribute ("mode"), "Split");
    // Exact equality is intended: the text written for Q must have enough digits to give back the
    // same float.
    EXPECT_EQ ((float) xml->getDoubleAttribute ("q"), 0.42f);

    struct Row
    {
        const char* attributes;
        const char* id; // null: the hidden Q
        float expected;
    };
    // What the loader makes of odd values. Numbers are clamped to their range and frequencies
    // rounded to whole hertz, so 5505.6 becomes 5506. Choice texts must match in case: "band pass"
    // is unknown and gives index 0. A missing Q and a threshold that is not a number both fall
    // back to the default.
    const Row rows[] = {
        { "frequency=\"20000\"", "frequency", 16000.0f }, { "frequency=\"5505.6\"", "frequency", 5506.0f },
        { "threshold=\"6\"", "threshold", 0.0f },         { "range=\"-60\"", "range", -48.0f },
        { "filter=\"Band Pass\"", "filter", 1.0f },       { "filter=\"band pass\"", "filter", 0.0f },
        { "mode=\"Wideband\"", "mode", 1.0f },            { "mode=\"wideband\"", "mode", 0.0f },
        { "frequency=\"7000\"", nullptr, 0.6f },          { "q=\"2\"", nullptr, 0.75f },
        { "q=\"0.05\"", nullptr, 0.1f },                  { "threshold=\"nan\"", "threshold", -40.0f },
    };
    for (const auto& row : rows)
    {
        // Starts each row from a program with a Q of 0.42. A file without a Q must then give 0.6,
        // which shows that the loader falls back to the default and does not keep the value that
        // was there.
        p.setCurrentProgram (5);
        // Writes the file by hand, since saving through the processor could not produce these
        // out-of-range or misspelt values.
        yolvet::presetStore().fileForName ("row").replaceWithText (juce::String ("<YolvetPreset ") + row.attributes + "/>");
        ASSERT_TRUE (p.loadUserPreset ("row"));
        if (row.id != nullptr)
            EXPECT_NEAR (plain (p, row.id), row.expected, 1e-4f) << row.attributes;
        else
            EXPECT_FLOAT_EQ (p.getFilterQ(), row.expected) << row.attributes;
        EXPECT_EQ (p.getCurrentPresetName(), "row");
        EXPECT_TRUE (p.isUserPresetActive());
        // The corrected values are the ones the edit check compares with. A file asking for 20000
        // Hz therefore loads as an unedited 16000 Hz.
        EXPECT_FALSE (p.isEdited());
    }

    // Taken before a series of loads and saves that must all fail: a wrong root tag, a missing
    // file, an empty name and a name of nothing but slashes. None of them may announce a preset
    // change.
    const int count = p.getPresetChangeCount();
    yolvet::presetStore().fileForName ("other").replaceWithText ("<OtherPreset frequency=\"3000\"/>");
    EXPECT_FALSE (p.loadUserPreset ("other"));
    EXPECT_FALSE (p.loadUserPreset ("missing"));
    EXPECT_FALSE (p.saveUserPreset (""));
    EXPECT_FALSE (p.saveUserPreset ("///"));
    EXPECT_EQ (p.getPresetChangeCount(), count);
    qmtest::clearConfigHome();
}

// Saves a state that differs from its program in several ways, restores it into a fresh processor,
// and then feeds in incomplete or out-of-range states to pin the fallback rules.
TEST (YolvetProcessor, StateRoundTripAndRestoreRules)
{
    P a (Layout::stereo);
    a.setCurrentProgram (9);
    // Moves the threshold away from the value of program 9, so the state holds both an edited
    // value and, under Loaded, the values the preset came with. The restored processor needs both
    // to know that it is edited.
    setPlain (a, "threshold", -20.0f);
    setPlain (a, "listen", 1.0f);
    a.getEditorScale().scale.store (1.25f);
    a.getBypass().setValueNotifyingHost (1.0f);
    const auto state = qmtest::stateXml (a);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getTagName(), "YolvetState");
    EXPECT_EQ (qmtest::attributeNames (*state), "version,program,presetName,userPreset,uiScale,bypass,q");
    ASSERT_NE (state->getChildByName ("Loaded"), nullptr);
    EXPECT_EQ (qmtest::attributeNames (*state->getChildByName ("Loaded")), "frequency,filter,mode,threshold,range,q");
    EXPECT_EQ (state->getChildElement (1)->getTagName(), "PARAMETERS");

    P b (Layout::stereo);
    qmtest::restoreState (b, *state);
    EXPECT_EQ (b.getCurrentProgram(), 9);
    EXPECT_EQ (b.getCurrentPresetName(), "Close Mic - Whisper");
    EXPECT_FLOAT_EQ (plain (b, "threshold"), -20.0f);
    EXPECT_FLOAT_EQ (plain (b, "listen"), 1.0f);
    EXPECT_FLOAT_EQ (b.getFilterQ(), 0.42f);
    EXPECT_TRUE (b.isEdited());
    EXPECT_TRUE (b.getBypass().get());
    EXPECT_FLOAT_EQ (b.getEditorScale().scale.load(), 1.25f);

    const char* params = "<PARAMETERS><PARAM id=\"threshold\" value=\"-30\"/></PARAMETERS>";
    // The program index is clamped to 0 .. 15 (40 gives 15, -3 gives 0) and the editor scale to
    // 0.5 .. 2. A stored preset name wins over the factory name of its index. The first row takes
    // a raw pointer from a temporary string, which lives until this whole call ends; moving the
    // rows into a variable would leave that pointer dangling.
    qmtest::expectRestoreRows<P> ({
        { (juce::String ("<YolvetState program=\"40\">") + params + "</YolvetState>").toRawUTF8(), 15, 0.0f, "Mix Bus - Air Control", false },
        { "<YolvetState program=\"-3\" uiScale=\"7\"/>", 0, 2.0f, "Default", false },
        { "<YolvetState program=\"4\" presetName=\"Mine\" uiScale=\"0.2\"><Loaded frequency=\"3000\"/></YolvetState>", 4, 0.5f, "Mine", true },
    });

    // An empty text stands for a state without the attribute, which the ternary below leaves out.
    for (const auto& [q, expected] : { std::pair { "2", 0.75f }, { "0.05", 0.1f }, { "", 0.6f } })
    {
        P c (Layout::mono);
        // A Q unlike the expected results, so a restore that left the old value in place would
        // fail each row, above all the one where Q is missing.
        c.setFilterQ (0.3f);
        const auto xml = juce::parseXML (juce::String ("<YolvetState ") + (*q != 0 ? juce::String ("q=\"") + q + "\"" : juce::String()) + "/>");
        qmtest::restoreState (c, *xml);
        EXPECT_FLOAT_EQ (c.getFilterQ(), expected) << q;
        // Without a Loaded element the restored Q becomes the reference itself, so even 0.75 is
        // not taken for an edit.
        EXPECT_FALSE (c.isEdited());
    }
    qmtest::expectBadStateBlocksIgnored<P> ("threshold", -22.0f, "SabrenneState");
}

// Processed (no cut), bypassed, power off and host-bypassed: the input delayed by the reported
// latency, at every rate.
TEST (YolvetProcessor, EveryPathCarriesTheReportedDelay)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        enum Path { processed, bypassed, powerOff, hostBypassed };
        for (const auto path : { processed, bypassed, powerOff, hostBypassed })
        {
            P p (Layout::stereo);
            p.prepareToPlay (rate, 512);
            const int L = p.getLatencySamples();
            // Wideband with a range of 0 dB multiplies the delayed input by exactly 1, which makes
            // a bit-exact comparison possible. Split would not do, because its two bands add up to
            // an allpass and shift the phase even without any cut.
            setPlain (p, "mode", 1.0f);
            setPlain (p, "range", 0.0f);
            if (path == bypassed)
                p.getBypass().setValueNotifyingHost (1.0f);
            if (path == powerOff)
                setPlain (p, "power", 0.0f);
            // Resetting after the parameters are set lets the bypass parameter and the power
            // switch hold from the first sample, with no fade from the earlier setting. The
            // comparison below relies on this, as it allows those paths no settling time.
            p.reset();
            // 4096 samples are exactly eight blocks of 512. A length that is no multiple of the
            // block would make the copy loop read past the end.
            const auto x = noiseBlock (4096, 11);
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            std::vector<float> out;
            for (size_t start = 0; start < x.size(); start += 512)
            {
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (0, i, x[start + (size_t) i]), buffer.setSample (1, i, -x[start + (size_t) i]);
                if (path == hostBypassed)
                    p.processBlockBypassed (buffer, midi);
                else
                    p.processBlock (buffer, midi);
                for (int i = 0; i < 512; ++i)
                    out.push_back (buffer.getSample (0, i));
            }
            // Host bypass begins with the first bypassed block and not at the reset, so its 10 ms
            // crossfade is still running when the audio starts. The check skips it: 481 samples at
            // 48 kHz, and 1921 at 192 kHz, which still leaves more than half of the signal to
            // compare.
            const int settled = path == hostBypassed ? (int) (0.01 * rate) + 1 : 0;
            for (size_t i = (size_t) std::max (L, settled); i < x.size(); ++i)
                ASSERT_EQ (out[i], x[i - (size_t) L]) << rate << " path " << path << " at " << i;
            if (settled == 0) // the lines start silent
            {
                for (int i = 0; i < L; ++i)
                    ASSERT_EQ (out[(size_t) i], 0.0f);
            }
        }
    }
}

// Host bypass runs the engine with power cleared: no stale samples on return, and the lines keep
// running, so switching back is a 10 ms crossfade of the same delayed signal.
TEST (YolvetProcessor, HostBypassAndBackIsSeamless)
{
    P p (Layout::mono);
    p.prepareToPlay (48000.0, 480);
    // With these two settings the processed signal is the plain delayed input, so both ends of
    // each crossfade carry the same samples.
    setPlain (p, "mode", 1.0f);
    setPlain (p, "range", 0.0f);
    p.reset();
    const auto x = noiseBlock (480 * 12, 4);
    juce::AudioBuffer<float> buffer (1, 480);
    juce::MidiBuffer midi;
    std::vector<float> out;
    // Blocks 0 to 3 are processed, 4 to 7 host-bypassed and 8 to 11 processed again. The switches
    // fall at samples 1920 and 3840, and a block of 480 is as long as the 10 ms crossfade.
    for (int block = 0; block < 12; ++block)
    {
        for (int i = 0; i < 480; ++i)
            buffer.setSample (0, i, x[(size_t) (block * 480 + i)]);
        if (block >= 4 && block < 8)
            p.processBlockBypassed (buffer, midi);
        else
            p.processBlock (buffer, midi);
        for (int i = 0; i < 480; ++i)
            out.push_back (buffer.getSample (0, i));
    }
    // Compares straight through both switches, fades included. Had the delay lines stood still
    // during the bypass, the samples from 3840 on would come from the time before it.
    for (size_t i = 64; i < out.size(); ++i)
        ASSERT_EQ (out[i], x[i - 64]) << i;
}

TEST (YolvetProcessor, OneChannelBuffersAndBlockSizes)
{
    qmtest::expectStereoBuildFedMonoEqualsStereoWithSilentRight<P>();
    qmtest::expectBlockSizesAndRatesAgree<P> ({ 44100.0, 96000.0, 192000.0 });
}

// A stereo build given one channel still de-esses it, against a band average halved by the
// silent second channel.
TEST (YolvetProcessor, StereoBuildFedOneChannelStillCuts)
{
    P p (Layout::stereo);
    p.prepareToPlay (48000.0, 512);
    std::vector<float> x (48000);
    // An amplitude of 0.1 is -20 dBFS, and averaging with a silent channel halves it to 0.05,
    // which is -26 dBFS. One second is long enough for the slow release of the band power to
    // settle before the reduction is read.
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = (float) (0.1 * std::sin (2.0 * 3.14159265358979 * 10000.0 * (double) i / 48000.0));
    runBlocks (p, x, 1, 512);
    // The mean band is 6 dB lower: the 10 kHz tone at -20 dBFS is cut like one at -26 dBFS.
    EXPECT_NEAR (p.getEngine().currentReduction.load(), 10.0f, 1.5f);
}

TEST (YolvetProcessor, ProcessBlockIsRealtimeSafe)
{
    // Each function maps the block number to a parameter value. Mode flips with each block and
    // filter with every second one, so any four consecutive blocks go through all four
    // combinations. The frequency moves too, which brings filter redesigns into the guarded
    // callback, and listen is on for block 9 alone.
    qmtest::expectProcessBlockRealtimeSafe<P> ({ { "frequency", [] (int b) { return 2000.0f + 900.0f * (float) b; } },
                                                { "mode", [] (int b) { return (float) (b % 2); } },
                                                { "filter", [] (int b) { return (float) ((b / 2) % 2); } },
                                                { "listen", [] (int b) { return b == 9 ? 1.0f : 0.0f; } } });
}
// A host's transport stop (reset) leaves nothing of the audio before it in the lookahead; while
// bypassed (host bypass or the bypass parameter) the meters show no reduction, though the same
// signal is cut by 10 dB and more when processed.
TEST (YolvetProcessor, AResetLeavesNoOldAudioAndABypassedProcessorShowsNoReduction)
{
    enum Path { processed, bypassParameter, hostBypassed };
    for (const auto path : { processed, bypassParameter, hostBypassed })
    {
        P p (Layout::stereo);
        p.prepareToPlay (48000.0, 512);
        setPlain (p, "threshold", -40.0f);
        if (path == bypassParameter)
            p.getBypass().setValueNotifyingHost (1.0f);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        juce::Random random (9);
        auto& engine = p.getEngine();
        // The offset continues the block count of the earlier run, which keeps the phase of the 7
        // kHz sine unbroken. A jump between the two runs would be a click of its own.
        const auto runLoud = [&] (int blocks, int offset)
        {
            for (int block = 0; block < blocks; ++block)
            {
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 512; ++i)
                        buffer.setSample (c, i, 0.5f * std::sin (2.0f * 3.14159265f * 7000.0f * (float) ((block + offset) * 512 + i) / 48000.0f)
                                                   + 0.2f * (random.nextFloat() - 0.5f));
                if (path == hostBypassed)
                    p.processBlockBypassed (buffer, midi);
                else
                    p.processBlock (buffer, midi);
            }
        };
        runLoud (20, 0);
        // Empties the peak meter after the first 20 blocks, about 213 ms. The fade into host
        // bypass and the first attack are over by then, so the later reading covers the steady
        // state alone.
        engine.peakReduction.take();
        runLoud (20, 20);
        if (path == processed)
        {
            EXPECT_GT (engine.peakReduction.peek(), 10.0f);
            EXPECT_GT (engine.currentReduction.load(), 10.0f);
        }
        else
        {
            // Exactly zero, not merely small: a bypassed processor must not report the cut its
            // detector would ask for.
            EXPECT_EQ (engine.peakReduction.peek(), 0.0f) << path;
            EXPECT_EQ (engine.currentReduction.load(), 0.0f) << path;
        }

        {
            // The guard has its own scope so that it watches the reset and nothing else. A host
            // may call reset from the audio thread, so it must pass the same check as the audio
            // callback.
            qmtest::RealtimeGuard guard;
            p.reset();
            EXPECT_EQ (guard.hits(), 0);
        }
        // The lookahead is 64 samples at this rate, so leftover audio would appear in the first of
        // these blocks, and a filter or fade still ringing in the later ones. Normal processing is
        // used for all three paths, which also covers coming back from host bypass.
        for (int block = 0; block < 4; ++block)
        {
            // Processing works in place, so the buffer is cleared again before each block to keep
            // the input silent.
            buffer.clear();
            p.processBlock (buffer, midi);
            EXPECT_EQ (buffer.getMagnitude (0, 0, 512), 0.0f) << path << ", block " << block;
            EXPECT_EQ (buffer.getMagnitude (1, 0, 512), 0.0f) << path << ", block " << block;
        }
    }
}

} // namespace
