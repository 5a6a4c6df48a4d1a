// The processor: identity, latency per rate, buffers of other channel counts, bypass, link,
// programs from other threads, presets (factory, files, edited tolerances) and host state.
#include "effects/parrindel/ParrindelAudioProcessor.h"
#include "tests/parrindel/LimiterTestHelpers.h"
#include "tests/support/ProcessorCases.h"
#include "tests/support/StateBlocks.h"
#include "tests/support/SwitchChecks.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Reads a parameter in its own unit. NaN goes in as the last argument: should it come back,
// EXPECT_EQ and EXPECT_NEAR fail against any expected number, so it cannot pass for a real value.
float plain (ParrindelAudioProcessor& p, const juce::String& id) { return qmfx::plainValue (p.getParameters(), id, std::nanf ("")); }

// Packs the XML into JUCE's binary form, header included, so that a crafted state takes the same
// route as a block handed back by a host.
void restore (ParrindelAudioProcessor& p, const juce::XmlElement& root)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (root, block);
    p.setStateInformation (block.getData(), (int) block.getSize());
}

juce::AudioBuffer<float> noiseBuffer (int channels, int n, unsigned seed, double rmsDb)
{
    juce::AudioBuffer<float> b (channels, n);
    for (int c = 0; c < channels; ++c)
    {
        // Each channel has its own seed, so seed 5 gives channels seeded 5 and 6, and a test
        // comparing channels can notice a mix-up.
        const auto x = parrindeltest::noise ((size_t) n, seed + (unsigned) c, rmsDb);
        std::copy (x.begin(), x.end(), b.getWritePointer (c));
    }
    return b;
}

TEST (ParrindelProcessor, IdentityLatencyAndTail)
{
    ParrindelAudioProcessor stereo (qmfx::ChannelLayout::stereo), mono (qmfx::ChannelLayout::mono);
    EXPECT_EQ (stereo.getName(), "QM Parrindel Limiter Stereo");
    EXPECT_EQ (mono.getName(), "QM Parrindel Limiter Mono");
    EXPECT_EQ (stereo.getLatencySamples(), 64);
    // No prepare has run yet, so this pins the tail a new processor reports: 64 samples at 48 kHz,
    // about 1.33 ms.
    EXPECT_DOUBLE_EQ (stereo.getTailLengthSeconds(), 64.0 / 48000.0);
    EXPECT_EQ (stereo.getNumPrograms(), 16);
    EXPECT_EQ (stereo.getCurrentPresetName(), "Default");
    EXPECT_FALSE (stereo.isEdited());
    EXPECT_FALSE (stereo.acceptsMidi());
    EXPECT_NE (stereo.getBypassParameter(), nullptr);
    EXPECT_EQ (stereo.getBypassParameter()->getName (64), "Bypass");

    // The delay in samples doubles with the rate band, so 64 at 48 kHz and 256 at 192 kHz both
    // last about 1.33 ms. 120 and 144 kHz lie between the usual rates and fix where the steps
    // fall. 48 kHz comes last to show that the latency also goes back down after a high rate.
    for (const auto& [rate, latency] : { std::pair { 44100.0, 64 }, { 96000.0, 128 }, { 120000.0, 128 }, { 144000.0, 256 },
                                         { 192000.0, 256 }, { 48000.0, 64 } })
    {
        stereo.prepareToPlay (rate, 512);
        EXPECT_EQ (stereo.getLatencySamples(), latency) << rate;
        EXPECT_DOUBLE_EQ (stereo.getTailLengthSeconds(), latency / rate);
    }

    using Set = juce::AudioChannelSet;
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (Set::stereo());
    l.outputBuses.add (Set::stereo());
    EXPECT_TRUE (stereo.isBusesLayoutSupported (l));
    EXPECT_FALSE (mono.isBusesLayoutSupported (l));
    // Just the input changes here; the output stays stereo, so this is a mono-to-stereo layout.
    l.inputBuses.getReference (0) = Set::mono();
    EXPECT_FALSE (stereo.isBusesLayoutSupported (l));
}

