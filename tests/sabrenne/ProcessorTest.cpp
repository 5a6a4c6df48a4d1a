// The flanger's processor: identity of the three builds, the rate-depth link, programs, preset
// files, the host state, and audio through the processor (bypass, one-channel buffers, tempo).
#include "effects/sabrenne/PresetFiles.h"
#include "effects/sabrenne/SabrenneAudioProcessor.h"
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
using P = SabrenneAudioProcessor;
using qmtest::noiseBlock;
using qmtest::runBlocks;

float plain (P& p, const char* id) { return qmtest::plain (p, id); }
void setPlain (P& p, const char* id, float v) { qmtest::setPlain (p, id, v); }

// Each build is constructed fresh and checked against its own row. The parameter count is the one
// identity value besides name and channels that differs: 17 for mono, 18 for the other two.
TEST (SabrenneProcessor, IdentityOfTheThreeBuilds)
{
    struct Row
    {
        Layout layout;
        const char* name;
        int inputs, outputs, parameters;
    };
    for (const auto& row : { Row { Layout::stereo, "QM Sabrenne Flanger Stereo", 2, 2, 18 },
                             Row { Layout::monoToStereo, "QM Sabrenne Flanger Mono-Stereo", 1, 2, 18 },
                             Row { Layout::mono, "QM Sabrenne Flanger Mono", 1, 1, 17 } })
    {
        P p (row.layout);
        EXPECT_EQ (p.getName(), row.name);
        EXPECT_EQ (p.getTotalNumInputChannels(), row.inputs);
        EXPECT_EQ (p.getTotalNumOutputChannels(), row.outputs);
        EXPECT_EQ (p.getParameters().processor.getParameters().size(), row.parameters);
        EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
        EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
        EXPECT_EQ (p.getTailLengthSeconds(), 0.5);
        EXPECT_EQ (p.getLatencySamples(), 0);
        EXPECT_EQ (p.getNumPrograms(), 18);
        EXPECT_EQ (p.getProgramName (8), "Flanger - Full Cancel");
        // Programs run from 0 to 17, so 18 is one past the end and has to give an empty name.
        EXPECT_EQ (p.getProgramName (18), "");
        EXPECT_EQ (p.getCurrentPresetName(), "Default");
        EXPECT_FALSE (p.isEdited());
        EXPECT_FALSE (p.acceptsMidi());
        // Each build is offered all three channel pairs and may accept only its own. A stereo
        // processor, for example, must refuse one input with two outputs.
        for (const auto other : { Layout::stereo, Layout::monoToStereo, Layout::mono })
        {
            juce::AudioProcessor::BusesLayout l;
            l.inputBuses.add (qmfx::channelSetOf (qmfx::numInputChannels (other)));
            l.outputBuses.add (qmfx::channelSetOf (qmfx::numOutputChannels (other)));
            EXPECT_EQ (p.checkBusesLayoutSupported (l), other == row.layout) << row.name;
        }
        // With nothing loaded, the engine's stereo setting starts at 0 in every build, the mono
        // one included.
        EXPECT_EQ (p.makeEngineSettings().stereo, 0.0);
    }
}

