// Reverb engine cost: ns per sample of every type at 48 kHz stereo (512-sample blocks) with its
// share of one core; block times (p50, p99, max) of the engine host at 64-sample blocks, alone
// and with three engines running; engine build time per type at 48 and 192 kHz.
#include "effects/vessarin/dsp/DesignAssembly.h"
#include "effects/vessarin/dsp/Engine.h"
#include "effects/vessarin/dsp/EngineHost.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <thread>

using namespace vessarin::dsp;

namespace
{
ReverbSettings settingsOfType (int type)
{
    ReverbSettings s;
    s.type = type;
    return s;
}

std::unique_ptr<Engine> makeEngine (int type, double rate)
{
    auto engine = std::make_unique<Engine>();
    if (! buildEngine (*engine, makeDesign (settingsOfType (type)), rate, true))
        return nullptr;
    return engine;
}

std::vector<float> noise (size_t n, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> u (-0.5f, 0.5f);
    std::vector<float> v (n);
    for (auto& x : v)
        x = u (rng);
    return v;
}

void reportPercentiles (benchmark::State& state, std::vector<double>& timesNs, int blockSize, double rate)
{
    if (timesNs.empty())
        return;
    std::sort (timesNs.begin(), timesNs.end());
    const auto at = [&] (double q) { return timesNs[std::min (timesNs.size() - 1, (size_t) (q * (double) timesNs.size()))]; };
    state.counters["p50_us"] = at (0.5) / 1000.0;
    state.counters["p99_us"] = at (0.99) / 1000.0;
    state.counters["max_us"] = timesNs.back() / 1000.0;
    state.counters["budget_us"] = 1e6 * blockSize / rate;
}

void engineType (benchmark::State& state)
{
    constexpr int blockSize = 512;
    constexpr double rate = 48000.0;
    const auto type = (int) state.range (0);
    auto engine = makeEngine (type, rate);
    if (engine == nullptr)
    {
        state.SkipWithError ("build failed");
        return;
    }
    state.SetLabel (typeKeys()[(size_t) type]);
    const auto inL = noise (blockSize, 1), inR = noise (blockSize, 2);
    std::vector<float> outL (blockSize), outR (blockSize);
    for (auto _ : state)
    {
        engine->process (inL.data(), inR.data(), outL.data(), outR.data(), blockSize, nullptr);
        benchmark::DoNotOptimize (outL.data());
    }
    const auto samples = (double) (state.iterations() * blockSize);
    state.counters["ns_per_sample"] = benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["core_percent"] = benchmark::Counter (samples / (rate * 100.0), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The host at 64-sample blocks, design changing every quarter second so that crossfades, ring-outs
// and builds (on the build thread) run during the measurement.
void hostBlocks (benchmark::State& state)
{
    constexpr int blockSize = 64;
    constexpr double rate = 48000.0;
    const bool designChanges = state.range (0) != 0;
    EngineHost host (true);
    auto settings = settingsOfType (0);
    host.prepare (rate, settings, true);
    juce::AudioBuffer<float> buffer (2, blockSize);
    host.process (buffer, settings, true, true); // waits for the first engine

    const auto in = noise (blockSize, 3);
    std::vector<double> times;
    times.reserve (1 << 20);
    int block = 0;
    for (auto _ : state)
    {
        if (designChanges && block % 188 == 0)
            settings.type = (settings.type + 1) % 12;
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, in.data(), blockSize);
        const auto start = std::chrono::steady_clock::now();
        host.process (buffer, settings, true, false);
        const auto end = std::chrono::steady_clock::now();
        times.push_back ((double) std::chrono::duration_cast<std::chrono::nanoseconds> (end - start).count());
        ++block;
    }
    reportPercentiles (state, times, blockSize, rate);
}

// Three engines in one 64-sample block (the live one, one crossfading out, one fading out): the
// host's heaviest steady case, measured on the engines directly.
void threeEngines (benchmark::State& state)
{
    constexpr int blockSize = 64;
    constexpr double rate = 48000.0;
    std::vector<std::unique_ptr<Engine>> engines;
    for (const int type : { 4, 7, 0 }) // Church, Reverse (residual head), Hall1
        engines.push_back (makeEngine (type, rate));
    const auto inL = noise (blockSize, 4), inR = noise (blockSize, 5);
    std::vector<float> outL (blockSize), outR (blockSize), gain (blockSize, 0.5f);
    std::vector<double> times;
    times.reserve (1 << 20);
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        for (auto& e : engines)
            e->process (inL.data(), inR.data(), outL.data(), outR.data(), blockSize, gain.data());
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize (outL.data());
        times.push_back ((double) std::chrono::duration_cast<std::chrono::nanoseconds> (end - start).count());
    }
    reportPercentiles (state, times, blockSize, rate);
}

void buildTime (benchmark::State& state)
{
    const auto type = (int) state.range (0);
    const auto rate = (double) state.range (1);
    state.SetLabel (typeKeys()[(size_t) type]);
    for (auto _ : state)
    {
        auto engine = makeEngine (type, rate);
        benchmark::DoNotOptimize (engine.get());
    }
}
} // namespace

BENCHMARK (engineType)->DenseRange (0, 11);
BENCHMARK (hostBlocks)->Arg (0)->Arg (1)->Iterations (100000)->UseRealTime();
BENCHMARK (threeEngines)->Iterations (50000);
BENCHMARK (buildTime)->ArgsProduct ({ benchmark::CreateDenseRange (0, 11, 1), { 48000, 192000 } })
    ->Iterations (2)->Unit (benchmark::kMillisecond)->UseRealTime();
