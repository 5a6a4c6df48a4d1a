// The equalizer's processor: identity, programs, the stereo link, the automatic output gain,
// user preset files, host state, and the audio the host hears.
#include "effects/harvine/FactoryPresets.h"
#include "effects/harvine/HarvineAudioProcessor.h"
#include "effects/harvine/PresetFiles.h"
#include "tests/support/ProcessorCases.h"
#include "tests/support/StateBlocks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace harvine;
using namespace qmtest;
using P = HarvineAudioProcessor;
using Layout = qmfx::ChannelLayout;

// The returned pointer looks into one string per thread, which the next call on that thread
// overwrites. Use it at once and don't put two id() results into one call: both would read as the
// later id. Bands count from 0 here, so band 1 is the one whose ids begin with b2_ on the left and
// r2_ on the right.
const char* id (int band, int field, bool right = false)
{
    static thread_local juce::String text;
    text = bandParamId (band, field, right);
    return text.toRawUTF8();
}

} // namespace

TEST (HarvineProcessor, IdentityBusesLatencyAndTail)
{
    expectIdentityBusesLatencyAndTail<P> ({ "QM Harvine Equalizer Stereo", "QM Harvine Equalizer Mono", 16 });
    P p (Layout::stereo);
    EXPECT_TRUE (p.hasEditor());
    // The editor's default size follows from this scale; EditorOpensAtItsDefaultScale checks the
    // resulting 998 x 550.
    EXPECT_FLOAT_EQ (p.getEditorScale().defaultScale, 0.86f);
}

// A factory program holds one channel. The callback compares both sides with that same channel and
// expects the link on, so after a program the right side carries no offset from the left.
TEST (HarvineProcessor, ProgramsApplyTheirChannelToBothSidesLinked)
{
    P p (Layout::stereo);
    EXPECT_EQ (p.getCurrentPresetName(), "Default");
    EXPECT_FALSE (p.isEdited());
    expectProgramsApplyTheirRows (p, factoryPresets(), { { "analyzer", 1.0f }, { "power", 0.0f } },
                                  [] (P& q, const FactoryPreset& preset)
                                  {
                                      EXPECT_FLOAT_EQ (plain (q, "link"), 1.0f);
                                      for (bool right : { false, true })
                                          for (int b = 0; b < numBands; ++b)
                                          {
                                              const auto& band = preset.channel.bands[(size_t) b];
                                              EXPECT_EQ (plain (q, id (b, fieldOn, right)) > 0.5f, band.on) << b;
                                              // A type is stored as the position in the band's own
                                              // choice list, not as a filter kind, so it is
                                              // compared as a whole number with the preset's
                                              // index.
                                              EXPECT_EQ ((int) plain (q, id (b, fieldType, right)), band.type) << b;
                                              EXPECT_NEAR (plain (q, id (b, fieldFreq, right)), band.freq, 0.5f) << b;
                                              EXPECT_NEAR (plain (q, id (b, fieldGain, right)), band.gain, 1e-4f) << b;
                                          }
                                      // The right side's output is a parameter of its own and has
                                      // to receive the program's output as well.
                                      EXPECT_NEAR (plain (q, "right_out"), preset.channel.output, 1e-4f);
                                  });
}

TEST (HarvineProcessor, TelephoneProgram)
{
    P p (Layout::stereo);
    // The program is chosen by its place in the factory table and then confirmed by name. A
    // program inserted ahead of it shifts the number here and in the other tests that pick
    // programs by index.
    p.setCurrentProgram (4);
    EXPECT_EQ (p.getCurrentPresetName(), "Vocal - Telephone");
    for (bool right : { false, true })
    {
        EXPECT_EQ (param (p, id (5, fieldType, right)).getCurrentValueAsText(), "High Cut");
        EXPECT_FLOAT_EQ (plain (p, id (5, fieldFreq, right)), 3500.0f);
        EXPECT_FLOAT_EQ (plain (p, id (5, fieldQ, right)), 1.41f);
        // These count from 0, so they are the second, third and fifth bands. The sixth, checked
        // above, is the high cut at 3.5 kHz.
        for (int off : { 1, 2, 4 })
            EXPECT_EQ (plain (p, id (off, fieldOn, right)), 0.0f) << off;
    }
    EXPECT_FLOAT_EQ (plain (p, "output"), 1.5f);
    EXPECT_FLOAT_EQ (plain (p, "link"), 1.0f);
}

