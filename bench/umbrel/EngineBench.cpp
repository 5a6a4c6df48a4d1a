// Engine cost at 48 kHz stereo in 512-sample blocks on -12 dBFS noise: the defaults (linked
// Stereo), the hum-and-hiss floor at 100, and mid/side. Reports ns per stereo frame and the
// share of one core at 48 kHz; asserts nothing.
#include "effects/umbrel/dsp/Engine.h"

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
    noise100,
    midSide
};

void engineBlock (benchmark::State& state)
{
    const auto which = (Case) state.range (0);
    umbrel::dsp::Engine engine;
    if (which == noise100)
        engine.settings.noise = 100.0;
    if (which == midSide)
        engine.settings.stereoMode = umbrel::dsp::stereoMidSide;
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
        engine.process (channels, blockSize);
        benchmark::DoNotOptimize (left.data());
    }
    state.counters["ns_per_frame"] = benchmark::Counter (blockSize * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["core_percent_48k"] = benchmark::Counter (blockSize / (sampleRate * 100.0),
                                                             benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (engineBlock)->Arg (defaults)->Arg (noise100)->Arg (midSide)->ArgNames ({ "case" });