// A one-channel buffer into the stereo build, before any prepare too: limited as the first of two
// channels (the mend: the feed buffer is sized at construction, so nothing loops forever).
TEST (ParrindelProcessor, OneChannelBufferInTheStereoBuild)
{
    for (const bool prepared : { false, true })
    {
        ParrindelAudioProcessor p (qmfx::ChannelLayout::stereo);
        p.setPlainValue ("threshold", -12.0f);
        p.setPlainValue ("ceiling", -1.0f);
        if (prepared)
            p.prepareToPlay (48000, 100);
        // 19200 samples are 192 times the 100 announced to prepareToPlay, so the processor has to
        // cope with a block far longer than promised.
        auto buffer = noiseBuffer (1, 19200, 1u, -10.0);
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        // After the ceiling's 20 ms glide from its construction value.
        EXPECT_LE (buffer.getMagnitude (0, 9600, 9600), parrindeltest::dbToGain (-1.0) + 1e-5);
        // Silence would satisfy the upper bound alone, so the peak must also come within 1 dB of
        // the ceiling.
        EXPECT_GT (buffer.getMagnitude (0, 9600, 9600), parrindeltest::dbToGain (-2.0));
        // The buffer had no second channel, so that channel's input meter must still be at its
        // floor.
        EXPECT_EQ (p.getLimiter().takeInputPeakDb (1), parrindel::dsp::Limiter::silentDb);
    }
}

TEST (ParrindelProcessor, StereoBufferIntoTheMonoBuildClearsTheSecondChannel)
{
    ParrindelAudioProcessor p (qmfx::ChannelLayout::mono);
    p.setPlainValue ("threshold", -12.0f);
    p.prepareToPlay (96000, 256);
    // Both channels start with noise, so the zero found in the second one at the end must come
    // from clearing.
    auto buffer = noiseBuffer (2, 256, 3u, -6.0);
    juce::MidiBuffer midi;
    {
        // The guard's scope holds just the two process calls, because building the noise buffer
        // above allocates memory.
        qmtest::RealtimeGuard guard;
        p.processBlock (buffer, midi);
        p.processBlockBypassed (buffer, midi);
        EXPECT_EQ (guard.hits(), 0);
    }
    EXPECT_EQ (buffer.getMagnitude (1, 0, 256), 0.0f);
    // The delay at 96 kHz is 128 samples, so a block of 256 is long enough for the first channel's
    // signal to appear.
    EXPECT_GT (buffer.getMagnitude (0, 0, 256), 0.0f);
}

// The host bypass runs the limiter with bypassed set (the mend: no delay of its own): the output is
// the input L samples late, bit-exact after the 10 ms fade; the first L samples after a prepare
// carry nothing but the fading limiter's shaped dither (a few 24-bit steps).
TEST (ParrindelProcessor, HostBypassIsTheDelayedInput)
{
    ParrindelAudioProcessor p;
    p.setPlainValue ("threshold", -20.0f);
    p.prepareToPlay (48000, 512);
    p.reset();
    auto in = noiseBuffer (2, 4096, 5u, -3.0);
    // Processing works in place, so the untouched input is kept for the comparison below.
    auto buffer = in;
    juce::MidiBuffer midi;
    for (int start = 0; start < 4096; start += 512)
    {
        // This buffer refers to the samples of the larger one from start onwards and copies
        // nothing, so the results land in buffer.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, 512);
        p.processBlockBypassed (block, midi);
    }
    // 64 is the latency at 48 kHz. The bound of 2^-20 is eight steps of 2^-23, the 24-bit step for
    // a full scale of 1.
    for (int i = 0; i < 64; ++i)
        ASSERT_LE (std::abs (buffer.getSample (0, i)), std::ldexp (1.0f, -20));
    // 480 samples are the 10 ms fade at 48 kHz. From there on equality is exact, so a gain or
    // rounding left in the path would fail.
    for (int i = 480; i < 4096; ++i)
        ASSERT_EQ (buffer.getSample (1, i), in.getSample (1, i - 64)) << i;
}

