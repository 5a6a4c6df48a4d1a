// Engine cost at 48 kHz stereo in 512-sample blocks on -12 dBFS noise: the defaults, the emphasis
// moving every block (the shelf is redesigned per sample while it glides), and the hum on. Then
// the gain-table build of a rate outside the stored six (50 and 384 kHz), which prepare pays once
// per process. Reports ns per stereo frame and the share of one core at 48 kHz; asserts nothing.
#include "effects/hollimar/dsp/Engine.h"
#include "effects/hollimar/dsp/RateTables.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

enum Case
{
    defaults,
    emphasisMoving,
    withHum
};

void engineBlock (benchmark::State& state)
{
    const auto which = (Case) state.range (0);
    hollimar::EngineSettings settings;
    settings.hum = which == withHum ? 1 : 0;
    hollimar::Engine engine;
    engine.setSettings (settings);
    engine.prepare (sampleRate, 2);

    std::mt19937 rng (17);
    std::normal_distribution<float> g (0.0f, 0.25f);
    std::vector<float> source (48000 * 2);
    for (auto& v : source)
        v = g (rng);
    std::vector<float> left (blockSize), right (blockSize);
    float* channels[2] { left.data(), right.data() };

    size_t position = 0;
    int block = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            left[(size_t) i] = source[position];
            right[(size_t) i] = source[position + 1];
            position = (position + 2) % source.size();
        }
        if (which == emphasisMoving)
            settings.emphasis = (++block) % 2 == 0 ? 0.0 : 100.0;
        engine.setSettings (settings);
        engine.process (channels, blockSize);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }
    state.counters["ns_per_frame"] = benchmark::Counter (blockSize * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["core_percent_48k"] = benchmark::Counter (blockSize / (sampleRate * 100.0),
                                                             benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void tableBuild (benchmark::State& state)
{
    const auto rate = (double) state.range (0);
    for (auto _ : state)
    {
        auto compress = hollimar::buildGainTable (rate, 0);
        auto limit = hollimar::buildGainTable (rate, 1);
        benchmark::DoNotOptimize (compress.values.data());
        benchmark::DoNotOptimize (limit.values.data());
    }
}
} // namespace

BENCHMARK (engineBlock)->Arg (defaults)->Arg (emphasisMoving)->Arg (withHum)->ArgNames ({ "case" });
BENCHMARK (tableBuild)->Arg (50000)->Arg (384000)->ArgNames ({ "rate" })->Unit (benchmark::kMillisecond)->Iterations (2);