TEST (SabrenneProcessor, LinkKeepsRateTimesDepth)
{
    P p (Layout::stereo);
    setPlain (p, "link", 1.0f);
    p.updateLink(); // armed: 0.2 x 100
    // The expectation starts from the stored float. 0.2f widened to double is slightly above 0.2,
    // so a literal 20.0 would fail this double comparison.
    EXPECT_DOUBLE_EQ (p.getLinkProduct(), (double) plain (p, "rate") * 100.0);

    // The product stays 20 while one side moves: rate 0.4 gives depth 20 / 0.4 = 50, and depth 25
    // then gives rate 20 / 25 = 0.8. Each move needs its own updateLink call, because the call
    // finds out which side moved since the last one.
    setPlain (p, "rate", 0.4f);
    p.updateLink();
    EXPECT_FLOAT_EQ (plain (p, "depth"), 50.0f);
    setPlain (p, "depth", 25.0f);
    p.updateLink();
    EXPECT_NEAR (plain (p, "rate"), 0.8f, 1e-6f);
    // Both moving at once: nothing follows.
    setPlain (p, "depth", 60.0f);
    // Both values change before the next updateLink, so neither can be called the leader. The pair
    // now multiplies to 60, but the stored product stays at 20, which the loop below relies on.
    setPlain (p, "rate", 1.0f);
    p.updateLink();
    EXPECT_FLOAT_EQ (plain (p, "depth"), 60.0f);
    // Repeated moves follow the stored product, never drift.
    for (const float rate : { 0.3f, 0.7f, 0.4f })
    {
        // With product 20 the depths become about 66.7, 28.6 and finally 50. Had the double move
        // above replaced the product with 60, rate 0.4 could not bring depth back to 50.
        setPlain (p, "rate", rate);
        p.updateLink();
    }
    EXPECT_FLOAT_EQ (plain (p, "depth"), 50.0f);

    // Depth 0 when switched on: product 0, no coupling until link goes off and on again.
    setPlain (p, "link", 0.0f);
    // This call lets the link be seen as off. Without it, off and on would both fall between two
    // updates and the product would not be taken again.
    p.updateLink();
    setPlain (p, "depth", 0.0f);
    setPlain (p, "link", 1.0f);
    p.updateLink();
    // A product of 0 must neither pull the rate to 0 nor lift the depth, so both values stay
    // exactly as they were set.
    setPlain (p, "rate", 2.0f);
    p.updateLink();
    EXPECT_FLOAT_EQ (plain (p, "depth"), 0.0f);
    EXPECT_FLOAT_EQ (plain (p, "rate"), 2.0f);
}

TEST (SabrenneProcessor, ProgramsFromTheMessageThreadAtOnceFromOthersByTheTimer)
{
    P p (Layout::stereo);
    // The test body runs on the message thread, so name and values can be read straight after the
    // call, with no pumping.
    p.setCurrentProgram (13);
    EXPECT_EQ (p.getCurrentPresetName(), "Chorus - Vibrato Wet");
    EXPECT_FLOAT_EQ (plain (p, "mix"), 100.0f);
    EXPECT_FLOAT_EQ (plain (p, "rate"), 5.0f);

    // From another thread only the program index changes at once. The name and the parameter
    // values follow when the message loop runs, which is why the index is checked before pumping
    // and the rest after it. The join makes sure the call has finished before anything is read.
    std::thread host ([&p] { p.setCurrentProgram (17); });
    host.join();
    EXPECT_EQ (p.getCurrentProgram(), 17);
    // This is an assertion because the value checks below mean nothing until the preset has been
    // applied.
    ASSERT_TRUE (qmtest::pumpUntil ([&] { return p.getCurrentPresetName() == "Phaser - Deep Resonant"; }));
    EXPECT_FLOAT_EQ (plain (p, "feedback"), 85.0f);
    EXPECT_FLOAT_EQ (plain (p, "loop_invert"), 1.0f);
    EXPECT_FLOAT_EQ (plain (p, "stereo"), 90.0f);

    // 17 is the last valid index. An index outside the range leaves the current program alone and
    // is not clamped.
    p.setCurrentProgram (18); // ignored
    EXPECT_EQ (p.getCurrentProgram(), 17);
}