// The bypass parameter makes power false: a 10 ms crossfade to the delayed dry signal, which then
// passes without quantization.
TEST (ParrindelProcessor, BypassParameterCrossfadesToTheDelayedDry)
{
    ParrindelAudioProcessor p;
    p.setPlainValue ("threshold", -20.0f);
    // Index 4 is 16 bits. Float noise does not fit a 16-bit grid, so the exact comparison below
    // would fail if the dry signal were still quantized.
    p.setPlainValue ("quantize", 4.0f);
    p.prepareToPlay (48000, 512);
    EXPECT_TRUE (p.makeSnapshot().power);
    // Bypass shows up twice in the snapshot: power turns false and bypassed turns true, although
    // the power parameter itself was not written.
    p.getBypass().setValueNotifyingHost (1.0f);
    EXPECT_FALSE (p.makeSnapshot().power);
    EXPECT_TRUE (p.makeSnapshot().bypassed);
    auto in = noiseBuffer (2, 2048, 8u, -3.0);
    auto buffer = in;
    juce::MidiBuffer midi;
    // All 2048 samples go in as one block, four times the prepared size, with the fade inside its
    // first 480 samples.
    p.processBlock (buffer, midi);
    for (int i = 480; i < 2048; ++i)
        ASSERT_EQ (buffer.getSample (0, i), in.getSample (0, i - 64)) << i;
}

// A transport stop empties both lookahead lines, the gain's window and smoother and the word-length
// reduction's histories: nothing of the phrase before it comes out after it, at every rate.
TEST (ParrindelProcessor, ResetLeavesNothingOfTheAudioBefore)
{
    // These rates cover the three lookahead lengths of 64, 128 and 256 samples.
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        qmtest::expectResetLeavesNothingOfThePhrase<ParrindelAudioProcessor> (
            [] (ParrindelAudioProcessor& p) { p.setPlainValue ("threshold", -12.0f); }, rate);
        // The second setup takes the manual release and 16-bit output, with dither off so that no
        // dither noise is mixed into what comes out.
        qmtest::expectResetLeavesNothingOfThePhrase<ParrindelAudioProcessor> (
            [] (ParrindelAudioProcessor& p) {
                p.setPlainValue ("threshold", -20.0f);
                p.setPlainValue ("auto_release", 0.0f);
                p.setPlainValue ("quantize", 4.0f);
                p.setPlainValue ("dither", 0.0f);
            },
            rate);
    }
}

TEST (ParrindelProcessor, PowerAndBypassSwitchCleanlyOnATone)
{
    qmtest::expectPowerAndBypassSwitchCleanly<ParrindelAudioProcessor> ([] (ParrindelAudioProcessor& p) { p.setPlainValue ("threshold", -12.0f); });
}

// Word length, dither and noise shaping change the output stage mid-tone without a click.
TEST (ParrindelProcessor, OutputStageSwitchesAreCleanOnATone)
{
    const std::function<void (ParrindelAudioProcessor&)> limit = [] (ParrindelAudioProcessor& p) { p.setPlainValue ("threshold", -12.0f); };
    // Values are choice indices: 0 to 4 goes from 24 to 16 bits, and the noise shaping below goes
    // from None to Ultra.
    qmtest::expectSteppedSwitchIsClean<ParrindelAudioProcessor> ("quantize", 0.0f, 4.0f, limit);
    qmtest::expectSteppedSwitchIsClean<ParrindelAudioProcessor> ("dither", 0.0f, 2.0f, limit);
    qmtest::expectSteppedSwitchIsClean<ParrindelAudioProcessor> ("noise_shaping", 0.0f, 3.0f, limit);
    // Auto release changes how the gain recovers, not the output stage, and has to pass the same
    // check.
    qmtest::expectSteppedSwitchIsClean<ParrindelAudioProcessor> ("auto_release", 1.0f, 0.0f, limit);
}

