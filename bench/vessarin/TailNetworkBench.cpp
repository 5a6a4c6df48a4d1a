// Tail network cost at 48 kHz: six lines, three diffusion stages, damping shelves, twelve output
// taps and input colour, stereo in and out, 512-sample blocks. Reports ns per sample.
#include "effects/vessarin/dsp/Shelves.h"
#include "effects/vessarin/dsp/TailNetwork.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace
{
vessarin::dsp::TailVoicing benchVoicing (double rate)
{
    using namespace vessarin::dsp;
    TailVoicing v;
    const int lineDelays[] { 1031, 1327, 1523, 1871, 2053, 2311 };
    // One set of damping arguments serves all delays; the delay is what differs, so a line and a
    // diffuser of other lengths get their own gain and shelves.
    const auto damp = [rate] (int d) { return dampingFilter (d, rate, 2.4, 1.3, 492.0, 0.6, 2008.0, 1.0, 1.0); };
    for (size_t j = 0; j < 6; ++j)
    {
        v.lineDelay[j] = lineDelays[j];
        const auto d = damp (lineDelays[j]);
        v.lineGain[j] = d.gain;
        v.lineLow[j] = d.low;
        v.lineHigh[j] = d.high;
        v.inputLow[j] = shelfForGain (true, 300.0, 1.2, rate);
        v.inputHigh[j] = shelfForGain (false, 6000.0, 0.7, rate);
    }
    v.inputColourOn = 1;
    for (size_t s = 0; s < 3; ++s)
    {
        v.diffusionCoef[s] = 0.6 - 0.1 * (double) s;
        for (size_t j = 0; j < 6; ++j)
        {
            // Ranges from 113 (s = 0, j = 0) to 600 (s = 2, j = 5), with no two of the 18 delays
            // equal.
            const auto delay = (int) (113 + 37 * j + 151 * s);
            const auto d = damp (delay);
            v.diffusionDelay[s][j] = delay;
            v.diffusionGain[s][j] = d.gain;
            v.diffusionLow[s][j] = d.low;
            v.diffusionHigh[s][j] = d.high;
            // The identity less 1/3 everywhere is a Householder reflection, with its rows rotated
            // by s + 1. A row holds one 2/3 and five -1/3, whose squares sum to 1, so the mix is
            // orthogonal and adds no energy to the loop.
            for (size_t k = 0; k < 6; ++k)
                v.mixMatrix[s][(j + s + 1) % 6][k] = (j == k ? 1.0 : 0.0) - 2.0 / 6.0;
        }
    }
    // Two taps per line with opposite signs; their last fields alternate between 0 and 1, giving
    // six taps of each.
    for (int32_t j = 0; j < 6; ++j)
    {
        v.outputTaps.push_back ({ j, 0, 17 * j, 0.3, j % 2 });
        v.outputTaps.push_back ({ j, 1, 23 * j + 5, -0.3, 1 - j % 2 });
    }
    v.inputTaps.push_back ({ 0, 2, 120, 0.5, 0 });
    v.inputTaps.push_back ({ 1, 3, 240, 0.5, 1 });
    return v;
}

void tailNetwork (benchmark::State& state)
{
    constexpr int blockSize = 512;
    vessarin::dsp::TailNetwork net;
    // Prepared once outside the timed loop; the network's state then carries over from block to
    // block.
    net.prepare (benchVoicing (48000.0));

    std::mt19937 rng (1);
    std::uniform_real_distribution<double> u (-1.0, 1.0);
    std::vector<double> inL (blockSize), inR (blockSize), outL (blockSize), outR (blockSize);
    for (int i = 0; i < blockSize; ++i)
    {
        inL[(size_t) i] = u (rng);
        inR[(size_t) i] = u (rng);
    }

    for (auto _ : state)
    {
        net.process (inL.data(), inR.data(), outL.data(), outR.data(), blockSize);
        benchmark::DoNotOptimize (outL.data());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
    // As an inverted rate the counter holds seconds per sample; the console's "n" suffix makes the
    // printed figure nanoseconds.
    state.counters["ns_per_sample"] = benchmark::Counter ((double) (state.iterations() * blockSize),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                          benchmark::Counter::kIs1000);
}
} // namespace

BENCHMARK (tailNetwork);
