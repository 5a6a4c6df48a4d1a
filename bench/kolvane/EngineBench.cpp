// The dynamic equalizer's cost at 48 kHz in 512-sample blocks on -12 dBFS noise: the defaults
// (six static bands at unity), six dynamic bands (range -12 dB at -40 dB, Auto) with both filters
// at 24 dB/Oct, one band gliding in frequency and Q, the mono build, the six dynamic bands with
// the left channel all NaN beside the noise on the right, and six static bands cutting and
// boosting 3 dB; then one spectrum analyzer update at 48 and 96 kHz (the editor's tick does one).
// Asserts nothing.
#include "bench/EngineBench.h"
#include "effects/kolvane/KolvaneAudioProcessor.h"
#include "effects/kolvane/dsp/Engine.h"
#include "effects/kolvane/ui/SpectrumAnalyzer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>

namespace
{
using namespace kolvane::dsp;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

enum Case
{
    defaults,
    sixDynamicBands,
    glidingBand,
    mono,
    sixDynamicBandsNanLeft,
    sixStaticBands
};

EngineSettings settingsFor (Case which)
{
    EngineSettings s;
    if (which == sixDynamicBands || which == sixDynamicBandsNanLeft)
    {
        for (auto& b : s.bands)
        {
            b.range = -12.0;
            b.threshold = -40.0;
        }
        s.hpf = { true, 3, 30.0, false, stereoMode };
        s.lpf = { true, 3, 16000.0, false, stereoMode };
    }
    if (which == sixStaticBands)
        for (size_t i = 0; i < s.bands.size(); ++i)
            s.bands[i].gain = i % 2 == 0 ? 3.0 : -3.0;
    return s;
}

void engineBlock (benchmark::State& state)
{
    const auto which = (Case) state.range (0);
    auto settings = settingsFor (which);
    Engine engine;
    engine.setSettings (settings);
    engine.prepare (sampleRate, which == mono ? 1 : 2);
    qmbench::runStereoBlocks (state, sampleRate, blockSize,
                              [&] (qmbench::StereoNoiseBlocks& blocks, int block)
                              {
                                  if (which == glidingBand)
                                  {
                                      // A new target every 100 ms: the band is always on its way.
                                      auto& b = settings.bands[3];
                                      const bool up = (block / 10) % 2 == 0;
                                      b.freq = up ? 3000.0 : 500.0;
                                      b.q = up ? 4.0 : 0.7;
                                      b.gain = up ? 6.0 : -6.0;
                                  }
                                  if (which == sixDynamicBandsNanLeft)
                                      std::fill (blocks.channels()[0], blocks.channels()[0] + blocks.size(),
                                                 std::numeric_limits<float>::quiet_NaN());
                                  engine.setSettings (settings);
                                  engine.process (blocks.channels(), blocks.size(), nullptr, 0, false);
                              });
    if (which == mono)
    {
        // One channel per frame: the share of a core is the frame rate's, the per-sample figure halves.
        using C = benchmark::Counter;
        state.counters["ns_per_sample"] = C (blockSize * 1e-9, C::kIsIterationInvariantRate | C::kInvert);
    }
}

void analyzerUpdate (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    KolvaneAudioProcessor processor (qmfx::ChannelLayout::stereo);
    processor.prepareToPlay (rate, 512);
    kolvane::ui::SpectrumAnalyzer analyzer (processor);
    analyzer.update (1.0 / 30);
    qmbench::StereoNoiseBlocks blocks (1600);
    const auto push = [&]
    {
        blocks.next();
        processor.getAnalyzerRing().push (blocks.channels()[0], blocks.channels()[1], blocks.size());
    };
    for (int i = 0; i < 41; ++i)
        push();
    const int blocksPerTick = (int) (rate / 30.0) / blocks.size();
    for (auto _ : state)
    {
        // A tick's worth of new samples, then the analysis.
        state.PauseTiming();
        for (int i = 0; i < blocksPerTick; ++i)
            push();
        state.ResumeTiming();
        analyzer.update (1.0 / 30);
    }
    state.counters["analyses"] = (double) analyzer.getAnalysisCount();
}
} // namespace

BENCHMARK (engineBlock)->Arg (defaults)->Arg (sixDynamicBands)->Arg (glidingBand)->Arg (mono)->Arg (sixDynamicBandsNanLeft)->Arg (sixStaticBands)->ArgNames ({ "case" });
BENCHMARK (analyzerUpdate)->Arg (48000)->Arg (96000)->ArgNames ({ "rate" })->Unit (benchmark::kMillisecond);