// Power off or the host's bypass: once faded, the meter shows no reduction although the gain runs on.
TEST (ParrindelProcessor, ABypassedLimiterShowsNoReduction)
{
    for (const bool viaPower : { true, false })
    {
        ParrindelAudioProcessor p;
        p.setPlainValue ("threshold", -12.0f);
        p.prepareToPlay (48000.0, 512);
        const auto loud = qmtest::sine (24000, 0.0, 1000.0);
        qmtest::runOnEveryChannel (p, loud, 512);
        // The meter must show clear reduction first, or the zero expected at the end would prove
        // nothing.
        EXPECT_GT (p.getLimiter().takeGainReductionDb(), 6.0f);
        if (viaPower)
            p.setPlainValue ("power", 0.0f);
        else
            p.getBypass().setValueNotifyingHost (1.0f);
        // 2048 samples are about 43 ms, well past the 10 ms fade.
        qmtest::runOnEveryChannel (p, std::vector<float> (loud.begin(), loud.begin() + 2048), 512);
        // This reading is thrown away: it covers the fade, when part of the reduction may still
        // show. The next one then covers fully bypassed audio alone.
        p.getLimiter().takeGainReductionDb();
        qmtest::runOnEveryChannel (p, loud, 512);
        EXPECT_EQ (p.getLimiter().takeGainReductionDb(), 0.0f) << (viaPower ? "power" : "bypass");
    }
}

TEST (ParrindelProcessor, SnapshotRoundsChoices)
{
    ParrindelAudioProcessor p;
    p.setPlainValue ("quantize", 3.0f);
    p.setPlainValue ("dither", 2.0f);
    p.setPlainValue ("noise_shaping", 0.0f);
    p.setPlainValue ("release", 250.0f);
    p.setPlainValue ("auto_release", 0.0f);
    const auto s = p.makeSnapshot();
    // The snapshot holds the choice index, not a number of bits. Parameter values travel as
    // floats, so each must land on its whole index.
    EXPECT_EQ (s.wordLength, 3);
    EXPECT_EQ (s.dither, 2);
    EXPECT_EQ (s.noiseShaping, 0);
    // Release passes through a normalised float on a logarithmic range, so it comes back close to
    // 250 and not necessarily equal.
    EXPECT_NEAR (s.release, 250.0, 1e-3);
    EXPECT_FALSE (s.autoRelease);
}

// One row: the link switch, the starting pair, which level is moved and to what value, and the
// pair expected afterwards.
struct LinkCase
{
    bool link;
    float threshold, ceiling;
    bool isCeiling;
    float asked;
    float expectedThreshold, expectedCeiling;
};

TEST (ParrindelProcessor, LinkedLevels)
{
    // Linked levels move by the same amount. Asking the ceiling for 2 stops it at 0, a move of 1
    // dB, which takes the threshold from -3 to -2. If the partner hits its limit first, the whole
    // move is shortened: the threshold going from -5 to -2 would put the ceiling at 2, so both
    // rise by 1 dB, to -4 and 0. Unlinked, the partner stays put.
    const LinkCase cases[] = {
        { true, -3.0f, -1.0f, true, 2.0f, -2.0f, 0.0f },     { true, -3.0f, -1.0f, false, -40.0f, -30.0f, -28.0f },
        { true, -10.0f, -1.0f, false, -12.0f, -12.0f, -3.0f }, { true, -5.0f, -1.0f, false, -2.0f, -4.0f, 0.0f },
        { false, -5.0f, -1.0f, false, -2.0f, -2.0f, -1.0f },   { false, -5.0f, -1.0f, true, -9.0f, -5.0f, -9.0f },
        { true, -20.0f, -25.0f, true, -29.0f, -24.0f, -29.0f },
    };
    for (const auto& c : cases)
    {
        ParrindelAudioProcessor p;
        // With link already on, the two plain writes below must still set the starting pair as
        // given; moving the pair together is the work of setLinkedLevel.
        p.setPlainValue ("link", c.link ? 1.0f : 0.0f);
        p.setPlainValue ("threshold", c.threshold);
        p.setPlainValue ("ceiling", c.ceiling);
        p.setLinkedLevel (c.isCeiling, c.asked);
        EXPECT_NEAR (plain (p, "threshold"), c.expectedThreshold, 1e-4f) << c.asked;
        EXPECT_NEAR (plain (p, "ceiling"), c.expectedCeiling, 1e-4f) << c.asked;
    }
}