TEST (SabrenneProcessor, PresetsApplyEveryValueAndTheEditedTest)
{
    P stereo (Layout::stereo), mono (Layout::mono);
    for (int i = 0; i < sabrenne::numFactoryPresets; ++i)
    {
        const auto& preset = sabrenne::factoryPresets[(size_t) i];
        // One processor walks through all the programs, so a value that a preset failed to write
        // would remain from the one before and show up in the comparison.
        stereo.setCurrentProgram (i);
        const auto v = stereo.currentPresetValues();
        EXPECT_TRUE (sabrenne::isSamePreset (v, preset.settings, true)) << preset.name;
        EXPECT_FALSE (stereo.isEdited()) << preset.name;
        // Power is not one of the values a preset holds, so it has to stay on through every load.
        EXPECT_FLOAT_EQ (plain (stereo, "power"), 1.0f);
    }

    // Half a display step is no edit, a step is (raw values, as automation may leave them).
    qmtest::expectEditedTolerances (stereo, 0,
                                    { { "rate", 0.002f, false }, { "rate", 0.005f, true }, { "mix", 0.4f, false }, { "mix", 1.0f, true },
                                      { "delay", 0.04f, false }, { "delay", 0.1f, true }, { "stereo", 1.0f, true }, { "gain", 0.1f, true },
                                      { "tape", 1.0f, true } },
                                    true);

    // The mono build ignores stereo in the test, but keeps the loaded preset's value in its record.
    mono.setCurrentProgram (7);
    // Program 7 is used because its stereo value is 180. With a preset whose value is 0, a record
    // that dropped the setting would look the same.
    EXPECT_FLOAT_EQ (mono.currentPresetValues().stereo, 180.0f);
    EXPECT_FALSE (mono.isEdited());
}

TEST (SabrenneProcessor, UserPresetFilesWriteAndRead)
{
    // User presets are real files, so the folder is cleared before the test and again at its end.
    // Files left by another run could otherwise change the result, and these could disturb later
    // tests.
    qmtest::clearConfigHome();
    P p (Layout::stereo);
    // Sync leaves its default so that the saved file has to show the word for the other choice.
    setPlain (p, "sync", 1.0f);
    // The characters that do not belong in a file name are dropped, so "My: Sweep?" is stored as
    // "My Sweep". The long string fixes the attribute names and their order in the file.
    const auto xml = qmtest::expectUserPresetSaved (p, sabrenne::presetStore(), "My: Sweep?", "My Sweep", "SabrennePreset",
                                                    "version,name,mix,wetInvert,feedback,loopInvert,filterOn,filterType,filterFreq,delay,tape,"
                                                    "rate,sync,depth,link,waveform,hold,gain,stereo");
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("version"), "1");
    EXPECT_EQ (xml->getStringAttribute ("mix"), "50.0");
    // Values are written as the stored float widened to double, without rounding. 50 is exact and
    // reads "50.0", while 2.2f shows its full binary value.
    EXPECT_EQ (xml->getStringAttribute ("delay"), "2.200000047683716");
    EXPECT_EQ (xml->getStringAttribute ("sync"), "Auto");
    EXPECT_EQ (xml->getStringAttribute ("filterType"), "High Pass");
    EXPECT_EQ (xml->getStringAttribute ("wetInvert"), "0");

    // A file with "mix" alone sets everything else to its default; words by their first letters.
    struct Row
    {
        const char* attributes;
        const char* id;
        float expected;
    };
    // Numbers out of range are clamped (delay 99 becomes 50), numbers between steps are snapped
    // (rate 0.0074 becomes 0.005, gain -0.04 becomes 0), and something that is not a number gives
    // the default, here 50 for mix. Words ignore case.
    const Row rows[] = {
        { "mix=\"30\"", "mix", 30.0f },           { "mix=\"30\"", "sync", 0.0f },         { "mix=\"30\"", "delay", 2.2f },
        { "sync=\"auto\"", "sync", 1.0f },        { "sync=\"Auto\"", "sync", 1.0f },      { "filterType=\"low\"", "filter_type", 1.0f },
        { "filterType=\"hp\"", "filter_type", 0.0f }, { "waveform=\"TRI\"", "waveform", 1.0f }, { "hold=\"yes\"", "hold", 1.0f },
        { "rate=\"0.0074\"", "rate", 0.005f },    { "delay=\"99\"", "delay", 50.0f },     { "mix=\"nan\"", "mix", 50.0f },
        { "gain=\"-0.04\"", "gain", 0.0f },
    };
    for (const auto& row : rows)
    {
        // Sync and delay are moved off their defaults before every load. The rows expecting sync 0
        // and delay 2.2 from a file with only a mix value would otherwise pass even if the load
        // skipped missing attributes.
        setPlain (p, "sync", 1.0f);
        setPlain (p, "delay", 10.0f);
        const auto name = juce::String ("row");
        sabrenne::presetStore().fileForName (name).getParentDirectory().createDirectory();
        // Every row overwrites the same file, so each load has to read the disk again and may not
        // reuse what it read under that name before.
        sabrenne::presetStore().fileForName (name).replaceWithText (juce::String ("<SabrennePreset ") + row.attributes + "/>");
        ASSERT_TRUE (p.loadUserPreset (name));
        EXPECT_NEAR (plain (p, row.id), row.expected, 1e-5f) << row.attributes;
        // The values after clamping and snapping become the reference for the edited test. If the
        // file's own numbers were used, a delay of 99 held at 50 would count as an edit at once.
        EXPECT_FALSE (p.isEdited());
    }

    // None of the three failures below may count as a preset change: a root tag of another kind, a
    // file that does not exist, and a name made only of slashes, which leaves nothing to name a
    // file with.
    const int count = p.getPresetChangeCount();
    sabrenne::presetStore().fileForName ("other").replaceWithText ("<OtherPreset mix=\"10\"/>");
    EXPECT_FALSE (p.loadUserPreset ("other"));
    EXPECT_FALSE (p.loadUserPreset ("missing"));
    EXPECT_FALSE (p.saveUserPreset ("///"));
    EXPECT_EQ (p.getPresetChangeCount(), count);
    qmtest::clearConfigHome();
}