TEST (HarvineProcessor, ProgramFromAnotherThreadLandsAtTheTickOrTheSave)
{
    P p (Layout::stereo);
    // The two programs are told apart by the second band's frequency: 60 Hz for program 5 and 350
    // Hz for program 3. If they shared that value, a program that had not landed could pass as the
    // other.
    expectProgramFromAnotherThread (p, { 5, "Kick - Punch" }, { 3, "Vocal - Clean Up Mud" },
                                    [&p] { EXPECT_FLOAT_EQ (plain (p, "b2_freq"), 60.0f); },
                                    [&p] { EXPECT_FLOAT_EQ (plain (p, "b2_freq"), 350.0f); });
}

// The steps build on each other: offsets and values left by one block are the starting point of
// the next, so moving or removing a step changes the numbers expected below it. runTimer() stands
// for the tick at which the link compares the sides and writes the follower.
TEST (HarvineProcessor, LinkCarriesLeftMovesAndKeepsRightOffsets)
{
    P p (Layout::stereo);
    auto* link = p.getLink();
    ASSERT_NE (link, nullptr);
    EXPECT_TRUE (link->isEngaged());

    setPlain (p, "b3_gain", 2.0f);
    p.runTimer();
    EXPECT_FLOAT_EQ (plain (p, "r3_gain"), 2.0f);
    // A move on the right leaves the left alone and is learned as an offset: 5 - 2 = 3 dB. The
    // left's next move to -1 dB then puts the right at -1 + 3 = 2 dB.
    setPlain (p, "r3_gain", 5.0f);
    p.runTimer();
    EXPECT_FLOAT_EQ (plain (p, "b3_gain"), 2.0f);
    EXPECT_NEAR (link->getOffset (2, fieldGain), 3.0f, 1e-5f);
    setPlain (p, "b3_gain", -1.0f);
    p.runTimer();
    EXPECT_NEAR (plain (p, "r3_gain"), 2.0f, 1e-5f);

    // One octave up on the right; the left at 15 kHz puts the right at the top of the range.
    setPlain (p, "r4_freq", 5780.0f);
    // Frequency offsets are kept in octaves, not hertz. The left stands at 2890 Hz, and log2 (5780
    // / 2890) = 1.
    p.runTimer();
    EXPECT_NEAR (link->getOffset (3, fieldFreq), 1.0f, 1e-5f);
    // One octave above 15 kHz would be 30 kHz, so the right parameter stops at 21357 Hz. The
    // offset must survive that stop: relearned from the clamped pair it would be about 0.51
    // octave, and the 2000 Hz expected below would not come out.
    setPlain (p, "b4_freq", 15000.0f);
    p.runTimer();
    EXPECT_FLOAT_EQ (plain (p, "r4_freq"), 21357.0f);
    // The audio thread already plays it before the tick.
    setPlain (p, "b4_freq", 1000.0f);
    // No tick has run since the left moved, so the engine settings have to work out the right side
    // from the left and the offset: 1000 Hz times 2 is 2000 Hz.
    EXPECT_DOUBLE_EQ (p.makeEngineSettings().right[3].freq, 2000.0);

    // A right type change moves the left type.
    setPlain (p, "r5_type", 1.0f);
    p.runTimer();
    EXPECT_FLOAT_EQ (plain (p, "b5_type"), 1.0f);

    // The editor's left edit takes the right along exactly.
    p.setLeftBandValue (2, fieldGain, 4.0f);
    EXPECT_FLOAT_EQ (plain (p, "r3_gain"), 4.0f);
    setPlain (p, "right_out", -2.0f);
    p.runTimer();
    // The output behaves the same way: the right's own -2 dB is given up and both sides go to 1
    // dB.
    p.setOutputValue (1.0f);
    EXPECT_FLOAT_EQ (plain (p, "right_out"), 1.0f);

    // Link off: the sides go their own ways.
    setPlain (p, "link", 0.0f);
    // The link notices its switch at the tick, so the tick has to come before the check and before
    // the left's next move.
    p.runTimer();
    EXPECT_FALSE (link->isEngaged());
    setPlain (p, "b3_gain", -6.0f);
    p.runTimer();
    EXPECT_FLOAT_EQ (plain (p, "r3_gain"), 4.0f);
}