TEST (ParrindelProcessor, ProgramsFromOtherThreadsWaitForTheTimer)
{
    ParrindelAudioProcessor p;
    // There are 16 programs, numbered from 0, so 20 is out of range and the selection stays where
    // it was.
    p.setCurrentProgram (20);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    // A pending program is applied by the timer, or by a state save on the saving thread.
    qmtest::expectProgramFromAnotherThread (
        p, { 3, "Master - Modern Loud" }, { 9, "Drum Bus - Smash" },
        [&p] {
            EXPECT_NEAR (plain (p, "threshold"), -6.2f, 1e-4f);
            EXPECT_NEAR (plain (p, "ceiling"), -1.0f, 1e-4f);
        },
        [&p] { EXPECT_NEAR (plain (p, "threshold"), -10.3f, 1e-4f); }, [&p] { EXPECT_EQ (plain (p, "threshold"), 0.0f); });
}

TEST (ParrindelProcessor, FactoryPresetsAndEditedTolerances)
{
    ParrindelAudioProcessor p;
    EXPECT_EQ (p.getProgramName (15), "Clip Guard - Fast");
    // One past the last program gives an empty name.
    EXPECT_EQ (p.getProgramName (16), "");
    p.setCurrentProgram (4); // "Master - Hot"
    EXPECT_EQ (p.getCurrentPresetName(), "Master - Hot");
    EXPECT_FALSE (p.isEdited());

    // Taken after the program was chosen, so the edits that follow must leave the count alone: it
    // follows preset changes, not parameter changes.
    const int before = p.getPresetChangeCount();
    // These five parameters are not part of a preset, so changing them does not mark it as edited.
    p.setPlainValue ("dither", 0.0f);
    p.setPlainValue ("noise_shaping", 3.0f);
    p.setPlainValue ("link", 1.0f);
    p.setPlainValue ("power", 0.0f);
    p.setPlainValue ("quantize", 4.0f);
    EXPECT_FALSE (p.isEdited());
    // Around the preset's 100 ms, a difference of 0.4 ms still counts as unchanged and 1 ms does
    // not.
    p.setPlainValue ("release", 100.4f);
    EXPECT_FALSE (p.isEdited());
    p.setPlainValue ("release", 101.0f);
    EXPECT_TRUE (p.isEdited());
    // Release goes back first, so that the threshold alone accounts for the edited flag checked
    // next.
    p.setPlainValue ("release", 100.0f);
    p.setPlainValue ("threshold", -7.9f);
    EXPECT_TRUE (p.isEdited());
    EXPECT_EQ (p.getPresetChangeCount(), before);
    // Presets never touch the five settings outside the record.
    p.setCurrentProgram (0);
    EXPECT_EQ (plain (p, "quantize"), 4.0f);
    EXPECT_EQ (plain (p, "power"), 0.0f);

    // Counted afresh because choosing program 0 above was itself a preset change. Index 16 is one
    // past the end and must alter neither count nor selection.
    const int changes = p.getPresetChangeCount();
    p.selectFactoryPreset (16);
    EXPECT_EQ (p.getPresetChangeCount(), changes);
    EXPECT_EQ (p.getCurrentFactoryIndex(), 0);
}

