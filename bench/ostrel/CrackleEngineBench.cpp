// The crackle engine's cost per stereo sample and its block times, at 48 and 192 kHz, for the
// defaults (a pure delay), "Record - Medium" on music with sparse clicks, "Maximum - Smooth" on
// heavy crackle (2000 clicks per second, and a click every 5 samples), and threshold and reduction
// at 80 on plain noise at -12 dBFS and on the heavy crackle.
#include "bench/EngineBench.h"
#include "effects/ostrel/dsp/CrackleEngine.h"
#include "tests/ostrel/CrackleSignals.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace
{
enum Scene
{
    defaults,
    medium,
    heavy,
    everyFifth,
    noise80,
    heavy80
};

struct Setup
{
    double threshold, reduction;
    int clickSpacingAt48k; // 0: none
};

Setup setupOf (int scene)
{
    switch (scene)
    {
        case medium: return { 65.0, 60.0, 4800 };
        case heavy: return { 100.0, 100.0, 24 };
        case everyFifth: return { 100.0, 100.0, 5 };
        case noise80: return { 80.0, 80.0, 0 };
        case heavy80: return { 80.0, 80.0, 24 };
        default: return { 0.0, 0.0, 0 };
    }
}

std::vector<float> material (double fs, int scene, int n, uint32_t seed)
{
    if (scene == noise80)
        return ostrel::test::noiseAt (n, -12, seed);
    auto x = ostrel::test::tonesOverNoise (n, fs, -12, -40);
    const auto s = setupOf (scene);
    if (s.clickSpacingAt48k > 0)
    {
        const int spacing = std::max (5, (int) (s.clickSpacingAt48k * fs / 48000.0));
        const auto c = ostrel::test::clicks (n, ostrel::test::regularClicks (10, n, scene == everyFifth ? 5 : spacing, 4), 0.2);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] += c[i];
    }
    return x;
}

void prepareEngine (ostrel::dsp::CrackleEngine& e, double fs, int scene, int block)
{
    const auto s = setupOf (scene);
    e.threshold = s.threshold;
    e.reduction = s.reduction;
    e.prepare (fs, 2, block);
}

void BM_CrackleEngine (benchmark::State& state)
{
    const double fs = (double) state.range (0);
    const int scene = (int) state.range (1);
    constexpr int block = 512;
    const int n = (int) fs * 4;
    const auto left = material (fs, scene, n, 7);
    const auto right = material (fs, scene, n, 8);
    ostrel::dsp::CrackleEngine engine;
    prepareEngine (engine, fs, scene, block);
    std::vector<float> l (block), r (block);
    int pos = 0;
    for (auto _ : state)
    {
        if (pos + block > n)
            pos = 0;
        std::copy (left.begin() + pos, left.begin() + pos + block, l.begin());
        std::copy (right.begin() + pos, right.begin() + pos + block, r.begin());
        float* ptrs[2] = { l.data(), r.data() };
        engine.process (ptrs, 2, block);
        benchmark::DoNotOptimize (l.data());
        pos += block;
    }
    state.SetItemsProcessed (state.iterations() * block);
    qmbench::reportStereoFrames (state, block, fs);
}
BENCHMARK (BM_CrackleEngine)
    ->ArgsProduct ({ { 48000, 192000 }, { defaults, medium, heavy, everyFifth, noise80, heavy80 } })
    ->Unit (benchmark::kMicrosecond);

// Block times over four seconds of audio: p50, p99 and the maximum, in microseconds.
void BM_CrackleBlockTimes (benchmark::State& state)
{
    const double fs = (double) state.range (0);
    const int block = (int) state.range (1);
    const int scene = (int) state.range (2);
    const int n = (int) fs * 4;
    const auto left = material (fs, scene, n, 7);
    const auto right = material (fs, scene, n, 8);
    qmbench::BlockTimes times;
    for (auto _ : state)
    {
        times.clear();
        // The same input five times over: every call does the same work in each pass, so each
        // call's least time is its own cost.
        for (int pass = 0; pass < 5; ++pass)
        {
            ostrel::dsp::CrackleEngine engine;
            prepareEngine (engine, fs, scene, block);
            std::vector<float> l (left), r (right);
            times.nextPass();
            for (int pos = 0; pos + block <= n; pos += block)
            {
                float* ptrs[2] = { l.data() + pos, r.data() + pos };
                times.time ([&] { engine.process (ptrs, 2, block); });
            }
        }
    }
    times.report (state, block, fs);
}
BENCHMARK (BM_CrackleBlockTimes)
    ->ArgsProduct ({ { 48000, 192000 }, { 64, 128, 256, 512 }, { medium, heavy, noise80, heavy80 } })
    ->Iterations (1)
    ->Unit (benchmark::kMillisecond);
} // namespace