// With the bands' default types, the same Q of 3 stays on band 2 and is cut to the square root of
// two on band 6, so the limit depends on the band. The parameter itself is rewritten, so the host
// and the editor see the reduced value too.
TEST (HarvineProcessor, ShelfQIsKeptWithinItsLimitsAtTheTick)
{
    for (auto layout : { Layout::stereo, Layout::mono })
    {
        P p (layout);
        setPlain (p, "b2_q", 3.0f);
        setPlain (p, "b6_q", 3.0f);
        p.runTimer();
        EXPECT_FLOAT_EQ (plain (p, "b2_q"), 3.0f);
        EXPECT_FLOAT_EQ (plain (p, "b6_q"), 1.4142135f);
    }
}

TEST (HarvineProcessor, AutoOutputRaisesByTheHeadroom)
{
    P p (Layout::stereo);
    p.prepareToPlay (48000.0, 512);
    // Nothing has been played, so there is no peak to limit the raise and the gain goes to 12 dB.
    // The link is on by default, which takes the right output along.
    p.applyAutoOutput();
    EXPECT_FLOAT_EQ (plain (p, "output"), 12.0f);
    EXPECT_FLOAT_EQ (plain (p, "right_out"), 12.0f);

    P q (Layout::stereo);
    q.prepareToPlay (48000.0, 512);
    std::vector<float> peak (512, 0.0f);
    // A single full-scale sample is enough: the default program passes it unchanged, the measured
    // peak is 1.0, and the headroom is 0 dB.
    peak[7] = 1.0f;
    runBlocks (q, peak, 2, 512);
    q.applyAutoOutput();
    EXPECT_FLOAT_EQ (plain (q, "output"), 0.0f);
    // Applying the gain also clears the measured peak and the clip flag, because they describe the
    // level before the change. A later run then measures afresh.
    EXPECT_EQ (q.getEngine().getPeak (0), 0.0f);
    EXPECT_FALSE (q.getEngine().getClip (0));
}

