// Engine cost in 512-sample stereo blocks of -12 dBFS noise: the defaults at 48 kHz, a colour
// crossfade running through every block at 48 kHz (the bass colour changes whenever the last
// crossfade has ended), the defaults at 192 kHz, and the defaults with the left channel all
// not-a-number (against the first case: at most twice its cost). Reports ns per stereo frame and
// the share of one core; nothing here asserts a time.
#include "effects/zendrak/dsp/Engine.h"

#include "bench/EngineBench.h"

namespace
{
constexpr int blockSize = 512;

enum Case
{
    defaults,
    crossfading,
    at192k,
    nanLeft
};

void engineBlock (benchmark::State& state)
{
    const auto which = (Case) state.range (0);
    const double rate = which == at192k ? 192000.0 : 48000.0;
    zendrak::dsp::EngineParams params;
    zendrak::dsp::Engine engine;
    engine.setParams (params);
    engine.prepare (rate);
    float* channels[2] {};
    qmbench::runStereoBlocks (state, rate, blockSize, [&] (qmbench::StereoNoiseBlocks& blocks, int block) {
        if (which == crossfading && ! engine.isCrossfading())
            params.colours[zendrak::dsp::bassColour] = 1 + block % 3;
        engine.setParams (params);
        channels[0] = blocks.channels()[0];
        channels[1] = blocks.channels()[1];
        if (which == nanLeft)
            blocks.fillWithNaN (0);
        engine.process (channels[0], channels[1], blockSize, 2);
    });
}
} // namespace

BENCHMARK (engineBlock)->Arg (defaults)->Arg (crossfading)->Arg (at192k)->Arg (nanLeft)->ArgNames ({ "case" });
