// The spectral engine on signals: its delay, the gain rule, choice changes, power and the
// difference monitor, meters, and the profile handover between threads.
#include "tests/dremmet/EngineRuns.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cmath>

namespace
{
using dremmet::dsp::Engine;
using dremmet::dsp::EngineSettings;
using namespace dremmettest;

// A strong setting under which the output really differs from the delayed input, so that comparing
// two ways of running the engine compares processed sound. The tests change the choice, the
// tracking or the power on top of it.
EngineSettings reducing()
{
    EngineSettings s;
    s.threshold = 6.0;
    s.reduction = 24.0;
    s.release = 60.0;
    s.transients = 3.0;
    s.knee = 40.0;
    return s;
}

TEST (DremmetEngine, ReductionZeroIsTheInputDelayedByTheLargestFrameAndItsHopAtEveryChoiceAndRate)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (int choice = 0; choice < 3; ++choice)
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, choice " << choice);
            Engine engine;
            EngineSettings s;
            s.optimize = choice;
            s.threshold = -20.0; // whatever the threshold, no reduction means no change
            // The equalizer shapes the profile and not the sound, so a band at +12 dB must not
            // change the output either while the reduction is 0.
            s.bands[2].on = true;
            s.bands[2].gain = 12.0;
            engine.setSettings (s);
            engine.prepare (rate, 2);
            // The largest frame plus its quarter hop. At 48 kHz that is 8192 * 5 / 4 = 10240
            // samples, the same for all three choices, so changing the choice does not change the
            // latency.
            const int m = Engine::maxFftSizeFor (rate) * 5 / 4;
            EXPECT_EQ (engine.getLatencySamples(), m);
            EXPECT_EQ (Engine::latencyFor (rate), m);
            const auto in = qmtest::noise ((size_t) (3 * m), 7u, -12.0);
            // 500 does not divide a hop, so frames end in the middle of blocks.
            const auto out = runEngine (engine, s, in, 500);
            // The first m samples have no input to be compared with and are skipped by
            // delayedError. -100 dB allows an error of 0.00001, enough for the rounding of the
            // transforms.
            EXPECT_LT (qmtest::gainToDb (delayedError (out.left, in, (size_t) m, 0)), -100.0);
            EXPECT_LT (qmtest::gainToDb (delayedError (out.right, in, (size_t) m, 0)), -100.0);
        }
}

TEST (DremmetEngine, UnitsAnalyseEveryQuarterFrame)
{
    // Each hop is a quarter of the frame: 2048, 4096 and 8192 samples at 48 kHz.
    const std::pair<int, int> rows[] = { { 0, 512 }, { 1, 1024 }, { 2, 2048 } };
    for (const auto& [choice, hop] : rows)
    {
        Engine engine;
        EngineSettings s;
        s.optimize = choice;
        engine.setSettings (s);
        engine.prepare (48000.0, 1);
        // One hop first, so that the count starts from a running unit; after that ten hops must
        // add exactly ten frames.
        runEngine (engine, s, std::vector<float> ((size_t) hop, 0.0f));
        const auto frames = engine.getUnit (0, choice).getFrameCount();
        runEngine (engine, s, std::vector<float> ((size_t) hop * 10, 0.0f));
        EXPECT_EQ (engine.getUnit (0, choice).getFrameCount() - frames, 10) << choice;
        EXPECT_EQ (engine.getUnit (0, choice).getHop(), hop);
    }
}

