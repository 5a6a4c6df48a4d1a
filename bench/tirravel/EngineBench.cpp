// Engine cost at 48 kHz stereo in 512-sample blocks on -12 dBFS noise: comp 0 (the envelope at
// rest), a preset-like amount with the gate, and the deepest amount. Reports ns per stereo sample
// frame and the share of one core at 48 kHz; nothing here asserts a time.
#include "effects/tirravel/dsp/Engine.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void engineBlock (benchmark::State& state)
{
    tirravel::dsp::EngineSettings settings;
    settings.compDb = -(double) state.range (0);
    settings.gateDb = state.range (1) != 0 ? -42.0 : -80.0;
    tirravel::dsp::Engine engine;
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
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            left[(size_t) i] = source[position];
            right[(size_t) i] = source[position + 1];
            position = (position + 2) % source.size();
        }
        engine.setSettings (settings);
        engine.process (channels, blockSize);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }
    state.counters["ns_per_frame"] = benchmark::Counter (blockSize * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["core_percent_48k"] = benchmark::Counter (blockSize / (sampleRate * 100.0),
                                                             benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (engineBlock)->Args ({ 0, 0 })->Args ({ 14, 1 })->Args ({ 36, 0 })->ArgNames ({ "comp", "gate" });
