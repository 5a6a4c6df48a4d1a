// Threads meet here: run under ThreadSanitizer (QM_SANITIZE=thread). An audio loop changes design
// and live fields at random, posts from another thread, prepares at new rates, while hosts are
// created and destroyed during their builds. Seconds to run: the first argument (default 2).

#include "effects/vessarin/dsp/EngineHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

using namespace vessarin::dsp;

namespace
{
double secondsToRun = 2.0;

ReverbSettings randomSettings (std::mt19937& rng)
{
    std::uniform_int_distribution<int> type (0, 11);
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    ReverbSettings s;
    s.type = type (rng);
    s.time = 0.3 + 2.0 * unit (rng);
    s.size = 20.0 + 80.0 * unit (rng);
    s.decay = unit (rng) < 0.3 ? 1.0 + 2.0 * unit (rng) : 3.5;
    s.wetdry = 100.0 * unit (rng);
    s.predelay = -20.0 + 60.0 * unit (rng);
    s.early = -30.0 * unit (rng);
    s.highEqGain = -12.0 * unit (rng);
    return s;
}
} // namespace

TEST (EngineHostStress, AudioLoopWithChangesPostsPreparesAndHostsComingAndGoing)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double> (secondsToRun);
    std::atomic<bool> running { true };

    // Hosts made and destroyed while they build.
    std::thread churn ([&]
    {
        std::mt19937 rng (11);
        while (running.load())
        {
            EngineHost host ((rng() & 1) != 0);
            host.prepare ((rng() & 1) != 0 ? 48000.0 : 96000.0, randomSettings (rng), true);
            std::this_thread::sleep_for (std::chrono::milliseconds (rng() % 40));
        }
    });

    const auto offBefore = EngineHost::deletionsOffBuildThread();
    auto hostOwner = std::make_unique<EngineHost> (true);
    auto& host = *hostOwner;
    std::mt19937 rng (5);
    auto settings = randomSettings (rng);
    host.prepare (48000.0, settings, true);

    // Direct posts from another thread (the message thread's preset loads).
    std::thread poster ([&]
    {
        std::mt19937 r (17);
        while (running.load())
        {
            host.setActive (true);
            host.postSettings (randomSettings (r));
            std::this_thread::sleep_for (std::chrono::milliseconds (5 + r() % 30));
        }
    });

    juce::AudioBuffer<float> buffer (2, 512);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    const double rates[] { 44100.0, 48000.0, 96000.0 };
    int blocks = 0;
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (rng() % 400 == 0)
        {
            // prepare never overlaps process: it runs on this same thread between blocks.
            host.prepare (rates[rng() % 3], settings, true);
        }
        if (rng() % 20 == 0)
            settings = randomSettings (rng);
        else if (rng() % 5 == 0)
            settings.wetdry = 100.0 * (rng() % 101) / 100.0;

        const auto n = 1 + (int) (rng() % 512);
        buffer.setSize (2, n, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, noise (rng));
        host.process (buffer, settings, rng() % 50 != 0, false);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
        ++blocks;
    }

    running.store (false);
    poster.join();
    churn.join();
    EXPECT_GT (blocks, 0);
    EXPECT_GT (host.getBuildCount(), 0);

    hostOwner.reset();
    EXPECT_EQ (Engine::liveCount(), 0) << "every engine is deleted";
    EXPECT_EQ (EngineHost::deletionsOffBuildThread(), offBefore) << "and on a build thread";
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    if (argc > 1)
        secondsToRun = std::atof (argv[1]);
    return RUN_ALL_TESTS();
}
