#include "tests/vessarin/dsp/EngineTestSignals.h"

#include "effects/vessarin/dsp/EngineHost.h"
#include "tests/support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace vessarin::dsp;
using namespace enginetest;

namespace
{
constexpr double rate = 48000.0;

constexpr int buildTimeoutMs = 60000; // a bound for a stuck build thread, never reached otherwise

/** Waits until the host's build thread has finished with `generation`. */
bool waitForGeneration (EngineHost& host, int generation)
{
    return host.waitForGeneration (generation, buildTimeoutMs);
}

/** Waits until the build thread has finished with everything posted so far. */
bool waitForPosted (EngineHost& host)
{
    return waitForGeneration (host, host.getPostedGeneration());
}

/** Runs `in` through the host in blocks of `block` samples (both channels carry the input). */
std::vector<float> runHost (EngineHost& host, const std::vector<float>& in, int block, const ReverbSettings& settings,
                            bool active, bool offline, std::vector<float>* right = nullptr)
{
    std::vector<float> out (in.size());
    juce::AudioBuffer<float> buffer (2, block);
    for (size_t o = 0; o < in.size(); o += (size_t) block)
    {
        const auto m = (int) std::min ((size_t) block, in.size() - o);
        buffer.setSize (2, m, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, in.data() + o, m);
        host.process (buffer, settings, active, offline);
        std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + m, out.begin() + (long) o);
        if (right != nullptr)
        {
            right->resize (in.size());
            std::copy (buffer.getReadPointer (1), buffer.getReadPointer (1) + m, right->begin() + (long) o);
        }
    }
    return out;
}

/** A host with its first engine built and taken. */
std::unique_ptr<EngineHost> readyHost (const ReverbSettings& settings, bool stereo = true)
{
    auto host = std::make_unique<EngineHost> (stereo);
    host->prepare (rate, settings, true);
    std::vector<float> silence (512, 0.0f);
    runHost (*host, silence, 512, settings, true, true); // offline: waits for the build
    return host;
}
} // namespace

// Changing only live fields never builds; a design field does.
TEST (EngineHost, LiveFieldChangesNeverBuild)
{
    ReverbSettings settings;
    auto host = readyHost (settings);
    ASSERT_EQ (host->getBuildCount(), 1);

    const auto in = noise (512, 1);
    auto live = settings;
    const std::vector<std::function<void (ReverbSettings&)>> changes {
        [] (ReverbSettings& s) { s.wetdry = 40.0; },  [] (ReverbSettings& s) { s.early = -12.0; },
        [] (ReverbSettings& s) { s.tail = -6.0; },    [] (ReverbSettings& s) { s.output = -3.0; },
        [] (ReverbSettings& s) { s.predelay = 30.0; }, [] (ReverbSettings& s) { s.predelay = -10.0; },
        [] (ReverbSettings& s) { s.lowEqFreq = 300.0; }, [] (ReverbSettings& s) { s.lowEqGain = 4.0; },
        [] (ReverbSettings& s) { s.highEqFreq = 3000.0; }, [] (ReverbSettings& s) { s.highEqGain = -2.0; },
    };
    for (const auto& change : changes)
    {
        change (live);
        runHost (*host, in, 512, live, true, true);
    }
    runHost (*host, in, 512, live, true, false);
    // Whatever the blocks posted has been built by now.
    ASSERT_TRUE (waitForPosted (*host));
    EXPECT_EQ (host->getBuildCount(), 1);

    live.time = 3.1;
    runHost (*host, in, 512, live, true, true);
    EXPECT_EQ (host->getBuildCount(), 2);
}

// Posts that arrive while the build thread is busy collapse into one build of the newest settings.
TEST (EngineHost, ABurstOfDesignChangesBuildsOnce)
{
    ReverbSettings settings;
    auto host = readyHost (settings);
    const auto before = host->getBuildCount();

    auto s = settings;
    int last = 0;
    for (int i = 0; i < 20; ++i)
    {
        s.time = 1.0 + 0.1 * i;
        last = host->postSettings (s);
    }
    ASSERT_TRUE (waitForGeneration (*host, last));
    // The first post may find the thread idle and start a build at once; the other nineteen are
    // collapsed into the one that follows it.
    EXPECT_GE (host->getBuildCount() - before, 1);
    EXPECT_LE (host->getBuildCount() - before, 2);

    // The newest settings are the ones built: posting them again builds nothing.
    ASSERT_TRUE (waitForGeneration (*host, host->postSettings (s)));
    EXPECT_LE (host->getBuildCount() - before, 2);
}

