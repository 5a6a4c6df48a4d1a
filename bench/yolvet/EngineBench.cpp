// The de-esser engine's cost in 512-sample blocks on -12 dBFS noise, stereo at 48 kHz: a full
// cut (threshold at the bottom, range at -48), the frequency gliding (a new target every block),
// Band Pass, the defaults at 192 kHz, and the full cut with the left channel all NaN beside the
// noise on the right. Reports ns per stereo frame and the share of one core at the rate; asserts
// nothing.
#include "effects/yolvet/dsp/Engine.h"

#include "bench/EngineBench.h"

namespace
{
constexpr int blockSize = 512;

enum Case
{
    fullCut,
    frequencyGliding,
    bandPass,
    defaults192k,
    fullCutNanLeft
};

void engineBlock (benchmark::State& state)
{
    const auto which = (Case) state.range (0);
    const double rate = which == defaults192k ? 192000.0 : 48000.0;
    yolvet::dsp::Engine engine;
    if (which == fullCut || which == fullCutNanLeft)
    {
        engine.settings.threshold = -80.0;
        engine.settings.range = -48.0;
    }
    if (which == bandPass)
        engine.settings.filter = 1;
    engine.prepare (rate, 2);
    qmbench::runStereoBlocks (state, rate, blockSize, [&] (qmbench::StereoNoiseBlocks& blocks, int index) {
        if (which == frequencyGliding)
            engine.settings.frequency = index % 2 == 0 ? 3000.0 : 9000.0;
        if (which == fullCutNanLeft)
            blocks.fillWithNaN (0);
        engine.process (blocks.channels(), blockSize);
    });
}
} // namespace

BENCHMARK (engineBlock)->ArgName ("case")->DenseRange (fullCut, fullCutNanLeft)->Unit (benchmark::kMicrosecond);