// Feeds the same signal to a unit that does each frame in the sample that completes it and to one
// that spreads the work over the next hop. Learning, transients and a moving curve run on the way,
// since each is a state that could be read at the wrong moment.
void expectSpreadFrameGivesTheSameOutputOneHopLater (bool adaptive)
{
    using dremmet::dsp::SpectralUnit;
    using dremmet::dsp::TransientDetector;
    using dremmet::dsp::ProfileLearner;
    auto s = reducing();
    s.adaptive = adaptive;
    std::vector<double> grid ((size_t) dremmet::dsp::gridPoints);
    dremmet::dsp::fillDefaultProfile (grid.data(), 48000.0);
    // One raised point makes the profile differ from the default, so a unit that ignored the grid
    // it was given would not pass unseen.
    grid[200] *= 100.0;
    SpectralUnit plain, spread;
    TransientDetector detectors[2];
    ProfileLearner learners[2];
    plain.prepare (4096, 48000.0, 1, false);
    spread.prepare (4096, 48000.0, 1, true);
    // Spreading costs one hop of delay: 4096 + 1024 = 5120 samples.
    EXPECT_EQ (spread.getLatency(), 4096 + 1024);
    // Each unit has its own detector and learner because pushing changes them; with shared ones
    // the second unit would see the state the first one left. 2049 is the number of bins of a
    // 4096-point frame, 4096 / 2 + 1.
    for (int k = 0; k < 2; ++k)
    {
        detectors[k].prepare (256, std::exp (-1.0 / 32.0));
        learners[k].prepare (2049);
    }
    plain.restart (grid.data(), s, detectors[0], learners[0]);
    spread.restart (grid.data(), s, detectors[1], learners[1]);
    auto x = qmtest::noise (48000, 12u, -30.0);
    for (size_t i = 20000; i < x.size(); i += 4000)
        x[i] += 0.8f; // transients
    std::vector<float> a, b;
    bool changedA = false, changedB = false;
    for (size_t i = 0; i < x.size(); ++i)
    {
        s.learn = i > 8000 && i < 16000; // a learning run ends on the way
        // The gain moves by 1 dB every 3000 samples, from -2 dB when the band comes on to +7 dB at
        // the end. These steps mostly fall inside a hop, so a spread frame has to keep the
        // settings it began with.
        s.bands[2] = { i > 20000, 2, 800.0, (double) (i / 3000) - 8.0, 1.5 }; // and the curve moves
        // The detectors hear the sample before the units, which may start a frame on that very
        // sample.
        detectors[0].push (x[i]);
        detectors[1].push (x[i]);
        // The position counts samples pushed so far, hence i + 1. It has to be the same for both
        // units.
        a.push_back (plain.push (x[i], (std::int64_t) i + 1, s, detectors[0], learners[0], changedA));
        b.push_back (spread.push (x[i], (std::int64_t) i + 1, s, detectors[1], learners[1], changedB));
    }
    // Without this the test could pass with a learning run that never ended in a new profile.
    EXPECT_TRUE (changedA);
    EXPECT_TRUE (changedB);
    // Compared bit by bit, not within a tolerance: spreading may change when the work is done but
    // not its result.
    for (size_t i = 1024; i < x.size(); ++i)
        ASSERT_EQ (b[i], a[i - 1024]) << i;
}

TEST (DremmetEngine, ASpreadFrameGivesTheSameOutputOneHopLater)
{
    for (const bool adaptive : { false, true })
    {
        SCOPED_TRACE (adaptive ? "adaptive" : "fixed profile");
        expectSpreadFrameGivesTheSameOutputOneHopLater (adaptive);
    }
}