TEST (SabrenneProcessor, StateRoundTripKeepsTheLinkProduct)
{
    P a (Layout::monoToStereo);
    a.setCurrentProgram (4);
    setPlain (a, "link", 1.0f);
    // The product is taken here from program 4's own rate and depth, which multiply to 12. The
    // depth of 30 set next has no update of its own, so saving must work out 12 / 30 = 0.4 before
    // it writes the parameters.
    a.updateLink();
    setPlain (a, "depth", 30.0f); // the state's link update makes the rate follow: 0.4
    a.getEditorScale().scale.store (1.25f);
    const auto state = qmtest::stateXml (a);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getTagName(), "SabrenneState");
    // The attribute order is part of the expected format, so each position is compared and not
    // just the presence of the names.
    const juce::StringArray order { "version", "program", "presetName", "userPreset", "uiScale", "linkProduct" };
    ASSERT_EQ (state->getNumAttributes(), order.size());
    for (int i = 0; i < order.size(); ++i)
        EXPECT_EQ (state->getAttributeName (i), order[i]);
    // Loaded carries the values the preset had when it was loaded. The restored processor needs
    // them to tell that depth and rate have since been moved, and so to report itself as edited.
    EXPECT_EQ (state->getChildElement (0)->getTagName(), "Loaded");
    EXPECT_EQ (state->getChildElement (1)->getTagName(), "PARAMETERS");
    // The product travels as its own attribute. Working it out again from the float rate and depth
    // could give a slightly different number, and the link would wander with every save and load.
    const double product = state->getDoubleAttribute ("linkProduct");

    P b (Layout::monoToStereo);
    qmtest::restoreState (b, *state);
    EXPECT_EQ (b.getCurrentProgram(), 4);
    EXPECT_EQ (b.getCurrentPresetName(), "Chorus - Warm Wide");
    EXPECT_DOUBLE_EQ (b.getLinkProduct(), product);
    EXPECT_TRUE (b.isEdited());
    EXPECT_FLOAT_EQ (b.getEditorScale().scale.load(), 1.25f);
    EXPECT_NEAR (b.getParameters().getRawParameterValue ("rate")->load(), 0.4f, 1e-6f);
    // The second save runs the link update again. With the restored product it must find nothing
    // to move, so the parameter text comes out identical.
    const auto again = qmtest::stateXml (b);
    EXPECT_EQ (again->getChildByName ("PARAMETERS")->toString(), state->getChildByName ("PARAMETERS")->toString());
    EXPECT_DOUBLE_EQ (again->getDoubleAttribute ("linkProduct"), product);
}

