// The click remover's engine: ns per sample at 48 and 192 kHz stereo in 512-sample blocks for
// detection off, sparse clicks on a tone ("Record - Medium", 20 clicks/s), 2000 clicks/s, a
// steady click every 12 samples (shape 50) and every 6 (shape 10), dense bursts that the
// detector does take as clicks, clusters of eight clicks 12 apart scaled with the rate (the rate
// test's densest cluster, whose long spans are fitted on the wide context at 176.4/192 kHz), and
// the sparse case with NaN and infinity in one channel; block times (p50, p99, max) at 64 and 512; the cost of one repair
// per span length, built and as the plain arithmetic. Every case reports the repairs it asked
// for per second and channel, so the dense figures say what they measured.

#include "bench/EngineBench.h"
#include "effects/rusbane/dsp/Engine.h"
#include "tests/rusbane/ClickSignals.h"
#include "tests/rusbane/ReferenceRepair.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using rusbane::dsp::Engine;

enum Pattern
{
    off,          // threshold 0 on the harness's noise
    sparse,       // "Record - Medium", 20 clicks/s of 1-3 samples on a -20 dBFS tone
    perSecond2000, // "Record - Medium", 2000 clicks/s
    every12,      // threshold 50, shape 50, a click every 12 samples
    every6,       // threshold 50, shape 10, a single-sample click every 6 samples
    bursts12,     // threshold 50, shape 50: bursts of 8 clicks 12 apart, every 800 samples
    bursts6,      // threshold 50, shape 10: bursts of 16 clicks 6 apart (96-sample spans), every 1600
    nonFinite,    // as sparse, with a NaN and an infinity in every 64 samples of channel 0
    clusters      // threshold 50, shape 50: 8 clicks 12 x m apart, 1-3 x m wide, every 12.5 ms
};

struct Setup
{
    double threshold, shape;
};

Setup setupOf (int pattern)
{
    switch (pattern)
    {
        case off: return { 0.0, 50.0 };
        case sparse:
        case nonFinite:
        case perSecond2000: return { 50.0, 70.0 };
        case every6:
        case bursts6: return { 50.0, 10.0 };
        default: return { 50.0, 50.0 };
    }
}

// Two seconds (a whole number of tone periods, so the loop is seamless) of the pattern, per channel.
std::vector<float> material (double fs, int pattern, int channel)
{
    using namespace rusbane::test;
    const int n = (int) (2.0 * fs);
    // No fades: the loop runs on. The floor is uniform noise, which never trips the detector.
    auto x = uniformNoise (n, -70.0, 9 + (uint32_t) channel);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] += (float) (fromDb (-20.0) * std::sin (2.0 * M_PI * 1000.0 * i / fs));
    std::vector<Click> clicks;
    switch (pattern)
    {
        case sparse:
        case nonFinite: clicks = clickTrain (n - 4, 100 + channel * 7, (int) (fs / 20.0)); break;
        case perSecond2000: clicks = clickTrain (n - 4, 10 + channel, (int) (fs / 2000.0)); break;
        case every12: clicks = clickTrain (n - 4, 3, 12); break;
        case every6:
            for (int p = 3; p + 1 < n; p += 6)
                clicks.push_back ({ p, 1 });
            break;
        case bursts12:
            for (int p = 100; p + 100 < n; p += 800)
                for (int b = 0; b < 8; ++b)
                    clicks.push_back ({ p + 12 * b, 1 + b % 3 });
            break;
        case bursts6:
            for (int p = 100; p + 100 < n; p += 1600)
                for (int b = 0; b < 16; ++b)
                    clicks.push_back ({ p + 6 * b, 1 });
            break;
        case clusters:
        {
            const int m = fs < 60000.0 ? 1 : (fs < 120000.0 ? 2 : 4);
            for (int p = 100; p + 100 * m < n; p += (int) (0.0125 * fs))
                for (int b = 0; b < 8; ++b)
                    clicks.push_back ({ p + 12 * m * b, (1 + b % 3) * m });
            break;
        }
        default: break;
    }
    x = withClicks (x, clicks, 0.3);
    if (pattern == nonFinite && channel == 0)
        for (int i = 0; i + 32 < n; i += 64)
        {
            x[(size_t) i] = std::numeric_limits<float>::quiet_NaN();
            x[(size_t) i + 32] = std::numeric_limits<float>::infinity();
        }
    return x;
}

struct Rig
{
    Rig (double fs, int pattern, int blockSize) : engine (std::make_unique<Engine>()), block (blockSize)
    {
        const auto s = setupOf (pattern);
        engine->settings.threshold = s.threshold;
        engine->settings.shape = s.shape;
        engine->prepare (fs, 2);
        for (int c = 0; c < 2; ++c)
        {
            loop[c] = pattern == off ? rusbane::test::programme ((int) (2 * fs), fs, 7 + (uint32_t) c) : material (fs, pattern, c);
            work[c].assign ((size_t) blockSize, 0.0f);
            engine->detector (c).onRepairContext = &repairs;
            engine->detector (c).onRepair = [] (void* count, int64_t, int64_t) { ++*static_cast<int64_t*> (count); };
        }
    }