TEST (DremmetEngine, EveryChoiceGivesItsUnitsFramesDoneAtOnceDelayedToTheLatency)
{
    // The engine spreads every frame over its hop; its output must be what the frame rule gives
    // when each frame is done in the sample that completes it, only later.
    using dremmet::dsp::ProfileLearner;
    using dremmet::dsp::SpectralUnit;
    using dremmet::dsp::TransientDetector;
    for (const double rate : { 48000.0, 192000.0 })
        for (int choice = 0; choice < 3; ++choice)
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, choice " << choice);
            auto s = reducing();
            s.optimize = choice;
            s.adaptive = choice == 1;
            Engine engine;
            engine.setSettings (s);
            engine.prepare (rate, 1);
            // Frames grow with the rate: four times as long at 192 kHz, so the largest is 32768
            // samples there against 8192 at 48 kHz.
            const int k = rate < 60000.0 ? 1 : 4;
            const int n = (2048 << choice) * k;

            SpectralUnit plain;
            TransientDetector detector;
            ProfileLearner learner;
            plain.prepare (n, rate, choice, false);
            detector.prepare (256 * k, std::exp (-1.0 / 32.0));
            // Sized for the largest frame at this rate, not for n, so one size serves all three
            // choices.
            learner.prepare (Engine::maxFftSizeFor (rate) / 2 + 1);
            // Starts from the engine's own profile, so engine and reference agree from the first
            // sample. The engine must be prepared before this.
            plain.restart (engine.getGrid (0).data(), s, detector, learner);

            auto x = qmtest::noise ((size_t) (6 * engine.getLatencySamples()), 23u, -30.0);
            // 7919 is a prime, so the spikes fall at ever different places within the frames.
            for (size_t i = 5000; i < x.size(); i += 7919)
                x[i] += 0.7f; // transients
            constexpr int block = 500;
            std::vector<float> out = x, reference;
            bool changed = false;
            for (size_t start = 0; start < x.size(); start += block)
            {
                const auto b = start / block;
                // Learning runs from sample 10000 to 29999. The band comes on at 35500, after it,
                // and its gain then walks from -6 to +6 dB in steps of one block.
                s.learn = b >= 20 && b < 60; // a learning run ends on the way
                s.bands[2] = { b > 70, 2, 900.0, (double) (b % 13) - 6.0, 1.2 }; // and the curve moves
                const int count = (int) std::min<size_t> (block, x.size() - start);
                float* ch[1] { out.data() + start };
                engine.setSettings (s);
                engine.process (ch, count);
                // The reference gets the input x, not out, which the engine has already
                // overwritten. Both see the same settings for the whole block.
                for (size_t i = start; i < start + (size_t) count; ++i)
                {
                    detector.push (x[i]);
                    reference.push_back (plain.push (x[i], (std::int64_t) i + 1, s, detector, learner, changed));
                }
            }
            EXPECT_TRUE (changed);
            EXPECT_FALSE (engine.isGridDefault());
            // The reference already lags by its own frame length, so only the rest of the latency
            // is left: 10240 - 2048 = 8192 samples for the shortest frame at 48 kHz, 2048 for the
            // longest.
            const auto delay = (size_t) (engine.getLatencySamples() - n);
            for (size_t i = delay; i < out.size(); ++i)
                ASSERT_EQ (out[i], reference[i - delay]) << i;
        }
}

