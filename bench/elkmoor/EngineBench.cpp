// Breath engine cost: ns per sample at 48 and 192 kHz mono (512-sample blocks) on the synthetic
// voice, with its share of one core; 64-sample block times (p50, p99, max); and mean block cost by
// minute over ten minutes of silence and of dense breath/speech alternation, to show it stays flat.
#include "VoiceCorpus.h"
#include "effects/elkmoor/dsp/BreathEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

using elkmoor::dsp::BreathEngine;

namespace
{
using Clock = std::chrono::steady_clock;

/** Linear-interpolated rate change: enough for a load test (the analysis converts it back). */
std::vector<float> atRate (const std::vector<float>& x, double rate)
{
    // Input is taken to be at 44.1 kHz. The step is input samples per output sample: 0.91875 for
    // 48 kHz, so 441 samples in give 480 out.
    const double step = 44100.0 / rate;
    std::vector<float> y ((size_t) ((double) x.size() / step));
    for (size_t n = 0; n < y.size(); ++n)
    {
        const double t = (double) n * step;
        const auto i = (size_t) t;
        const double f = t - (double) i;
        // The right-hand neighbour is clamped to the last sample, because at the end of the input
        // i + 1 would index past it.
        y[n] = (float) (x[i] * (1.0 - f) + x[std::min (i + 1, x.size() - 1)] * f);
    }
    return y;
}

// Both rates are made together on the first call and then shared by the benchmarks, so the
// returned reference stays valid and later calls cost only the choice of vector.
const std::vector<float>& voice (double rate)
{
    static const auto corpus = elkmoor::corpus::makeCorpus (2, { 40.0 });
    static std::vector<float> at48 = atRate (corpus.samples, 48000.0), at192 = atRate (corpus.samples, 192000.0);
    return rate > 100000.0 ? at192 : at48;
}

std::unique_ptr<BreathEngine> engineAt (double rate, int block)
{
    // Each call gives a fresh, prepared engine, so no run inherits state from an earlier one.
    auto e = std::make_unique<BreathEngine>();
    e->prepare (rate, block, 1.0);
    return e;
}

void BM_EnginePerSample (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    const auto& x = voice (rate);
    auto engine = engineAt (rate, 512);
    std::vector<float> buffer (512);
    size_t pos = 0;
    int64_t samples = 0;
    for (auto _ : state)
    {
        // The last block of the voice may be shorter than 512; n carries its true length into the
        // engine call and the sample count.
        const auto n = std::min<size_t> (512, x.size() - pos);
        std::copy_n (x.begin() + (std::ptrdiff_t) pos, n, buffer.begin());
        engine->process (buffer.data(), (int) n);
        benchmark::DoNotOptimize (buffer.data());
        samples += (int64_t) n;
        // Wraps to the start once the voice is used up, while the same engine runs on.
        pos = pos + n >= x.size() ? 0 : pos + n;
    }
    state.SetItemsProcessed (samples);
    // Rate with invert gives elapsed time over the value: 1e9 samples in 2 s count as 1, and 2 / 1
    // reads as 2 ns.
    state.counters["ns/sample"] = benchmark::Counter ((double) samples * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The value is seconds of audio over 100, so the inverted rate is a percentage: 1 s of audio
    // processed in 10 ms gives 0.01 / 0.01 = 1 %.
    state.counters["core%"] = benchmark::Counter ((double) samples / rate * 0.01, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_EnginePerSample)->Arg (48000)->Arg (192000)->MinTime (3.0);

void BM_BlockTimes64 (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    const auto& x = voice (rate);
    std::vector<double> times;
    for (auto _ : state)
    {
        auto engine = engineAt (rate, 64);
        std::vector<float> buffer (64);
        // Only the latest pass is kept, so the percentiles never mix passes.
        times.clear();
        // A tail shorter than 64 samples is left out, so each timing covers a whole block.
        for (size_t pos = 0; pos + 64 <= x.size(); pos += 64)
        {
            std::copy_n (x.begin() + (std::ptrdiff_t) pos, 64, buffer.begin());
            // The clock starts after the copy, so only the engine call is timed.
            const auto t0 = Clock::now();
            engine->process (buffer.data(), 64);
            times.push_back (std::chrono::duration<double, std::micro> (Clock::now() - t0).count());
        }
    }
    // The percentiles below are read by index, and the maximum from the back, so the times must be
    // in order first.
    std::sort (times.begin(), times.end());
    state.counters["p50_us"] = times[times.size() / 2];
    state.counters["p99_us"] = times[(size_t) (0.99 * (double) times.size())];
    state.counters["max_us"] = times.back();
    // Real time available per block: about 1333 us at 48 kHz and 333 us at 192 kHz.
    state.counters["budget_us"] = 64.0 / rate * 1e6;
}
BENCHMARK (BM_BlockTimes64)->Arg (48000)->Arg (192000)->Iterations (1)->Unit (benchmark::kMillisecond);

/** Ten minutes at 48 kHz in 512-sample blocks; mean block cost of the first and last minute. */
void tenMinutes (benchmark::State& state, const std::vector<float>& loop)
{
    const double rate = 48000.0;
    const auto minute = (size_t) (60.0 * rate);
    std::vector<double> perMinute (10, 0.0);
    std::vector<int> blocks (10, 0);
    double worst = 0.0;
    for (auto _ : state)
    {
        // One engine lives through all ten minutes, so cost that grows with its running time shows
        // up in the later minutes.
        auto engine = engineAt (rate, 512);
        std::vector<float> buffer (512);
        for (size_t pos = 0; pos < 10 * minute; pos += 512)
        {
            // The loop wraps at its own length, which need not be a multiple of 512 but must not
            // be zero.
            for (size_t i = 0; i < 512; ++i)
                buffer[i] = loop[(pos + i) % loop.size()];
            const auto t0 = Clock::now();
            engine->process (buffer.data(), 512);
            const double us = std::chrono::duration<double, std::micro> (Clock::now() - t0).count();
            // A minute is 2,880,000 samples, exactly 5625 blocks, so no block straddles two
            // minutes and the index ends at 9.
            perMinute[pos / minute] += us;
            blocks[pos / minute] += 1;
            worst = std::max (worst, us);
        }
    }
    state.counters["minute1_us"] = perMinute[0] / blocks[0];
    state.counters["minute5_us"] = perMinute[4] / blocks[4];
    state.counters["minute10_us"] = perMinute[9] / blocks[9];
    state.counters["max_us"] = worst;
}

void BM_TenMinutesOfSilence (benchmark::State& state)
{
    tenMinutes (state, std::vector<float> (48000, 0.0f));
}
BENCHMARK (BM_TenMinutesOfSilence)->Iterations (1)->Unit (benchmark::kMillisecond);

void BM_TenMinutesOfBreathAndSpeech (benchmark::State& state)
{
    // Short phrases with a breath after each, over and over.
    std::vector<float> loop;
    for (uint64_t seed = 1; seed <= 6; ++seed)
    {
        auto p = elkmoor::corpus::makePhrase (seed, -12.0, true);
        // Caps the phrase at 30000 samples, about 0.68 s at 44.1 kHz; the min keeps a shorter
        // phrase from being padded with zeros.
        p.resize (std::min<size_t> (p.size(), 30000));
        const auto b = elkmoor::corpus::makeBreath (seed, 0.3, -40.0);
        loop.insert (loop.end(), p.begin(), p.end());
        loop.insert (loop.end(), b.begin(), b.end());
    }
    // Converted after joining, so phrases and breaths form one continuous loop at the engine's
    // rate.
    tenMinutes (state, atRate (loop, 48000.0));
}
BENCHMARK (BM_TenMinutesOfBreathAndSpeech)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace
