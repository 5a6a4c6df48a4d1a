// Limiter cost at 48 kHz stereo in 512-sample blocks on -12 dBFS noise: the defaults (no limiting,
// dither and Normal shaping), the threshold at -10 dB (about 10 dB of limiting on the peaks), and
// the defaults at 192 kHz. Reports ns per stereo frame, ns per sample and the share of one core at
// the rate; nothing here asserts a time.
#include "effects/parrindel/dsp/Limiter.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <random>
#include <vector>

namespace
{
constexpr int blockSize = 512;

enum Case
{
    defaults,
    limiting,
    defaults192k
};

void limiterBlock (benchmark::State& state)
{
    const auto which = (Case) state.range (0);
    const double rate = which == defaults192k ? 192000.0 : 48000.0;
    parrindel::dsp::LimiterSettings settings;
    if (which == limiting)
        settings.threshold = -10.0;
    parrindel::dsp::Limiter limiter;
    limiter.setSettings (settings);
    limiter.prepare (rate, 2);

    std::mt19937 rng (17);
    std::normal_distribution<float> g (0.0f, 0.25f);
    std::vector<float> source (48000 * 2);
    for (auto& v : source)
        v = g (rng);
    std::vector<float> left (blockSize), right (blockSize);
    float* channels[2] { left.data(), right.data() };

    // The processor runs the limiter with denormals flushed.
    const juce::ScopedNoDenormals noDenormals;
    size_t position = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            left[(size_t) i] = source[position];
            right[(size_t) i] = source[position + 1];
            position = (position + 2) % source.size();
        }
        limiter.setSettings (settings);
        limiter.process (channels, blockSize);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }
    using C = benchmark::Counter;
    state.counters["ns_per_frame"] = C (blockSize * 1e-9, C::kIsIterationInvariantRate | C::kInvert);
    state.counters["ns_per_sample"] = C (2 * blockSize * 1e-9, C::kIsIterationInvariantRate | C::kInvert);
    state.counters["core_percent"] = C (blockSize / (rate * 100.0), C::kIsIterationInvariantRate | C::kInvert);
}
} // namespace

BENCHMARK (limiterBlock)->Arg (defaults)->Arg (limiting)->Arg (defaults192k);
