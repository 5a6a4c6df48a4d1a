// Engine cost at 48 kHz stereo in 512-sample blocks on -12 dBFS noise: the defaults, the analog
// noise floor on, and the external sidechain through its high-pass. Reports ns per stereo frame
// and the share of one core at 48 kHz; asserts nothing.
#include "effects/fenwitch/dsp/Engine.h"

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
    analog,
    sidechainWithHighPass
};

void engineBlock (benchmark::State& state)
{
    const auto which = (Case) state.range (0);
    fenwitch::dsp::Engine engine;
    engine.settings.analog = which == analog;
    engine.settings.externalSidechain = which == sidechainWithHighPass;
    engine.settings.scHpf = which == sidechainWithHighPass ? 3 : 0;
    engine.prepare (sampleRate, 2);

    std::mt19937 rng (17);
    std::normal_distribution<float> g (0.0f, 0.25f);
    std::vector<float> source (48000 * 2);
    for (auto& v : source)
        v = g (rng);
    std::vector<float> left (blockSize), right (blockSize), keyLeft (blockSize), keyRight (blockSize);
    float* channels[2] { left.data(), right.data() };
    const float* key[2] { keyLeft.data(), keyRight.data() };

    size_t position = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            left[(size_t) i] = source[position];
            right[(size_t) i] = source[position + 1];
            keyLeft[(size_t) i] = source[(position + 7) % source.size()];
            keyRight[(size_t) i] = source[(position + 9) % source.size()];
            position = (position + 2) % source.size();
        }
        engine.process (channels, blockSize, which == sidechainWithHighPass ? key : nullptr, 2);
        benchmark::DoNotOptimize (left.data());
    }
    state.counters["ns_per_frame"] = benchmark::Counter (blockSize * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["core_percent_48k"] = benchmark::Counter (blockSize / (sampleRate * 100.0),
                                                             benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (engineBlock)->Arg (defaults)->Arg (analog)->Arg (sidechainWithHighPass)->ArgNames ({ "case" });
