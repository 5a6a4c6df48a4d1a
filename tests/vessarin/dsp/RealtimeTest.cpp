/*
 * Runs the convolver and the tail network under a guard object and expects it to have counted no
 * hits by the end. Loading, preparing and buffer creation come before the guard, so only the calls
 * made during playback are covered. A last test checks that the tail network gives identical
 * output however its input is cut into blocks.
 */
#include "effects/vessarin/dsp/PartitionedConvolver.h"
#include "effects/vessarin/dsp/Shelves.h"
#include "effects/vessarin/dsp/TailNetwork.h"
#include "tests/support/RealtimeGuard.h"
#include "tests/vessarin/dsp/DspTestHelpers.h"

#include <gtest/gtest.h>

using namespace vessarin::dsp;

namespace
{
using vessarintest::noise;

TailVoicing someVoicing()
{
    TailVoicing v;
    for (size_t j = 0; j < 6; ++j)
    {
        // Six different delays, from 500 to 985 samples; each then gets its own damping filter.
        v.lineDelay[j] = 500 + 97 * (int) j;
        const auto d = dampingFilter (v.lineDelay[j], 48000.0, 1.0, 1.3, 400.0, 0.5, 3000.0, 1.0, 1.0);
        v.lineGain[j] = d.gain;
        v.lineLow[j] = d.low;
        v.lineHigh[j] = d.high;
        v.outputTaps.push_back ({ (int32_t) j, (int32_t) j % 2, 10 * (int32_t) j, 0.4, (int32_t) j % 2 });
    }
    v.inputColourOn = 1;
    v.inputTaps.push_back ({ 1, 4, 33, 0.5, 1 });
    for (size_t s = 0; s < 3; ++s)
    {
        v.diffusionCoef[s] = 0.5;
        for (size_t j = 0; j < 6; ++j)
        {
            v.diffusionDelay[s][j] = 50 + 13 * (int) (j + s);
            v.diffusionGain[s][j] = 0.99;
            // Sets a single 1.0 per row, one column to the right, with row 5 wrapping to column 0:
            // each stage passes the lines around in a ring without changing their level.
            v.mixMatrix[s][j][(j + 1) % 6] = 1.0;
        }
    }
    return v;
}
} // namespace

TEST (Realtime, ConvolverProcessingNeitherAllocatesNorLocks)
{
    for (const bool stereo : { false, true })
    {
        PartitionedConvolver c;
        const auto r = noise (3000, 1);
        c.load (r, r, r, r, stereo);
        auto left = noise (2048, 2), right = noise (2048, 3);

        // Declared after load() and the buffers, which are free to allocate; from here to hits()
        // nothing may.
        qmtest::RealtimeGuard guard;
        for (int block = 0; block < 4; ++block)
            c.process (left.data() + block * 512, right.data() + block * 512, left.data() + block * 512, right.data() + block * 512, 512);
        c.scaleState (0.5);
        c.reset();
        EXPECT_EQ (guard.hits(), 0) << (stereo ? "stereo" : "mono");
    }
}

TEST (Realtime, TailNetworkProcessingNeitherAllocatesNorLocks)
{
    TailNetwork net;
    // Outside the guard, because setup may allocate.
    net.prepare (someVoicing());
    std::vector<double> inL (512, 0.25), inR (512, -0.25), outL (512), outR (512);

    qmtest::RealtimeGuard guard;
    for (int block = 0; block < 8; ++block)
        net.process (inL.data(), inR.data(), outL.data(), outR.data(), 512);
    net.scaleState (0.5);
    net.clear();
    EXPECT_EQ (guard.hits(), 0);
}

TEST (Realtime, TailNetworkBlockSplitDoesNotMatter)
{
    TailNetwork whole, split;
    whole.prepare (someVoicing());
    split.prepare (someVoicing());
    const auto f = noise (6000, 4);
    std::vector<double> in (f.begin(), f.end()), a (6000), b (6000), scratch (6000);

    whole.process (in.data(), in.data(), a.data(), scratch.data(), 6000);
    int position = 0;
    // The sizes must add up to 6000, which the assertion after the loop confirms, and they mix
    // single samples with blocks far longer than a delay line's 985.
    for (const int size : { 1, 7, 512, 3, 1000, 4477 })
    {
        split.process (in.data() + position, in.data() + position, b.data() + position, scratch.data() + position, size);
        position += size;
    }
    ASSERT_EQ (position, 6000);
    // Bit-exact, not merely close: cutting the input differently must not alter the arithmetic.
    // Only the left output is compared; the right goes to scratch.
    EXPECT_EQ (a, b);
}