TEST (DremmetEngine, ATakeOverCompletedWhenTheRunningFrameIsDoneEqualsOneAfterFinishingItAtOnce)
{
    // A choice change lets a frame in progress finish on its schedule and takes the unit over
    // then; that must give the new unit exactly what finishing the frame at the change gives.
    using dremmet::dsp::ProfileLearner;
    using dremmet::dsp::SpectralUnit;
    using dremmet::dsp::TransientDetector;
    auto s = reducing();
    s.adaptive = true;
    std::vector<double> grid ((size_t) dremmet::dsp::gridPoints);
    dremmet::dsp::fillDefaultProfile (grid.data(), 48000.0);
    // Two equal pairs fed with the same signal: in pair A the running frame is finished at once at
    // the change, in pair B it runs to its end and is handed over then.
    SpectralUnit runningA, runningB, nextA, nextB;
    TransientDetector detectors[2];
    ProfileLearner learners[2];
    for (auto* u : { &runningA, &runningB })
        u->prepare (4096, 48000.0, 1, true);
    for (auto* u : { &nextA, &nextB })
        u->prepare (8192, 48000.0, 2, true);
    for (int k = 0; k < 2; ++k)
    {
        detectors[k].prepare (256, std::exp (-1.0 / 32.0));
        // A running unit and its successor use the same learner, so it is sized for the longer
        // frame: 8192 / 2 + 1 = 4097.
        learners[k].prepare (4097);
    }
    runningA.restart (grid.data(), s, detectors[0], learners[0]);
    runningB.restart (grid.data(), s, detectors[1], learners[1]);
    const auto x = qmtest::noise (40000, 17u, -26.0);
    bool changed = false, pending = false;
    std::int64_t framesAtSwitch = 0;
    std::vector<float> a, b;
    constexpr size_t switchAt = 20000 + 100; // 100 samples into a Norm frame's steps
    for (size_t i = 0; i < x.size(); ++i)
    {
        if (i == switchAt)
        {
            // The precondition of the whole comparison: with no frame in progress both ways would
            // be the same and the test would prove nothing.
            ASSERT_TRUE (runningB.isFrameInProgress());
            runningA.finishFrame (changed);
            nextA.takeOver (runningA);
            nextB.beginTakeOver();
            pending = true;
            framesAtSwitch = runningB.getFrameCount();
        }
        const auto position = (std::int64_t) i + 1;
        for (int k = 0; k < 2; ++k)
            detectors[k].push (x[i]);
        // The running units are pushed first, because that push may finish the frame the hand-over
        // below waits for.
        runningA.push (x[i], position, s, detectors[0], learners[0], changed);
        runningB.push (x[i], position, s, detectors[1], learners[1], changed);
        if (i < switchAt)
            continue;
        // The hand-over is due when the running unit has counted one more frame, or at the latest
        // just before the new unit starts its own first frame, which needs the state taken over.
        if (pending && (runningB.getFrameCount() != framesAtSwitch || nextB.startsFrameOnNextPush()))
        {
            EXPECT_NE (runningB.getFrameCount(), framesAtSwitch) << "a Norm frame finishes before the first Smooth frame";
            nextB.completeTakeOver (runningB);
            pending = false;
        }
        // From the change on, the new units get every sample, also while B still waits. In the
        // sample of the hand-over the push comes after it.
        a.push_back (nextA.push (x[i], position, s, detectors[0], learners[0], changed));
        b.push_back (nextB.push (x[i], position, s, detectors[1], learners[1], changed));
    }
    // Shows that the hand-over took place; the next line makes sure that two silent outputs are
    // not being compared.
    EXPECT_FALSE (pending);
    EXPECT_GT (qmtest::rms (a, 0, a.size()), 0.0);
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ (a[i], b[i]) << i;
    // The tracked profile has to match as well: a difference there might not be heard until later
    // frames.
    EXPECT_EQ (nextA.getProfile(), nextB.getProfile());
}

TEST (DremmetEngine, AChoiceChangeWhileReducingSoundsTheSameAtEveryHostBlockSize)
{
    // The running frame is taken over when it is done (one channel per block, sooner when the new
    // unit's shorter hop needs it): when that happens must not change what comes out.
    const std::pair<int, int> changes[] = { { 1, 2 }, { 2, 0 }, { 0, 1 } };
    for (const auto& [from, to] : changes)
    {
        SCOPED_TRACE (testing::Message() << from << " to " << to);
        auto s = reducing();
        s.adaptive = true;
        // The channels get different noise at different levels, so state handed to the wrong
        // channel would show.
        const auto left = qmtest::noise (60000, 31u, -24.0), right = qmtest::noise (60000, 32u, -30.0);
        // 24576 is a multiple of 1, 64 and 4096, so the new choice arrives at the same sample for
        // each block size. Otherwise the outputs would differ for that reason alone.
        constexpr size_t switchAt = 4096 * 6; // a frame of every size has just started
        std::vector<std::vector<float>> outs;
        for (const int block : { 1, 64, 4096 })
        {
            Engine engine;
            s.optimize = from;
            engine.setSettings (s);
            engine.prepare (48000.0, 2);
            std::vector<float> l = left, r = right;
            for (size_t start = 0; start < l.size(); start += (size_t) block)
            {
                s.optimize = start < switchAt ? from : to;
                const int n = (int) std::min<size_t> ((size_t) block, l.size() - start);
                float* ch[2] { l.data() + start, r.data() + start };
                engine.setSettings (s);
                engine.process (ch, n);
            }
            // The 35424 samples after the change leave room for the 10240 of filling and the 960
            // of fading, so the switch must be over.
            EXPECT_EQ (engine.getActiveUnit(), to);
            // The right channel is appended to the left, so one loop compares both with the run in
            // single samples.
            l.insert (l.end(), r.begin(), r.end());
            outs.push_back (l);
        }
        for (size_t k = 1; k < outs.size(); ++k)
            for (size_t i = 0; i < outs[0].size(); ++i)
                ASSERT_EQ (outs[k][i], outs[0][i]) << k << " " << i;
    }
}