    void next() noexcept
    {
        const size_t n = loop[0].size();
        for (int c = 0; c < 2; ++c)
            for (size_t i = 0; i < (size_t) block; ++i)
                work[c][i] = loop[c][(position + i) % n];
        position = (position + (size_t) block) % n;
        float* channels[2] = { work[0].data(), work[1].data() };
        engine->applySettings(); // as the processor does before every block
        engine->process (channels, 2, block, false);
    }

    std::unique_ptr<Engine> engine;
    int block;
    std::vector<float> loop[2], work[2];
    size_t position = 0;
    int64_t repairs = 0;
};

void reportRepairs (benchmark::State& state, const Rig& rig, int64_t frames, double fs)
{
    state.counters["repairs_per_s_ch"] = frames > 0 ? (double) rig.repairs / 2.0 / ((double) frames / fs) : 0.0;
}

void BM_Engine (benchmark::State& state)
{
    const double fs = (double) state.range (0);
    const int pattern = (int) state.range (1);
    constexpr int block = 512;
    Rig rig (fs, pattern, block);
    for (int warm = 0; warm < (int) (fs / block); ++warm) // past the first 2048 samples and the windows' fill
        rig.next();
    rig.repairs = 0;
    int64_t frames = 0;
    for (auto _ : state)
    {
        rig.next();
        frames += block;
        benchmark::DoNotOptimize (rig.work[0].data());
    }
    qmbench::reportStereoFrames (state, block, fs);
    reportRepairs (state, rig, frames, fs);
}
BENCHMARK (BM_Engine)
    ->ArgsProduct ({ { 48000, 192000 }, { off, sparse, perSecond2000, every12, every6, bursts12, bursts6, nonFinite, clusters } })
    ->Unit (benchmark::kMicrosecond);

// Block times over four seconds: p50, p99 and the maximum, against the block's duration.
void BM_BlockTimes (benchmark::State& state)
{
    const double fs = (double) state.range (0);
    const int block = (int) state.range (1);
    const int pattern = (int) state.range (2);
    qmbench::BlockTimes times;
    int64_t frames = 0;
    std::unique_ptr<Rig> rig;
    for (auto _ : state)
    {
        rig = std::make_unique<Rig> (fs, pattern, block);
        times.clear();
        frames = 0;
        for (int pos = 0; pos + block <= (int) (4 * fs); pos += block, frames += block)
            times.time ([&] { rig->next(); });
    }
    times.report (state, block, fs);
    reportRepairs (state, *rig, frames, fs);
}
BENCHMARK (BM_BlockTimes)
    ->ArgsProduct ({ { 48000, 192000 }, { 64, 512 }, { sparse, perSecond2000, bursts12, bursts6, clusters } })
    ->Iterations (1)
    ->Unit (benchmark::kMillisecond);

// One repair of a span of L samples in programme: the built kernels (covariance recursion, band
// Cholesky) against the plain arithmetic (direct sums, dense elimination).
struct RepairBench
{
    RepairBench()
    {
        detector->init();
        for (float v : rusbane::test::programme (6000, 48000.0, 21))
            detector->processSample (v);
    }
    std::unique_ptr<rusbane::dsp::ClickDetector> detector = std::make_unique<rusbane::dsp::ClickDetector>();
    static constexpr int64_t start = 3000;
};

void BM_RepairBuilt (benchmark::State& state)
{
    const int L = (int) state.range (0);
    RepairBench r;
    double out[rusbane::dsp::ClickDetector::maxRepair];
    for (auto _ : state)
    {
        r.detector->interpolateSpan (RepairBench::start, RepairBench::start + L - 1, out);
        benchmark::DoNotOptimize (out[0]);
    }
}
BENCHMARK (BM_RepairBuilt)->Arg (1)->Arg (3)->Arg (12)->Arg (24)->Arg (48)->Arg (96)->Arg (104)->Unit (benchmark::kMicrosecond);

void BM_RepairPlainArithmetic (benchmark::State& state)
{
    const int L = (int) state.range (0);
    RepairBench r;
    std::vector<double> y ((size_t) (L + 384));
    for (int i = 0; i < L + 384; ++i)
        y[(size_t) i] = r.detector->work (RepairBench::start - 192 + i);
    for (auto _ : state)
    {
        auto v = rusbane::test::referenceInterpolation (y, L);
        benchmark::DoNotOptimize (v.data());
    }
}
BENCHMARK (BM_RepairPlainArithmetic)->Arg (1)->Arg (3)->Arg (12)->Arg (24)->Arg (48)->Arg (96)->Arg (104)->Unit (benchmark::kMicrosecond);

// The model fit alone: the recursion against the 625 direct sums, two windows.
void BM_ModelFit (benchmark::State& state)
{
    const bool built = state.range (0) != 0;
    const auto x = rusbane::test::programme (1000, 48000.0, 4);
    std::vector<double> w1 (x.begin() + 100, x.begin() + 292), w2 (x.begin() + 500, x.begin() + 692);
    double a[25];
    for (auto _ : state)
    {
        if (built)
        {
            const double* windows[2] = { w1.data(), w2.data() };
            rusbane::dsp::estimateModel (windows, 2, a);
        }
        else
        {
            rusbane::test::referenceModel ({ w1.data(), w2.data() }, a);
        }
        benchmark::DoNotOptimize (a[1]);
    }
}
BENCHMARK (BM_ModelFit)->Arg (1)->Arg (0)->Unit (benchmark::kMicrosecond);
} // namespace