// Power off: 480 samples after the switch (10 ms at 48 kHz) the output is the input exactly,
// and stays so.
TEST (EngineHost, PowerOffGivesTheExactInputAfterTheRamp)
{
    ReverbSettings settings;
    settings.wetdry = 50.0;
    auto host = readyHost (settings);
    runHost (*host, noise (4800, 2), 64, settings, true, false);

    const auto in = noise (4800, 3);
    std::vector<float> right;
    const auto out = runHost (*host, in, 64, settings, false, false, &right);
    EXPECT_NE (out[10], in[10]) << "the ramp starts from the processed output";
    for (size_t i = 480; i < in.size(); ++i)
    {
        ASSERT_EQ (out[i], in[i]) << "sample " << i;
        ASSERT_EQ (right[i], in[i]) << "sample " << i;
    }
}

// Power back on before the off ramp has ended goes on with the field as it was: the output equals
// a host left on, but for the ramp's own dry share. From a stopped engine, the field grows from
// the input through the ramp: the first output after switching on is the dry signal exactly.
TEST (EngineHost, PowerOnResumesAFieldThatStillRangAndFadesTheInputIntoAStoppedOne)
{
    ReverbSettings settings;
    auto left = readyHost (settings), switched = readyHost (settings);
    const auto before = noise (9600, 4);
    runHost (*left, before, 64, settings, true, false);
    runHost (*switched, before, 64, settings, true, false);

    // 128 samples off (a quarter of the ramp), then on again: the field never stopped.
    const auto in = noise (4800, 5);
    const std::vector<float> head (in.begin(), in.begin() + 128), rest (in.begin() + 128, in.end());
    const auto kept = runHost (*left, in, 64, settings, true, false);
    auto out = runHost (*switched, head, 64, settings, false, false);
    const auto back = runHost (*switched, rest, 64, settings, true, false);
    out.insert (out.end(), back.begin(), back.end());
    double difference = 0.0, level = 0.0;
    for (size_t i = 480; i < in.size(); ++i)
    {
        difference += (double) (out[i] - kept[i]) * (out[i] - kept[i]);
        level += (double) kept[i] * kept[i];
    }
    EXPECT_LT (difference, 1e-12 * level) << "a quick return restarted the field";

    // Fully off, then on: the wet path starts from the faded input, so the output starts at the dry
    // sample and never jumps.
    runHost (*switched, noise (4800, 6), 64, settings, false, false);
    const auto tone = [] (size_t n)
    {
        std::vector<float> x (n);
        for (size_t i = 0; i < n; ++i)
            x[i] = 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 100.0 * (double) i / rate);
        return x;
    }(4800);
    const auto on = runHost (*switched, tone, 32, settings, true, false);
    EXPECT_NEAR (on[0], tone[0], 1e-6);
    for (size_t i = 1; i < 960; ++i)
        ASSERT_LT (std::abs (on[i] - on[i - 1]), 0.02f) << "a step at sample " << i;
}

// Offline rendering waits for the first engine and plays it at full level at once: the first
// block equals the engine's own output, with no fade-in.
TEST (EngineHost, OfflineRenderingPlaysTheFirstBlockAtFullLevel)
{
    auto settings = settingsOfType (3); // Chamber
    settings.wetdry = 100.0;
    EngineHost host (true);
    host.prepare (rate, settings, true);

    std::vector<float> in (512, 0.0f);
    in[0] = 1.0f;
    std::vector<float> right;
    const auto out = runHost (host, in, 512, settings, true, true, &right);

    auto engine = builtEngine (settings, rate, true);
    ASSERT_NE (engine, nullptr);
    std::vector<float> refL, refR;
    runInChunks (*engine, in, 512, refL, refR);
    EXPECT_EQ (out, refL);
    EXPECT_EQ (right, refR);
}

// In realtime the first engine fades in: its input gain rises as sin over 20 ms (960 samples).
TEST (EngineHost, ARealtimeFirstEngineFadesInOver20Ms)
{
    auto settings = settingsOfType (5); // Plate1
    EngineHost host (true);
    host.prepare (rate, settings, true);
    ASSERT_TRUE (waitForPosted (host));
    ASSERT_EQ (host.getBuildCount(), 1);

    const auto in = noise (2048, 8);
    std::vector<float> right;
    const auto out = runHost (host, in, 256, settings, true, false, &right);

    auto engine = builtEngine (settings, rate, true);
    ASSERT_NE (engine, nullptr);
    std::vector<float> gain (in.size(), 1.0f), refL (in.size()), refR (in.size());
    for (size_t i = 0; i < 960; ++i)
        gain[i] = (float) std::sin ((double) i / 960.0 * juce::MathConstants<double>::halfPi);
    for (size_t o = 0; o < in.size(); o += 256)
        engine->process (in.data() + o, in.data() + o, refL.data() + o, refR.data() + o, 256, gain.data() + o);
    EXPECT_EQ (out, refL);
    EXPECT_EQ (right, refR);
}