TEST (DremmetEngine, PowerOffFadesToTheExactDelayedInputWithin481Samples)
{
    Engine engine;
    auto s = reducing();
    engine.setSettings (s);
    engine.prepare (48000.0, 2);
    const auto in = qmtest::noise (40000, 3u, -20.0);
    const size_t switchAt = 20000;
    std::vector<float> head (in.begin(), in.begin() + (long) switchAt), tail (in.begin() + (long) switchAt, in.end());
    // The first run brings the engine into steady reduction. It keeps its state, so the second run
    // goes on from there with the power off.
    const auto a = runEngine (engine, s, head, 256);
    s.active = false;
    const auto b = runEngine (engine, s, tail, 256);
    // From the 482nd sample on the output must equal the input bit by bit. The engine's delay
    // stays in place, so the first index compared is 20000 + 481 - 10240 = 10241.
    for (size_t i = 481; i < tail.size(); ++i)
        ASSERT_EQ (b.left[i], in[switchAt + i - 10240]) << i;
    // The fade itself moves by at most one ramp step per sample towards the dry signal.
    EXPECT_NE (b.left[100], in[switchAt + 100 - 10240]);
    juce::ignoreUnused (a);
}

TEST (DremmetEngine, DifferenceAtReductionZeroIsSilentAndASilentBlockMetersMinus200)
{
    Engine engine;
    EngineSettings s;
    s.monitorDifference = true;
    engine.setSettings (s);
    engine.prepare (48000.0, 2);
    const auto in = qmtest::noise (30000, 5u, -6.0);
    const auto out = runEngine (engine, s, in);
    // With no reduction nothing is taken away, so the difference holds only rounding, below
    // 0.00001.
    EXPECT_LT (qmtest::gainToDb (qmtest::peak (out.left)), -100.0);

    runEngine (engine, s, std::vector<float> (10240 + 4096 + 512, 0.0f)); // the last frames holding noise run out
    // Taking a reading also clears it. These two throw away what the noise and its tail raised, so
    // the next block is metered alone.
    engine.takeRemovedLevelDb();
    engine.takeOutputPeak (0);
    runEngine (engine, s, std::vector<float> (512, 0.0f));
    EXPECT_EQ (engine.takeRemovedLevelDb(), -200.0f);
    EXPECT_EQ (engine.takeRemovedLevelDb(), -200.0f) << "nothing raised since the last take";
    EXPECT_EQ (engine.takeOutputPeak (0), 0.0f);
}

TEST (DremmetEngine, NormToSmoothFillsTheNewUnitThenFadesOver960SamplesAndAFurtherChangeWaits)
{
    Engine engine;
    EngineSettings s; // reduction 0: every unit is the delayed input, so any gap would show
    engine.setSettings (s);
    engine.prepare (48000.0, 2);
    const auto in = qmtest::noise (60000, 9u, -12.0);
    std::vector<float> out = in;
    size_t i = 0;
    const auto step = [&] (int n)
    {
        float* ch[2] { out.data() + i, out.data() + i };
        // The engine works in place and the left channel is written into out, so the right one
        // gets its own copy of the input, made before the call.
        std::vector<float> right (out.begin() + (long) i, out.begin() + (long) i + n);
        ch[1] = right.data();
        engine.setSettings (s);
        engine.process (ch, n);
        i += (size_t) n;
    };
    step (10000);
    s.optimize = 2;
    // A single sample is enough for the engine to see the new choice and begin filling the new
    // unit.
    step (1);
    EXPECT_EQ (engine.getPendingUnit(), 2);
    int switchedAfter = 1;
    // The cap keeps a switch that never completes from looping for ever; the check on the count
    // fails then.
    while (engine.getActiveUnit() != 2 && switchedAfter < 20000)
    {
        // Falls within the filling, before its 10240 samples are up, so the further change meets a
        // switch that is still running.
        if (switchedAfter == 9000)
            s.optimize = 0; // waits for the running switch
        step (1);
        ++switchedAfter;
        if (switchedAfter > 9000 && engine.getActiveUnit() != 2)
        {
            ASSERT_EQ (engine.getPendingUnit(), 2);
        }
    }
    EXPECT_NEAR (switchedAfter, 10240 + 960, 1) << "10240 samples (the latency) of filling, then 960 of fading";
    step (1);
    // 0 is the unit of the shortest frame, not a sign for none: the choice that had to wait is now
    // taken up.
    EXPECT_EQ (engine.getPendingUnit(), 0);
    // 38799 samples are left, more than the 11200 the second switch takes, so the check below
    // covers both switches over the whole output.
    step ((int) (out.size() - i));
    EXPECT_LT (qmtest::gainToDb (delayedError (out, in, 10240, 0)), -100.0);
}