TEST (HarvineProcessor, UserPresetFiles)
{
    clearConfigHome();
    // Builds a preset holding just the given attributes, so whatever the reader fills in for the
    // missing ones shows up in the result. The text must be well-formed XML: parseXML gives null
    // otherwise, and the next line dereferences it.
    auto file = [] (const char* attributes)
    {
        const auto element = juce::parseXML (juce::String ("<HarvinePreset version=\"1\" ") + attributes + "/>");
        return presetFromXml (*element);
    };
    {
        // A finite gain beyond the range is clamped, 30 dB to 18. With no right-side attribute the
        // file counts as not stereo, the right becomes a copy of the left, and a missing link
        // reads as on.
        const auto s = file ("b2_gain=\"30\"");
        auto expected = flatChannel();
        expected.bands[1].gain = 18.0f;
        EXPECT_TRUE (channelSettingsEqual (s.left, expected));
        EXPECT_FALSE (s.stereo);
        EXPECT_TRUE (s.link);
        EXPECT_TRUE (channelSettingsEqual (s.right, s.left));
    }
    // Types are written by name, and the name is looked up in that band's own list: for band 1,
    // High Shelf is index 2.
    EXPECT_EQ (file ("b1_type=\"High Shelf\"").left.bands[0].type, 2);
    // A Q this close to 1 / sqrt (2) becomes exactly that float, hence the exact comparison. A Q
    // of 9 is clamped to 6.5.
    EXPECT_EQ (file ("b3_q=\"0.7072\"").left.bands[2].q, 0.70710677f);
    EXPECT_EQ (file ("b3_q=\"9\"").left.bands[2].q, 6.5f);
    {
        // One right-side attribute is enough to make the file stereo. The right values that are
        // missing then come from the flat channel.
        const auto s = file ("r1_on=\"On\"");
        EXPECT_TRUE (s.stereo);
        auto expected = flatChannel();
        expected.bands[0].on = true;
        EXPECT_TRUE (channelSettingsEqual (s.right, expected));
    }
    // The switch is read without regard to case here: the file says off, while a saved preset says
    // Off.
    EXPECT_FALSE (file ("link=\"off\" r1_on=\"Off\"").link);
    // Infinite values are not clamped the way 30 dB is. Like NaN and plain text, they leave the
    // flat channel's value in place.
    for (const char* bad : { "b2_gain=\"nan\"", "b2_gain=\"inf\"", "b2_gain=\"-inf\"", "b2_gain=\"abc\"", "boutput=\"nan\"" })
        EXPECT_TRUE (channelSettingsEqual (file (bad).left, flatChannel())) << bad;

    auto a = flatChannel(), b = flatChannel();
    // Equality has a tolerance: a gain difference of 0.04 dB counts as the same and 0.06 dB does
    // not, so the limit lies below one 0.1 dB step of the parameter.
    b.bands[2].gain += 0.04f;
    EXPECT_TRUE (channelSettingsEqual (a, b));
    b.bands[2].gain += 0.02f;
    EXPECT_FALSE (channelSettingsEqual (a, b));

    P p (Layout::stereo);
    p.setCurrentProgram (7);
    // The right edit and the opened link make the two sides differ, so the saved file needs its
    // full set of right attributes and a link of Off.
    setPlain (p, "r2_gain", -3.0f);
    setPlain (p, "link", 0.0f);
    p.runTimer();
    // The attribute list pins both names and order: left bands, boutput, link, right bands,
    // routput. In the file the outputs have other names than their parameters, output and
    // right_out.
    const auto saved = expectUserPresetSaved (p, presetStore(), "My EQ", "My EQ", "HarvinePreset",
                                              "version,name,b1_on,b1_type,b1_gain,b1_freq,b1_q,b2_on,b2_type,b2_gain,b2_freq,b2_q,b3_on,"
                                              "b3_type,b3_gain,b3_freq,b3_q,b4_on,b4_type,b4_gain,b4_freq,b4_q,b5_on,b5_type,b5_gain,b5_freq,"
                                              "b5_q,b6_on,b6_type,b6_gain,b6_freq,b6_q,boutput,link,r1_on,r1_type,r1_gain,r1_freq,r1_q,r2_on,"
                                              "r2_type,r2_gain,r2_freq,r2_q,r3_on,r3_type,r3_gain,r3_freq,r3_q,r4_on,r4_type,r4_gain,r4_freq,"
                                              "r4_q,r5_on,r5_type,r5_gain,r5_freq,r5_q,r6_on,r6_type,r6_gain,r6_freq,r6_q,routput");
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("link"), "Off");
    EXPECT_EQ (saved->getStringAttribute ("b1_type"), "Low Cut");

    // A fresh processor has none of these values in memory, so what it shows after loading must
    // have come from the file.
    P q (Layout::stereo);
    EXPECT_TRUE (q.loadUserPreset ("My EQ"));
    EXPECT_FLOAT_EQ (plain (q, "r2_gain"), -3.0f);
    EXPECT_FLOAT_EQ (plain (q, "link"), 0.0f);
    EXPECT_FALSE (q.isEdited());
    // The count is taken after the successful load. A load of an unknown name and a save under a
    // name made of slashes must both fail without raising it, and the first must also leave the
    // current preset's name alone.
    const auto changes = q.getPresetChangeCount();
    EXPECT_FALSE (q.loadUserPreset ("Nothing Here"));
    EXPECT_EQ (q.getPresetChangeCount(), changes);
    EXPECT_EQ (q.getCurrentPresetName(), "My EQ");
    EXPECT_FALSE (q.saveUserPreset ("///"));
    EXPECT_EQ (q.getPresetChangeCount(), changes);
}

