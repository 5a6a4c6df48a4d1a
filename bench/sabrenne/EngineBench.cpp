// The flanger engine's cost in 512-sample blocks on -12 dBFS noise, stereo at 48 kHz: the
// defaults; tape with the filter, the triangle and a 180 degree offset; the defaults at 192 kHz;
// and blocks of NaN (every line cleared once, then skipped while nothing is written). Reports ns
// per stereo frame and the share of one core at the rate; asserts nothing.
#include "effects/sabrenne/dsp/Engine.h"

#include <benchmark/benchmark.h>

#include <limits>
#include <random>
#include <vector>

namespace
{
constexpr int blockSize = 512;

enum Case
{
    defaults,
    tapeFilterTriangle180,
    defaults192k,
    nanBlocks
};

void engineBlock (benchmark::State& state)
{
    const auto which = (Case) state.range (0);
    const double rate = which == defaults192k ? 192000.0 : 48000.0;
    sabrenne::dsp::Engine engine;
    if (which == tapeFilterTriangle180)
    {
        engine.settings.tape = true;
        engine.settings.filterOn = true;
        engine.settings.filterType = 1;
        engine.settings.filterFreq = 8.0;
        engine.settings.waveform = 1;
        engine.settings.stereo = 180.0;
    }
    engine.prepare (rate, 2, 2);

    std::mt19937 rng (17);
    std::normal_distribution<float> g (0.0f, 0.25f);
    std::vector<float> source (96000);
    for (auto& v : source)
        v = which == nanBlocks ? std::numeric_limits<float>::quiet_NaN() : g (rng);
    std::vector<float> left (blockSize), right (blockSize);
    float* channels[2] { left.data(), right.data() };

    size_t position = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            left[(size_t) i] = source[position];
            right[(size_t) i] = source[position + 1];
            position = (position + 2) % source.size();
        }
        engine.process (channels, channels, blockSize);
        benchmark::DoNotOptimize (left.data());
    }
    state.counters["ns_per_frame"] = benchmark::Counter (blockSize * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["core_percent"] = benchmark::Counter (blockSize / (rate * 100.0), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (engineBlock)->ArgName ("case")->DenseRange (defaults, nanBlocks)->Unit (benchmark::kMicrosecond);
