// Engine cost at 48 kHz in 512-sample blocks on -12 dBFS noise: the defaults (every band
// transparent), six active bells, two cuts and four bells, all six frequencies sweeping (a design
// per band every 32 samples), and the mono build; then one near-Nyquist bell design. Reports ns
// per sample and the share of one core at 48 kHz; nothing here asserts a time.
#include "effects/harvine/dsp/BandDesigns.h"
#include "effects/harvine/dsp/Engine.h"

#include "bench/EngineBench.h"

#include <cmath>

namespace
{
using namespace harvine;
using namespace harvine::dsp;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

enum Case
{
    defaults,
    sixBells,
    cutsAndBells,
    sweeping,
    mono
};

EngineSettings settingsFor (Case which)
{
    EngineSettings s;
    if (which == defaults)
        return s;
    for (auto* side : { &s.left, &s.right })
        for (int b = 0; b < numBands; ++b)
            (*side)[(size_t) b] = { true, bell, b % 2 == 0 ? 6.0 : -4.0, 60.0 * std::pow (2.0, 1.6 * b), 1.0 };
    if (which == cutsAndBells)
        for (auto* side : { &s.left, &s.right })
        {
            (*side)[0] = { true, lowCut, 0.0, 80.0, 1.0 };
            (*side)[5] = { true, highCut, 0.0, 12000.0, 1.0 };
        }
    return s;
}

void engineBlock (benchmark::State& state)
{
    const auto which = (Case) state.range (0);
    Engine engine;
    auto s = settingsFor (which == mono ? sixBells : which);
    engine.prepare (sampleRate, which == mono ? 1 : 2);
    engine.setSettings (s);
    qmbench::runStereoBlocks (state, sampleRate, blockSize,
                              [&] (qmbench::StereoNoiseBlocks& blocks, int block)
                              {
                                  if (which == sweeping)
                                  {
                                      // A new target every block keeps every band's ramp running.
                                      for (auto* side : { &s.left, &s.right })
                                          for (int b = 0; b < numBands; ++b)
                                              (*side)[(size_t) b].freq = 60.0 * std::pow (2.0, 1.6 * b + 0.5 * std::sin (0.05 * block + b));
                                      engine.setSettings (s);
                                  }
                                  engine.process (blocks.channels(), blockSize);
                              });
    if (which == mono) // one channel: ns per sample is per frame
        state.counters["ns_per_sample"] = state.counters["ns_per_frame"];
}

void nearNyquistBellDesign (benchmark::State& state)
{
    double f = 18000.0;
    for (auto _ : state)
    {
        const auto s = designBell (9.0, f, 0.7, 44100.0);
        benchmark::DoNotOptimize (s);
        f = f > 20000.0 ? 18000.0 : f + 1.0;
    }
}
} // namespace

BENCHMARK (engineBlock)->Arg (defaults)->Arg (sixBells)->Arg (cutsAndBells)->Arg (sweeping)->Arg (mono)->ArgNames ({ "case" });
BENCHMARK (nearNyquistBellDesign);
