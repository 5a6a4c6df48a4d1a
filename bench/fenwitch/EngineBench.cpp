// Engine cost at 48 kHz stereo in 512-sample blocks on -12 dBFS noise: the defaults, the analog
// noise floor on, and the external sidechain through its high-pass. Reports ns per stereo frame
// and the share of one core at 48 kHz; asserts nothing.
#include "effects/fenwitch/dsp/Engine.h"

#include "bench/EngineBench.h"

namespace
{
enum Case
{
    defaults,
    analog,
    sidechainWithHighPass,
    nanLeft // the left channel all NaN: its cost beside the defaults
};

void engineBlock (benchmark::State& state)
{
    // The engine holds its settings itself and takes the key with each block.
    const auto which = qmbench::benchCase<Case> (state);
    fenwitch::dsp::Engine engine;
    engine.settings.analog = which == analog;
    engine.settings.externalSidechain = which == sidechainWithHighPass;
    engine.settings.scHpf = which == sidechainWithHighPass ? 3 : 0;
    engine.prepare (qmbench::engineRate, 2);
    const bool keyed = which == sidechainWithHighPass;
    qmbench::runStereoBlocks (
        state, qmbench::engineRate, qmbench::engineBlockSize,
        [&] (qmbench::StereoNoiseBlocks& blocks, int) {
            if (which == nanLeft)
                blocks.fillWithNaN (0);
            engine.process (blocks.channels(), qmbench::engineBlockSize, keyed ? blocks.key() : nullptr, 2);
        },
        keyed);
}
} // namespace

BENCHMARK (engineBlock)->Arg (defaults)->Arg (analog)->Arg (sidechainWithHighPass)->Arg (nanLeft)->ArgNames ({ "case" });
