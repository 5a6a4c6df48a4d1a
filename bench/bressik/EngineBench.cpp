// The delay engine's cost in 512-sample blocks of -12 dBFS noise, stereo: the defaults and fully
// loaded (lo-fi, analog 4, modulation, ping-pong, both cuts) at 48 kHz, the loaded case also at
// 192 kHz. Reports ns per stereo frame and the share of one core at the rate; nothing here
// asserts a time.
#include "effects/bressik/dsp/DelayEngine.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
void run (benchmark::State& state, const bressik::DelaySettings& settings, double rate)
{
    constexpr int block = 512;
    bressik::dsp::DelayEngine engine;
    engine.setSettings (settings);
    engine.prepare (rate, 2);
    std::mt19937 rng (3);
    std::uniform_real_distribution<float> u (-0.435f, 0.435f);
    std::vector<float> source (block * 64);
    for (auto& v : source)
        v = u (rng);
    std::vector<float> left (block), right (block);
    size_t offset = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < block; ++i)
        {
            left[(size_t) i] = source[(offset + (size_t) i) % source.size()];
            right[(size_t) i] = source[(offset + (size_t) i + 7) % source.size()];
        }
        offset = (offset + block) % source.size();
        float* channels[2] { left.data(), right.data() };
        engine.process (channels, block, 120.0);
        benchmark::DoNotOptimize (left.data());
    }
    state.counters["ns_per_frame"] = benchmark::Counter (block * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["core_percent_at_rate"] = benchmark::Counter (block / (rate * 100.0),
                                                                 benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

bressik::DelaySettings loaded()
{
    bressik::DelaySettings s;
    s.lofi = true;
    s.analog = 4;
    s.modDepth = 30.0;
    s.modRate = 0.5;
    s.pingPong = true;
    s.lowCut = 150.0;
    s.highCut = 6000.0;
    s.feedback = 80.0;
    return s;
}

void BM_Defaults48k (benchmark::State& state) { run (state, bressik::DelaySettings {}, 48000.0); }
void BM_Loaded48k (benchmark::State& state) { run (state, loaded(), 48000.0); }
void BM_Loaded192k (benchmark::State& state) { run (state, loaded(), 192000.0); }
} // namespace

BENCHMARK (BM_Defaults48k);
BENCHMARK (BM_Loaded48k);
BENCHMARK (BM_Loaded192k);