TEST (SabrenneProcessor, StateRestoreRules)
{
    struct Row
    {
        const char* attributes;
        int program;
        float scale;
        const char* name;
    };
    // Program 40 is clamped to 17 and takes that program's name, since no name is given. Scales 3
    // and 0.1 are clamped to 2 and 0.5. A stored user preset name wins over the program's name,
    // and missing attributes give program 0 and scale 0.
    const Row rows[] = {
        { "program=\"40\" uiScale=\"3\"", 17, 2.0f, "Phaser - Deep Resonant" },
        { "program=\"2\" uiScale=\"0.1\" presetName=\"Mine\" userPreset=\"1\"", 2, 0.5f, "Mine" },
        { "", 0, 0.0f, "Default" },
    };
    // One processor takes all rows in turn. The last row, with no attributes, therefore also shows
    // that a restore clears the program, scale and name left by the row before.
    P p (Layout::stereo);
    for (const auto& row : rows)
    {
        // The switch arrives as 0.7 and must land on 1. Link is on but no product is given, so the
        // product has to be taken from the restored rate and depth.
        const auto xml = juce::parseXML (juce::String ("<SabrenneState version=\"1\" ") + row.attributes
                                         + "><PARAMETERS><PARAM id=\"tape\" value=\"0.7\"/><PARAM id=\"mix\" value=\"20\"/>"
                                           "<PARAM id=\"link\" value=\"1\"/></PARAMETERS></SabrenneState>");
        ASSERT_NE (xml, nullptr);
        // A restore counts as exactly one preset change, however many values it moves.
        const int count = p.getPresetChangeCount();
        qmtest::restoreState (p, *xml);
        EXPECT_EQ (p.getCurrentProgram(), row.program) << row.attributes;
        EXPECT_FLOAT_EQ (p.getEditorScale().scale.load(), row.scale) << row.attributes;
        EXPECT_EQ (p.getCurrentPresetName(), row.name);
        EXPECT_FLOAT_EQ (plain (p, "tape"), 1.0f);
        EXPECT_FLOAT_EQ (plain (p, "mix"), 20.0f);
        EXPECT_FALSE (p.isEdited()) << "no Loaded: the restored values are the loaded ones";
        EXPECT_DOUBLE_EQ (p.getLinkProduct(), (double) plain (p, "rate") * plain (p, "depth"));
        EXPECT_EQ (p.getPresetChangeCount(), count + 1);
    }

    qmtest::expectBadStateBlocksIgnored<P> ("mix", 20.0f, "FenwitchState");
}

/** Processes blocks through processBlockBypassed (or, for a reference, processBlock on the same
    input: the signal on channel 0, the others at 0.3). */
std::vector<std::vector<float>> runBypassed (P& p, const std::vector<float>& x, int channels, int block, bool bypassed = true)
{
    std::vector<std::vector<float>> out ((size_t) channels);
    juce::AudioBuffer<float> buffer (channels, block);
    juce::MidiBuffer midi;
    // The length of x must be a multiple of block, since the inner loop reads a full block from
    // every start. The callers use 4800 samples in blocks of 240.
    for (size_t start = 0; start < x.size(); start += (size_t) block)
    {
        // Processing is in place, so the buffer holds the last output and is filled again for each
        // block. The constant 0.3 on the second channel tells a kept second input apart from a
        // copy of the first.
        buffer.clear();
        for (int i = 0; i < block; ++i)
            for (int c = 0; c < channels; ++c)
                buffer.setSample (c, i, c == 0 ? x[start + (size_t) i] : 0.3f);
        if (bypassed)
            p.processBlockBypassed (buffer, midi);
        else
            p.processBlock (buffer, midi);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < block; ++i)
                out[(size_t) c].push_back (buffer.getSample (c, i));
    }
    return out;
}