// A new design crossfades: over 20 ms the new engine's input rises as sin and the old one's falls
// as cos; afterwards the old engine keeps ringing without input. The host's output is the sum of
// the two engines run that way, sample for sample.
TEST (EngineHost, ANewDesignCrossfadesAndTheOldEngineRingsOut)
{
    const auto first = settingsOfType (2);  // Room
    auto second = settingsOfType (6);       // Plate2
    const auto in = noise (512, 9);

    auto a = builtEngine (first, rate, true);
    auto b = builtEngine (second, rate, true);
    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);
    std::vector<float> silence (512, 0.0f), scratchL (512), scratchR (512);
    a->process (silence.data(), silence.data(), scratchL.data(), scratchR.data(), 512, nullptr);
    a->process (in.data(), in.data(), scratchL.data(), scratchR.data(), 512, nullptr);

    // B is held back until the posting block has run: that block plays A alone.
    auto host = readyHost (first); // engine A has seen 512 samples of silence
    const auto before = host->getBuildCount();
    host->holdBuildsForTesting (true);
    const auto out0 = runHost (*host, in, 512, second, true, false); // posts; A plays on
    host->holdBuildsForTesting (false);
    ASSERT_TRUE (waitForPosted (*host));
    ASSERT_EQ (host->getBuildCount(), before + 1);
    ASSERT_EQ (out0, scratchL) << "A alone until B is taken";

    const auto later = noise (96 * 128, 10);
    const auto out = runHost (*host, later, 128, second, true, false);
    a = builtEngine (first, rate, true);
    a->process (silence.data(), silence.data(), scratchL.data(), scratchR.data(), 512, nullptr);
    a->process (in.data(), in.data(), scratchL.data(), scratchR.data(), 512, nullptr);

    std::vector<float> fadeIn (later.size(), 1.0f), fadeOut (later.size(), 0.0f);
    for (size_t i = 0; i < 960; ++i)
    {
        const auto angle = (double) i / 960.0 * juce::MathConstants<double>::halfPi;
        fadeIn[i] = (float) std::sin (angle);
        fadeOut[i] = (float) std::cos (angle);
    }
    std::vector<float> bL (later.size()), bR (later.size()), aL (later.size()), aR (later.size());
    for (size_t o = 0; o < later.size(); o += 128)
    {
        b->process (later.data() + o, later.data() + o, bL.data() + o, bR.data() + o, 128, fadeIn.data() + o);
        a->process (later.data() + o, later.data() + o, aL.data() + o, aR.data() + o, 128, fadeOut.data() + o);
    }
    double ringing = 0.0;
    for (size_t i = 0; i < later.size(); ++i)
    {
        ASSERT_EQ (out[i], bL[i] + aL[i]) << "sample " << i;
        if (i > 2000)
            ringing = std::max (ringing, (double) std::abs (aL[i]));
    }
    EXPECT_GT (ringing, 1e-4) << "the old engine's tail is still heard after the crossfade";
}

// The mono build runs channel 0 only and leaves any other channel alone.
TEST (EngineHost, MonoBuildLeavesOtherChannelsAlone)
{
    ReverbSettings settings;
    auto host = readyHost (settings, false);
    const auto in = noise (1024, 12);
    juce::AudioBuffer<float> buffer (2, 1024);
    buffer.copyFrom (0, 0, in.data(), 1024);
    buffer.copyFrom (1, 0, in.data(), 1024);
    host->process (buffer, settings, true, false);
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ (buffer.getSample (1, i), in[(size_t) i]);
    double peak = 0.0;
    for (int i = 0; i < 1024; ++i)
        peak = std::max (peak, (double) std::abs (buffer.getSample (0, i) - in[(size_t) i]));
    EXPECT_GT (peak, 1e-3) << "channel 0 is processed";
}

// The host's output does not depend on the host's block size.
TEST (EngineHost, OutputDoesNotDependOnTheBlockSize)
{
    auto settings = settingsOfType (8); // Gated, with its decay gate
    settings.wetdry = 70.0;
    settings.predelay = -5.0;
    const auto in = noise (5000, 4);
    std::vector<float> reference;
    for (const int block : { 512, 37, 1, 700 })
    {
        EngineHost host (true);
        host.prepare (rate, settings, true);
        const auto out = runHost (host, in, block, settings, true, true);
        if (block == 512)
            reference = out;
        else
            EXPECT_EQ (out, reference) << "block " << block;
    }
}

