// Engine cost at 48 kHz stereo in 512-sample blocks on -12 dBFS noise: the defaults, the analog
// noise floor on, and the external sidechain through its high-pass. Reports ns per stereo frame
// and the share of one core at 48 kHz; asserts nothing.
#include "effects/fenwitch/dsp/Engine.h"

#include "bench/EngineBench.h"

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

enum Case
{
    defaults,
    analog,
    sidechainWithHighPass,
    nanLeft // the left channel all NaN: its cost beside the defaults
};

void engineBlock (benchmark::State& state)
{
    const auto which = (Case) state.range (0);
    fenwitch::dsp::Engine engine;
    engine.settings.analog = which == analog;
    engine.settings.externalSidechain = which == sidechainWithHighPass;
    engine.settings.scHpf = which == sidechainWithHighPass ? 3 : 0;
    engine.prepare (sampleRate, 2);
    const bool keyed = which == sidechainWithHighPass;
    qmbench::runStereoBlocks (
        state, sampleRate, blockSize,
        [&] (qmbench::StereoNoiseBlocks& blocks, int) {
            if (which == nanLeft)
                blocks.fillWithNaN (0);
            engine.process (blocks.channels(), blockSize, keyed ? blocks.key() : nullptr, 2);
        },
        keyed);
}
} // namespace

BENCHMARK (engineBlock)->Arg (defaults)->Arg (analog)->Arg (sidechainWithHighPass)->Arg (nanLeft)->ArgNames ({ "case" });