TEST (ParrindelProcessor, UserPresetFiles)
{
    // Starts from an empty preset folder, and the same call at the end removes the files, so
    // neither earlier nor later tests see them.
    qmtest::clearConfigHome();
    ParrindelAudioProcessor p;
    p.setPlainValue ("threshold", -7.5f);
    p.setPlainValue ("ceiling", -0.5f);
    p.setPlainValue ("release", 42.0f);
    p.setPlainValue ("auto_release", 0.0f);
    const auto xml = qmtest::expectUserPresetSaved (p, parrindel::presetStore(), "My Loud", "My Loud", "ParrindelPreset",
                                                    "version,name,threshold,ceiling,release,autoRelease");
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (parrindel::presetStore().userPresetFolder().getChildFile ("My Loud.xml").existsAsFile());
    EXPECT_EQ (xml->getStringAttribute ("version"), "1");
    EXPECT_EQ (xml->getStringAttribute ("autoRelease"), "Off");
    EXPECT_NEAR (xml->getDoubleAttribute ("release"), 42.0, 1e-4);

    // Another program overwrites the saved values, so the load below has to bring them back from
    // the file.
    p.setCurrentProgram (2);
    ASSERT_TRUE (p.loadUserPreset ("My Loud"));
    EXPECT_NEAR (plain (p, "threshold"), -7.5f, 1e-4f);
    EXPECT_EQ (plain (p, "auto_release"), 0.0f);
    EXPECT_FALSE (p.isEdited());

    // Crafted files: release 5000 loads as 1000, threshold 6 as 0, "on" (lower case) as off, a
    // missing autoRelease as on.
    const auto folder = parrindel::presetStore().userPresetFolder();
    folder.getChildFile ("Odd.xml").replaceWithText (
        "<ParrindelPreset version=\"1\" name=\"Odd\" threshold=\"6\" ceiling=\"-40\" release=\"5000\" autoRelease=\"on\"/>");
    ASSERT_TRUE (p.loadUserPreset ("Odd"));
    EXPECT_EQ (plain (p, "threshold"), 0.0f);
    EXPECT_EQ (plain (p, "ceiling"), -30.0f);
    EXPECT_EQ (plain (p, "release"), 1000.0f);
    EXPECT_EQ (plain (p, "auto_release"), 0.0f);
    folder.getChildFile ("Bare.xml").replaceWithText ("<ParrindelPreset version=\"1\" name=\"Bare\"/>");
    ASSERT_TRUE (p.loadUserPreset ("Bare"));
    // A file with no values at all still loads: auto release comes out on and release at 1 ms.
    EXPECT_EQ (plain (p, "auto_release"), 1.0f);
    EXPECT_NEAR (plain (p, "release"), 1.0f, 1e-5f);

    // Foreign and broken files change nothing.
    folder.getChildFile ("Foreign.xml").replaceWithText ("<TavrikPreset threshold=\"-9\"/>");
    folder.getChildFile ("Broken.xml").replaceWithText ("not a preset");
    // The three loads below fail in different ways: a foreign root tag, text that is not XML, and
    // no file. Each must return false and leave count and name as "Bare" set them.
    const int count = p.getPresetChangeCount();
    EXPECT_FALSE (p.loadUserPreset ("Foreign"));
    EXPECT_FALSE (p.loadUserPreset ("Broken"));
    EXPECT_FALSE (p.loadUserPreset ("Missing"));
    EXPECT_EQ (p.getPresetChangeCount(), count);
    EXPECT_EQ (p.getCurrentPresetName(), "Bare");

    // A name made only of forbidden characters is refused.
    EXPECT_FALSE (p.saveUserPreset ("///"));
    EXPECT_EQ (p.getCurrentPresetName(), "Bare");

    parrindel::PresetValues v;
    EXPECT_TRUE (parrindel::loadPresetFile ("My Loud", v));
    EXPECT_NEAR (v.release, 42.0f, 1e-4f);
    // A failed load must leave v as it was, so a caller keeps its earlier values; the 42 below is
    // still from "My Loud".
    EXPECT_FALSE (parrindel::loadPresetFile ("Missing", v));
    EXPECT_NEAR (v.release, 42.0f, 1e-4f);

    p.clearUserPreset();
    EXPECT_EQ (p.getCurrentPresetName(), "Untitled");
    EXPECT_FALSE (p.isUserPresetActive());
    qmtest::clearConfigHome();
}

