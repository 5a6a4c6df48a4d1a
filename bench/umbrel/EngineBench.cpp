// Engine cost at 48 kHz stereo in 512-sample blocks on -12 dBFS noise: the defaults (linked
// Stereo), the hum-and-hiss floor at 100, mid/side, and Duo with every left sample a NaN (the
// right channel clean), to set beside the defaults; and the mono build's engine at its defaults
// (the right channel left untouched). Reports ns per stereo frame and per sample and
// the share of one core at 48 kHz; nothing here asserts a time.
#include "effects/umbrel/dsp/Engine.h"

#include "bench/EngineBench.h"

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

enum Case
{
    defaults,
    noise100,
    midSide,
    leftNaN,
    mono
};

void engineBlock (benchmark::State& state)
{
    const auto which = (Case) state.range (0);
    umbrel::dsp::Engine engine;
    if (which == noise100)
        engine.settings.noise = 100.0;
    if (which == midSide)
        engine.settings.stereoMode = umbrel::dsp::stereoMidSide;
    if (which == leftNaN)
        engine.settings.stereoMode = umbrel::dsp::stereoDuo;
    engine.prepare (sampleRate, which == mono ? 1 : 2);
    qmbench::runStereoBlocks (state, sampleRate, blockSize, [&] (qmbench::StereoNoiseBlocks& blocks, int) {
        if (which == leftNaN)
            blocks.fillWithNaN (0);
        engine.process (blocks.channels(), blockSize);
    });
}
} // namespace

BENCHMARK (engineBlock)->Arg (defaults)->Arg (noise100)->Arg (midSide)->Arg (leftNaN)->Arg (mono)->ArgNames ({ "case" });
