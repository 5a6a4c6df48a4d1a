// Engine cost at 48 kHz stereo in 512-sample blocks on -12 dBFS noise: the defaults (every band
// identity and skipped), all six sections at rest, and all bands moving (new targets every block,
// so every band designs every 32 samples); and the cost of one band design. Reports ns per stereo
// frame and per sample and the share of one core at 48 kHz; nothing here asserts a time.
#include "effects/quenlar/dsp/Engine.h"

#include "bench/EngineBench.h"

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

enum Case
{
    defaults,
    atRest,
    moving
};

quenlar::dsp::Settings allSections (int block)
{
    quenlar::dsp::Settings s;
    s.filterIn = true;
    s.filterFreq = 70.0;
    s.lowGain = 4.0;
    s.lowmidGain = -5.0;
    s.highmidGain = 4.0;
    s.highGain = 3.0;
    if (block >= 0)
    {
        // Every knob moves every block: the ramps never come to rest.
        const double swing = (double) (block % 2);
        s.filterFreq += 10.0 * swing;
        s.lowGain += swing;
        s.lowFreq += 10.0 * swing;
        s.lowmidGain += swing;
        s.lowmidQ -= 0.2 * swing;
        s.highmidGain -= swing;
        s.highmidFreq += 100.0 * swing;
        s.highGain -= swing;
        s.highFreq += 500.0 * swing;
    }
    return s;
}

void engineBlock (benchmark::State& state)
{
    const auto which = (Case) state.range (0);
    quenlar::dsp::Engine engine;
    engine.prepare (sampleRate, 2);
    engine.update (which == defaults ? quenlar::dsp::Settings {} : allSections (-1));
    qmbench::runStereoBlocks (state, sampleRate, blockSize,
                              [&] (qmbench::StereoNoiseBlocks& blocks, int block)
                              {
                                  if (which == moving)
                                      engine.update (allSections (block));
                                  engine.process (blocks.channels(), blockSize);
                              });
}

void designBand (benchmark::State& state)
{
    const int band = (int) state.range (0);
    double gain = 3.0;
    for (auto _ : state)
    {
        gain = gain > 10.0 ? 3.0 : gain + 0.01;
        auto c = quenlar::dsp::designBand (band, gain, band == 4 ? 9000.0 : 800.0, 1.2, band == 2 ? 0.5 : 0.0, sampleRate);
        benchmark::DoNotOptimize (c);
    }
}
} // namespace

BENCHMARK (engineBlock)->Arg (defaults)->Arg (atRest)->Arg (moving)->ArgNames ({ "case" });
BENCHMARK (designBand)->DenseRange (0, 4)->ArgNames ({ "band" });