TEST (HarvineProcessor, HostStateRestoresAndKeepsTheLinkedRight)
{
    // Save with a program pending: the program is applied first and named.
    {
        P p (Layout::stereo);
        // Called off the message thread, the program change stays pending. No tick runs before the
        // save, so saving has to apply it first; otherwise the state would name program 3 while
        // still holding the old parameters.
        std::thread ([&p] { p.setCurrentProgram (3); }).join();
        const auto state = stateXml (p);
        ASSERT_NE (state, nullptr);
        EXPECT_EQ (state->getTagName(), "HarvineState");
        EXPECT_EQ (state->getIntAttribute ("program"), 3);
        EXPECT_EQ (state->getStringAttribute ("presetName"), "Vocal - Clean Up Mud");
        EXPECT_FLOAT_EQ (plain (p, "b2_freq"), 350.0f);
        EXPECT_NE (state->getChildByName ("Loaded"), nullptr);
        EXPECT_NE (state->getChildByName ("PARAMETERS"), nullptr);
    }

    // In a row come the state, then the expected program, scale and name. Program 20 stops at 15
    // and -2 at 0; scales 3 and 0.25 stop at 2 and 0.5. A scale of 0 is let through as 0 and not
    // raised to 0.5, and a name is kept as written even when the program number had to be clamped.
    expectRestoreRows<P> ({ { "<HarvineState version=\"1\" program=\"20\" presetName=\"X\" uiScale=\"3\"/>", 15, 2.0f, "X" },
                           { "<HarvineState program=\"-2\" uiScale=\"0.25\"/>", 0, 0.5f, "Default" },
                           { "<HarvineState uiScale=\"0\"/>", 0, 0.0f, "Default" } });

    // A linked right band an octave above the left comes back, and so does its offset.
    P a (Layout::stereo);
    // The left stands at 92 Hz, so 184 Hz is one octave up. The tick has to run here: it learns
    // the offset that the state uses below.
    setPlain (a, "r2_freq", 184.0f);
    a.runTimer();
    EXPECT_NEAR (a.getLink()->getOffset (1, fieldFreq), 1.0f, 1e-5f);
    setPlain (a, "b2_freq", 100.0f); // the right is still at 184 until the tick; the state holds 200
    const auto block = stateOf (a);
    P b (Layout::stereo);
    restore (b, block);
    EXPECT_FLOAT_EQ (plain (b, "r2_freq"), 200.0f);
    // The restored processor gets its offset back from the pair of values at its tick: log2 (200 /
    // 100) = 1.
    b.runTimer();
    EXPECT_NEAR (b.getLink()->getOffset (1, fieldFreq), 1.0f, 1e-5f);
    EXPECT_TRUE (b.isEdited()); // the loaded reference came along: still the flat program

    // A state without "Loaded" is not edited; one without "PARAMETERS" keeps the parameters.
    P c (Layout::mono);
    setPlain (c, "b3_gain", 5.0f);
    restore (c, wrap ("<HarvineState program=\"2\" presetName=\"Vocal - Air\"/>"));
    EXPECT_FLOAT_EQ (plain (c, "b3_gain"), 5.0f);
    EXPECT_EQ (c.getCurrentPresetName(), "Vocal - Air");
    EXPECT_FALSE (c.isEdited());

    // Non-finite tree values are dropped.
    P d (Layout::mono);
    // Bad values are dropped one by one: the two bands' entries sit in the same tree, and the
    // valid gain of 4 dB still arrives. An infinite gain is not clamped to the top of the range
    // either.
    restore (d, wrap ("<HarvineState><PARAMETERS><PARAM id=\"b3_gain\" value=\"inf\"/><PARAM id=\"b3_freq\" value=\"nan\"/>"
                      "<PARAM id=\"b2_gain\" value=\"4\"/></PARAMETERS></HarvineState>"));
    EXPECT_FLOAT_EQ (plain (d, "b3_gain"), 0.0f);
    EXPECT_FLOAT_EQ (plain (d, "b3_freq"), 351.0f);
    EXPECT_FLOAT_EQ (plain (d, "b2_gain"), 4.0f);

    expectBadStateBlocksIgnored<P> ("b2_gain", 7.0f, "UmbrelState");
}

TEST (HarvineProcessor, DefaultIsTransparentAndMonoFeedsTheStereoBuild)
{
    for (auto layout : { Layout::stereo, Layout::mono })
    {
        P p (layout);
        p.prepareToPlay (48000.0, 512);
        const auto x = noiseBlock (4096, 4);
        // The comparison is exact, sample by sample. A default program that delayed the signal, or
        // sent it through filters that merely come close to flat, would fail here.
        EXPECT_EQ (runBlocks (p, x, p.getChannelMode(), 512)[0], x);
    }
    expectStereoBuildFedMonoEqualsStereoWithSilentRight<P>();

    // A stereo build handed one channel before any prepareToPlay runs it, in pieces.
    P p (Layout::stereo);
    // Program 4 is set so that the run has active bands, although no rate or block size has been
    // announced.
    p.setCurrentProgram (4);
    const auto out = runBlocks (p, noiseBlock (3000, 5), 1, 3000);
    for (float v : out[0])
        ASSERT_TRUE (std::isfinite (v));
}

TEST (HarvineProcessor, BypassAndPowerGiveTheExactInput)
{
    for (bool viaPower : { false, true })
    {
        P p (Layout::stereo);
        // The program has to change the sound, or the check that the first block still differs
        // from the input would fail.
        p.setCurrentProgram (12);
        p.prepareToPlay (48000.0, 480);
        const auto x = noiseBlock (4800, 5);
        // A first pass with the equalizer working gives the filters a history, so the switch
        // happens in the middle of real processing.
        runBlocks (p, x, 2, 480);
        if (viaPower)
            setPlain (p, "power", 0.0f);
        else
            p.getBypass().setValueNotifyingHost (1.0f);
        const auto out = runBlocks (p, x, 2, 480);
        // The switch is a fade and not a jump: sample 10 is still processed, and from sample 480,
        // the second block or 10 ms in, the output equals the input bit for bit.
        EXPECT_NE (out[0][10], x[10]);
        for (size_t i = 480; i < x.size(); ++i)
            ASSERT_EQ (out[0][i], x[i]) << i;
    }
}