// Preparing at a new rate and straight back again (as hosts do when they probe) still ends with
// an engine for the rate in use, although the build thread may see only the last request.
TEST (EngineHost, AQuickReturnToTheOldRateStillBuildsAnEngine)
{
    auto settings = settingsOfType (2);
    auto host = readyHost (settings);
    for (int round = 0; round < 5; ++round)
    {
        host->prepare (96000.0, settings, true);
        host->prepare (rate, settings, true);
        std::vector<float> in (1024, 0.0f);
        in[0] = 1.0f;
        const auto out = runHost (*host, in, 512, settings, true, true);
        double peak = 0.0;
        for (auto x : out)
            peak = std::max (peak, (double) std::abs (x));
        EXPECT_GT (peak, 1e-4) << "round " << round;
    }
}

// A negative predelay delays the dry path: -20 ms is 960 samples at 48 kHz.
TEST (EngineHost, NegativePredelayDelaysTheDryPath)
{
    ReverbSettings settings;
    settings.wetdry = 0.0;
    settings.predelay = -20.0;
    auto host = readyHost (settings);
    std::vector<float> in (2048, 0.0f);
    in[0] = 1.0f;
    const auto out = runHost (*host, in, 256, settings, true, false);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ (out[i], i == 960 ? 1.0f : 0.0f) << "sample " << i;
}

// A host reset (a transport stop) forgets all earlier input: the tail, the predelay and the dry
// path's delay of a negative predelay; afterwards silence stays silence, active or not.
TEST (EngineHost, AResetForgetsAllEarlierInput)
{
    for (double predelay : { -20.0, 0.0, 120.0 })
        for (bool active : { true, false })
        {
            ReverbSettings settings;
            settings.predelay = predelay;
            auto host = readyHost (settings);
            runHost (*host, noise (24000, 5, 0.25f), 512, settings, true, false);
            host->reset (active);
            const auto out = runHost (*host, std::vector<float> (96000, 0.0f), 512, settings, active, false);
            for (size_t i = 0; i < out.size(); ++i)
                ASSERT_EQ (out[i], 0.0f) << predelay << " " << active << " sample " << i;
        }
}

// The audio thread neither allocates, frees nor locks, through design and live changes, posts,
// engine swaps, crossfades and power switches.
TEST (EngineHost, AudioThreadNeitherAllocatesFreesNorLocks)
{
    ReverbSettings settings;
    auto host = readyHost (settings);
    juce::AudioBuffer<float> buffer (2, 64);
    const auto in = noise (64, 5);
    const auto startBuilds = host->getBuildCount();

    int hits = 0;
    for (int block = 0; block < 3000; ++block)
    {
        auto s = settings;
        s.type = (block / 400) % 12;            // a new design every 400 blocks
        s.wetdry = 50.0 + 40.0 * ((block / 7) % 2);
        s.predelay = (block / 90) % 2 == 0 ? 12.0 : -8.0;
        s.highEqGain = (block / 50) % 2 == 0 ? -3.0 : 0.0;
        const bool active = (block / 333) % 4 != 3;
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, in.data(), 64);
        {
            qmtest::RealtimeGuard guard;
            host->process (buffer, s, active, false);
            hits += guard.hits();
        }
        if (block % 400 == 0)
        {
            ASSERT_TRUE (waitForPosted (*host)); // the new design's engine arrives in the next block
        }
    }
    EXPECT_EQ (hits, 0);
    EXPECT_GT (host->getBuildCount(), startBuilds) << "engines were swapped in while guarded";
}

// Every engine is deleted, on a build thread, also when hosts are destroyed during builds or
// after preparing at new rates.
TEST (EngineHost, EveryEngineIsDeletedOnTheBuildThread)
{
    const auto offBefore = EngineHost::deletionsOffBuildThread();
    {
        auto host = readyHost (ReverbSettings {});
        host->prepare (96000.0, settingsOfType (7, 4.0), true); // the old engine retires
        runHost (*host, noise (1024, 6), 256, settingsOfType (7, 4.0), true, true);
        host->prepare (44100.0, settingsOfType (1), true);
    }
    for (int i = 0; i < 3; ++i)
    {
        EngineHost host (i != 1);
        host.prepare (192000.0, settingsOfType (7, 8.0), true); // long residual head: destroyed mid-build
    }
    EXPECT_EQ (Engine::liveCount(), 0);
    EXPECT_EQ (EngineHost::deletionsOffBuildThread(), offBefore);
}
