// The multiband compressor's engine at 48 kHz stereo in 512-sample blocks on -12 dBFS noise:
// defaults, crossovers gliding (moved every block, so their coefficients are recomputed per
// sample), and the heaviest settings (hard knee, Opto). Reports ns per stereo sample frame and
// the share of one core; nothing asserts a time.
#include "effects/tavrik/dsp/Engine.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void run (benchmark::State& state, int mode)
{
    tavrik::dsp::Engine engine;
    tavrik::dsp::Settings settings;
    if (mode == 2)
    {
        settings.knee = 0.75;
        settings.behavior = 1;
        for (auto& b : settings.band)
            b.range = -18;
    }
    engine.setSettings (settings);
    engine.prepare (sampleRate, 2);

    std::mt19937 rng (7);
    std::uniform_real_distribution<float> u (-0.25f, 0.25f);
    const size_t length = (size_t) sampleRate;
    std::vector<float> noiseL (length), noiseR (length);
    for (size_t i = 0; i < length; ++i)
    {
        noiseL[i] = u (rng);
        noiseR[i] = u (rng);
    }
    std::vector<float> left (blockSize), right (blockSize);
    size_t position = 0;
    int block = 0;
    for (auto _ : state)
    {
        if (mode == 1)
        {
            // Back and forth between two sets of crossovers: always gliding.
            const bool up = (block++ / 8) % 2 == 0;
            settings.lowCrossover = up ? 200 : 60;
            settings.midCrossover = up ? 3000 : 800;
            settings.highCrossover = up ? 12000 : 5000;
            settings.crossoverQ = up ? 0.7 : 0.3;
        }
        engine.setSettings (settings);
        std::copy_n (noiseL.begin() + (long) position, blockSize, left.begin());
        std::copy_n (noiseR.begin() + (long) position, blockSize, right.begin());
        position = (position + blockSize) % (length - blockSize);
        float* channels[2] = { left.data(), right.data() };
        engine.process (channels, blockSize, false);
        benchmark::DoNotOptimize (left.data());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["ns_per_frame"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Processing time per second of audio, in percent of one core.
    state.counters["core_percent_48k"] = benchmark::Counter ((double) state.iterations() * blockSize / sampleRate / 100.0,
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void defaults (benchmark::State& state) { run (state, 0); }
void crossoversGliding (benchmark::State& state) { run (state, 1); }
void hardKneeOpto (benchmark::State& state) { run (state, 2); }
} // namespace

BENCHMARK (defaults);
BENCHMARK (crossoversGliding);
BENCHMARK (hardKneeOpto);