TEST (SabrenneProcessor, BypassedBlocksFadeToTheInputOnEveryOutput)
{
    for (const auto layout : { Layout::stereo, Layout::monoToStereo, Layout::mono })
    {
        P p (layout);
        p.prepareToPlay (48000.0, 240);
        const auto x = noiseBlock (4800, 11);
        // The first pass fills the lines, so the bypass that follows has a real wet signal to fade
        // away from.
        runBlocks (p, x, p.getTotalNumOutputChannels(), 240);
        const auto out = runBypassed (p, x, p.getTotalNumOutputChannels(), 240);
        // The fade lasts 480 samples, 10 ms at 48 kHz, and the check starts two samples after it.
        // From there the output must equal the input exactly, not just closely.
        for (size_t i = 482; i < x.size(); ++i)
        {
            ASSERT_EQ (out[0][i], x[i]) << i;
            if (layout != Layout::mono)
            {
                // The mono-in build copies its input; the stereo build keeps its second input.
                ASSERT_EQ (out[1][i], layout == Layout::monoToStereo ? x[i] : 0.3f) << i;
            }
        }
        // Back from bypass the lines kept running: no stale wet signal, just the fade back in.
        // Once it has run (480 samples) every output is the one of a processor never bypassed.
        const int channels = p.getTotalNumOutputChannels();
        const auto back = runBlocks (p, x, channels, 240);
        P reference (layout);
        reference.prepareToPlay (48000.0, 240);
        runBlocks (reference, x, channels, 240);
        // The reference gets the same three passes, so its lines hold the same history. Its middle
        // pass also goes through runBypassed, because the second channel must carry the same 0.3
        // there.
        runBypassed (reference, x, channels, 240, false);
        const auto expected = runBlocks (reference, x, channels, 240);
        for (int c = 0; c < channels; ++c)
        {
            // During the fade back in the two processors rightly differ, so these samples are only
            // checked for being finite.
            for (size_t i = 0; i < 480; ++i)
                ASSERT_TRUE (std::isfinite (back[(size_t) c][i]));
            for (size_t i = 480; i < x.size(); ++i)
                ASSERT_EQ (back[(size_t) c][i], expected[(size_t) c][i]) << "channel " << c << ", sample " << i;
        }
    }
    qmtest::expectBypassFadesToDryAndResetJumps<P>();
}

TEST (SabrenneProcessor, OneChannelBuffersBeforePrepareAndOddBlocks)
{
    // Not prepared by the host: the scratch exists from construction, so this terminates.
    for (const auto layout : { Layout::stereo, Layout::monoToStereo })
    {
        P p (layout);
        // A buffer with one channel goes into builds with two outputs, in a single block of 3000
        // samples.
        const auto out = runBlocks (p, noiseBlock (3000, 2), 1, 3000);
        for (const auto v : out[0])
            ASSERT_TRUE (std::isfinite (v));
    }
    qmtest::expectStereoBuildFedMonoEqualsStereoWithSilentRight<P>();
    // Each function turns a block number into a value. The switches change at different intervals
    // (tape every block, waveform every three, filter every four), so the blocks meet many
    // combinations while rate and delay keep moving.
    qmtest::expectProcessBlockRealtimeSafe<P> ({ { "rate", [] (int block) { return 0.2f + 0.3f * (float) block; } },
                                                 { "delay", [] (int block) { return 1.0f + 2.0f * (float) block; } },
                                                 { "tape", [] (int block) { return (float) (block % 2); } },
                                                 { "filter_on", [] (int block) { return (float) (block / 4 % 2); } },
                                                 { "waveform", [] (int block) { return (float) (block / 3 % 2); } } });
    qmtest::expectBlockSizesAndRatesAgree<P> ({ 44100.0, 96000.0, 192000.0 });
}