TEST (DremmetEngine, APostedProfileUnderAHeldLockIsAppliedTheBlockAfterAndABlockedPublishRetries)
{
    Engine engine;
    engine.prepare (48000.0, 2);
    const EngineSettings s;
    std::vector<double> flat ((size_t) dremmet::dsp::gridPoints, 1e-9);
    // One grid for each channel, with the flag saying that this is not the default profile.
    // Nothing changes until the next block looks for it.
    engine.postProfile (flat.data(), flat.data(), false);
    const int published = engine.getPublishCount();

    // Holds the lock as a thread in the middle of posting would. The block must pass by without
    // waiting; as the same thread holds the lock, waiting would never end.
    engine.getPendingLock().lock();
    runEngine (engine, s, std::vector<float> (64, 0.0f));
    EXPECT_TRUE (engine.isGridDefault());
    EXPECT_EQ (engine.getPublishCount(), published);
    engine.getPendingLock().unlock();

    // Now posting is free and the reader's side is held. The sound must take the new profile at
    // once, while the copy for other threads has to wait.
    engine.getPublishLock().lock();
    runEngine (engine, s, std::vector<float> (64, 0.0f));
    EXPECT_FALSE (engine.isGridDefault()) << "applied without waiting for the publish";
    EXPECT_EQ (engine.getGrid (1)[100], 1e-9);
    EXPECT_EQ (engine.getPublishCount(), published) << "the publish found its lock taken";
    engine.getPublishLock().unlock();

    // No new profile is posted here: the publish that failed before has to be remembered and made
    // up for by this block.
    runEngine (engine, s, std::vector<float> (64, 0.0f));
    EXPECT_EQ (engine.getPublishCount(), published + 1);
    std::vector<double> g0, g1;
    bool isDefault = true;
    ASSERT_TRUE (engine.readPublishedProfile (g0, g1, isDefault));
    EXPECT_FALSE (isDefault);
    // The second channel is read back through the published copy, which shows that the values
    // arrived and not just the count.
    EXPECT_EQ (g1[4000], 1e-9);
}

TEST (DremmetEngine, NonFiniteInputGivesFiniteOutputAndProfile)
{
    Engine engine;
    auto s = reducing();
    // Learning and tracking both run, as each of them gathers spectra over time and one bad value
    // could stay in such a sum for good.
    s.learn = true;
    s.adaptive = true;
    engine.setSettings (s);
    engine.prepare (48000.0, 2);
    auto in = qmtest::noise (48000, 2u, -30.0);
    // Alternates between infinity and NaN every 997 samples, so with frames of 4096 samples a full
    // frame holds several of both.
    for (size_t i = 1000; i < in.size(); i += 997)
        in[i] = (i / 997) % 2 == 0 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
    const auto out = runEngine (engine, s, in);
    // Ending the learning run makes the engine build a profile from what it gathered during the
    // bad input. The clean noise after it shows that the output recovers as well.
    s.learn = false;
    const auto after = runEngine (engine, s, qmtest::noise (20000, 4u, -30.0));
    for (const auto* v : { &out.left, &out.right, &after.left })
        for (const float x : *v)
            ASSERT_TRUE (std::isfinite (x));
    // Without this the loop below might only look at the default profile, which is finite anyway.
    EXPECT_FALSE (engine.isGridDefault());
    for (const double g : engine.getGrid (0))
        ASSERT_TRUE (std::isfinite (g));
}
} // namespace