TEST (ParrindelProcessor, StateRoundTrip)
{
    // The changes on top of program 12 cover both kinds of parameter: ceiling belongs to the
    // preset record, quantize and link do not.
    const auto state = qmtest::expectStateRoundTrip<ParrindelAudioProcessor> (
        12, "Voice Over - Broadcast", { { "quantize", 4.0f }, { "link", 1.0f }, { "ceiling", -2.0f } }, "ParrindelState");
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("version"), "1");
    EXPECT_EQ (state->getStringAttribute ("bypass"), "1");
}

TEST (ParrindelProcessor, CraftedStates)
{
    ParrindelAudioProcessor p;
    // Returns an owning pointer. In the calls below that temporary lives until the full statement
    // ends, so the element passed by reference stays valid throughout restore.
    const auto parse = [] (const char* text) { return juce::XmlDocument::parse (juce::String (text)); };

    // program 99 selects 15 without applying it; uiScale 3 stores 2; no "Loaded": not edited.
    restore (p, *parse ("<ParrindelState version=\"1\" program=\"99\" uiScale=\"3\">"
                        "<PARAMETERS><PARAM id=\"threshold\" value=\"-9\"/></PARAMETERS></ParrindelState>"));
    EXPECT_EQ (p.getCurrentProgram(), 15);
    EXPECT_EQ (p.getCurrentPresetName(), "Clip Guard - Fast");
    // -9 comes from the PARAMETERS element; the values of program 15 must not be laid over it.
    EXPECT_NEAR (plain (p, "threshold"), -9.0f, 1e-4f);
    EXPECT_FLOAT_EQ (p.getEditorScale().scale.load(), 2.0f);
    EXPECT_FALSE (p.isEdited());

    // Another product's state, or a damaged block, changes nothing.
    const int count = p.getPresetChangeCount();
    restore (p, *parse ("<TavrikState program=\"2\"/>"));
    // Starts like a block from copyXmlToBinary, with JUCE's marker and a length, but the XML
    // breaks off inside its root tag, so the failure comes after the header has been accepted.
    const char junk[] = "VC2!\x10\0\0\0<ParrindelStat";
    // sizeof counts past the zero bytes in the header, where a string length would stop at the
    // first of them.
    p.setStateInformation (junk, sizeof (junk));
    p.setStateInformation (nullptr, 0);
    EXPECT_EQ (p.getCurrentProgram(), 15);
    EXPECT_EQ (p.getPresetChangeCount(), count);
}

// Processing through the processor at every rate and odd block sizes: finite, within the ceiling.
TEST (ParrindelProcessor, BlocksAtEveryRate)
{
    // One processor serves all the rates, so each prepare has to replace the buffers and state of
    // the rate before it.
    ParrindelAudioProcessor p;
    p.setPlainValue ("threshold", -15.0f);
    p.setPlainValue ("ceiling", -0.3f);
    for (const double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        p.prepareToPlay (rate, 4096);
        juce::MidiBuffer midi;
        // The blocks form one stream with no reset between them. The first four add up to 23
        // samples, less than even the shortest lookahead of 64, so the delay lines fill across
        // several calls.
        for (const int n : { 1, 2, 3, 17, 64, 511, 4096 })
        {
            auto b = noiseBuffer (2, n, (unsigned) n, -6.0);
            p.processBlock (b, midi);
            // A comparison with NaN is false and an infinity exceeds the bound, so ASSERT_LE
            // checks for finite output as well.
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    ASSERT_LE (std::abs (b.getSample (c, i)), parrindeltest::dbToGain (-0.3)) << rate << " " << n;
        }
    }
}
} // namespace