// A play head with a fixed tempo. A tempo of 0 stands for a host that gives a position but no
// tempo, so the field is left unset instead of being set to 0.
struct FixedTempo : juce::AudioPlayHead
{
    explicit FixedTempo (double bpmIn) : bpm (bpmIn) {}
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        if (bpm > 0.0)
            info.setBpm (bpm);
        return info;
    }
    double bpm;
};

TEST (SabrenneProcessor, PlayHeadTempoDrivesSyncedRates)
{
    for (const double bpm : { 120.0, 0.0 })
    {
        P p (Layout::stereo);
        FixedTempo head (bpm);
        p.setPlayHead (&head);
        p.prepareToPlay (48000.0, 480);
        setPlain (p, "sync", 1.0f);
        setPlain (p, "rate", 0.25f);
        juce::AudioBuffer<float> buffer (2, 480);
        juce::MidiBuffer midi;
        {
            // The buffer and the MIDI buffer are created before the guard, so only what
            // processBlock does is counted. The count is read while the guard is still in force.
            qmtest::RealtimeGuard guard;
            for (int block = 0; block < 100; ++block)
            {
                buffer.clear();
                p.processBlock (buffer, midi);
            }
            EXPECT_EQ (guard.hits(), 0);
        }
        EXPECT_EQ (p.getEngine().tempo, bpm);
        // At 120 beats a minute, two a second, a synced rate of 0.25 becomes 0.5 Hz. With no tempo
        // the rate is taken as plain Hz.
        const double hz = bpm > 0.0 ? 0.5 : 0.25;
        // 100 blocks of 480 make 48000 samples. The first one has phase 0, so the last has moved
        // 47999 steps, which gives just under 0.5 or 0.25 of a cycle.
        EXPECT_NEAR (p.getEngine().getPhase(), std::fmod (47999.0 * hz / 48000.0, 1.0), 1e-9) << bpm;
        // The head is declared after the processor and so destroyed first. Clearing the pointer
        // keeps the processor from holding a dangling one.
        p.setPlayHead (nullptr);
    }
}
// A host's transport stop (reset) empties the lines without allocating: silence after it is
// silence, however long the loop would have rung.
TEST (SabrenneProcessor, AResetEmptiesTheLinesWithoutAllocating)
{
    for (const auto layout : { Layout::stereo, Layout::monoToStereo, Layout::mono })
    {
        P p (layout);
        p.prepareToPlay (48000.0, 480);
        // A delay of 50 ms with full feedback rings for a very long time, so anything left in the
        // lines would still be heard in the check.
        setPlain (p, "delay", 50.0f);
        setPlain (p, "feedback", 100.0f);
        const int channels = p.getTotalNumOutputChannels();
        runBlocks (p, noiseBlock (9600, 4), channels, 480);
        {
            qmtest::RealtimeGuard guard;
            p.reset();
            EXPECT_EQ (guard.hits(), 0);
        }
        // 9600 samples are 200 ms, four times the set delay, which gives leftovers anywhere in the
        // lines time to come out.
        const auto after = runBlocks (p, std::vector<float> (9600, 0.0f), channels, 480);
        for (size_t i = 0; i < after[0].size(); ++i)
        {
            ASSERT_EQ (after[0][i], 0.0f) << i;
            // Only the build with one input and two outputs gets here: the layout test leaves out
            // stereo and the channel count leaves out mono.
            if (layout != Layout::stereo && channels > 1)
            {
                ASSERT_EQ (after[1][i], 0.0f) << i;
            }
        }
    }
}

} // namespace
