// The multiband compressor's engine at 48 kHz stereo in 512-sample blocks on -12 dBFS noise:
// defaults, crossovers gliding (moved every block, so their coefficients are recomputed per
// sample), the heaviest settings (hard knee, Opto), and the band ranges or the knee gliding (moved
// every block, so each band's knee cell moves per sample). Reports ns per stereo sample frame and
// the share of one core; nothing asserts a time.
#include "effects/tavrik/dsp/Engine.h"

#include "bench/EngineBench.h"

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void run (benchmark::State& state, int mode)
{
    tavrik::dsp::Engine engine;
    tavrik::dsp::Settings settings;
    if (mode == 2 || mode == 5)
    {
        settings.knee = 0.75;
        settings.behavior = 1;
        for (auto& b : settings.band)
            b.range = -18;
    }
    engine.setSettings (settings);
    engine.prepare (sampleRate, 2);
    qmbench::runStereoBlocks (state, sampleRate, blockSize, [&] (qmbench::StereoNoiseBlocks& blocks, int block) {
        if (mode == 5)
            blocks.fillWithNaN (0);
        if (mode == 1)
        {
            // Back and forth between two sets of crossovers: always gliding.
            const bool up = (block / 8) % 2 == 0;
            settings.lowCrossover = up ? 200 : 60;
            settings.midCrossover = up ? 3000 : 800;
            settings.highCrossover = up ? 12000 : 5000;
            settings.crossoverQ = up ? 0.7 : 0.3;
        }
        else if (mode == 3)
        {
            // Every band's range back and forth, each block: always gliding.
            const bool up = block % 2 == 0;
            for (auto& b : settings.band)
                b.range = up ? -18 : 6;
        }
        else if (mode == 4)
            settings.knee = block % 2 == 0 ? 0.1 : 0.7;
        engine.setSettings (settings);
        engine.process (blocks.channels(), blockSize, false);
    });
}

void defaults (benchmark::State& state) { run (state, 0); }
void crossoversGliding (benchmark::State& state) { run (state, 1); }
void hardKneeOpto (benchmark::State& state) { run (state, 2); }
void rangesGliding (benchmark::State& state) { run (state, 3); }
void kneeGliding (benchmark::State& state) { run (state, 4); }
// The hard-knee case with the left channel all NaN: its cost beside the clean one.
void hardKneeOptoNanLeft (benchmark::State& state) { run (state, 5); }
} // namespace

BENCHMARK (defaults);
BENCHMARK (crossoversGliding);
BENCHMARK (hardKneeOpto);
BENCHMARK (rangesGliding);
BENCHMARK (kneeGliding);
BENCHMARK (hardKneeOptoNanLeft);