TEST (HarvineProcessor, BlockSizesRatesAndNonFiniteInput)
{
    const auto x = noiseBlock (9000, 9);
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        std::vector<float> reference;
        for (int block : { 512, 1, 37 })
        {
            // A new processor for each block size starts from the same state, so the outputs must
            // match bit for bit. Work whose result depends on where a block begins would break
            // this; sizes 1 and 37 put the borders in places that 512 does not.
            P p (Layout::stereo);
            p.setCurrentProgram (11);
            p.prepareToPlay (rate, block);
            const auto out = runBlocks (p, x, 2, block);
            if (reference.empty())
                reference = out[0];
            else
                EXPECT_EQ (out[0], reference) << rate << " " << block;
        }
    }
    P p (Layout::stereo);
    p.setCurrentProgram (6);
    p.prepareToPlay (48000.0, 512);
    auto poisoned = noiseBlock (2048, 10);
    // The bad samples fall into the first three blocks of 512, while the fourth gets clean input.
    // It must come out finite too, which shows that no NaN stayed behind in the filters' memory.
    poisoned[5] = std::nanf ("");
    poisoned[600] = std::numeric_limits<float>::infinity();
    poisoned[1500] = -std::numeric_limits<float>::infinity();
    for (const auto& channel : runBlocks (p, poisoned, 2, 512))
        for (float v : channel)
            ASSERT_TRUE (std::isfinite (v));
}

TEST (HarvineProcessor, ProcessBlockIsRealtimeSafeWithTheLinkMoving)
{
    // The follower moves the offsets between blocks (as the timer would); each block alone is
    // guarded.
    {
        P p (Layout::stereo);
        p.setCurrentProgram (5);
        p.prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        int hits = 0;
        for (int block = 0; block < 16; ++block)
        {
            // The values run from -4 to 4 dB. Block 15, the last, gives 15 % 9 - 4 = 2 dB, which
            // is where the offset of 2 - (-5) = 7 dB checked after the loop comes from.
            setPlain (p, "r3_gain", (float) (block % 9) - 4.0f);
            setPlain (p, "r2_freq", 40.0f + 10.0f * (float) block);
            setPlain (p, "b4_q", 0.5f + 0.1f * (float) block);
            p.runTimer();
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (c, i, 0.3f * std::sin (0.05f * (float) (i + c)));
            // The guard is created after the parameter moves, the tick and the filling of the
            // buffer, so it watches processBlock() alone. It ends with the loop body, and its hits
            // have to be collected before that.
            RealtimeGuard guard;
            p.processBlock (buffer, midi);
            hits += guard.hits();
        }
        EXPECT_EQ (hits, 0);
        EXPECT_NEAR (p.getLink()->getOffset (2, fieldGain), 7.0f, 1e-4f); // right +2 dB over the left's -5 dB
    }
    // Here the parameters move with the block number and the link is held on. The fourth one steps
    // band 6 through its four types, so filter changes are covered as well as value changes.
    expectProcessBlockRealtimeSafe<P> ({ { "b3_gain", [] (int block) { return (float) (block % 7) - 3.0f; } },
                                         { "b4_freq", [] (int block) { return 500.0f + 400.0f * (float) block; } },
                                         { "b6_type", [] (int block) { return (float) (block % 4); } },
                                         { "link", [] (int) { return 1.0f; } } });
}

TEST (HarvineProcessor, EditorOpensAtItsDefaultScale)
{
    clearConfigHome();
    for (auto layout : { Layout::stereo, Layout::mono })
    {
        P p (layout);
        std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
        ASSERT_NE (editor, nullptr);
        // The limits are half and twice a base size of 1160 x 640. At the default scale of 0.86
        // that gives 997.6 x 550.4, rounded to 998 x 550.
        EXPECT_EQ (editor->getWidth(), 998);
        EXPECT_EQ (editor->getHeight(), 550);
        auto* limits = editor->getConstrainer();
        ASSERT_NE (limits, nullptr);
        EXPECT_EQ (limits->getMinimumWidth(), 580);
        EXPECT_EQ (limits->getMinimumHeight(), 320);
        EXPECT_EQ (limits->getMaximumWidth(), 2320);
        EXPECT_EQ (limits->getMaximumHeight(), 1280);
    }
}
