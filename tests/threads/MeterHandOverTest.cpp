// The meter hand-overs between an audio thread and an editor thread: nothing raised or added is
// lost or reported twice, however the two threads interleave.
#include "framework/MeterHandOver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST (MeterHandOverThreads, EveryPeakAndEverySumArrivesOnce)
{
    qmfx::PeakHandOver peak;
    qmfx::SumHandOver sum;
    constexpr int raises = 200000;
    std::atomic<bool> audioDone { false };

    // Whole numbers below 2^24 add up exactly in a float.
    std::thread audio ([&] {
        for (int i = 1; i <= raises; ++i)
        {
            peak.raise ((float) (i % 1000) / 1000.0f);
            sum.add (1.0f);
            if (i % 64 == 0)
                std::this_thread::yield();
        }
        audioDone.store (true);
    });

    float largest = 0.0f;
    double total = 0.0;
    int takes = 0;
    while (! audioDone.load())
    {
        largest = std::max (largest, peak.take());
        total += sum.take();
        ++takes;
        std::this_thread::yield();
    }
    audio.join();
    largest = std::max (largest, peak.take());
    total += sum.take();

    EXPECT_FLOAT_EQ (largest, 0.999f);
    EXPECT_EQ (total, (double) raises) << takes << " takes";
    EXPECT_EQ (peak.take(), 0.0f);
    EXPECT_EQ (sum.take(), 0.0f);
}
