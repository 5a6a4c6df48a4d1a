// The flanger engine's cost in 512-sample blocks on -12 dBFS noise, stereo at 48 kHz: the
// defaults; tape with the filter, the triangle and a 180 degree offset; the defaults at 192 kHz;
// blocks of NaN (every line cleared once, then skipped while nothing is written); and NaN on the
// left only beside noise on the right, at 48 and 192 kHz (the bad channel's lines are cleared
// once, the good one plays on); and the mix moved every block, so every block steps the
// smoothers per sample. Reports ns per stereo frame and the share of one core at the rate;
// asserts nothing.
#include "effects/sabrenne/dsp/Engine.h"

#include "bench/EngineBench.h"

namespace
{
constexpr int blockSize = 512;

enum Case
{
    defaults,
    tapeFilterTriangle180,
    defaults192k,
    nanBlocks,
    nanLeft,
    nanLeft192k,
    movingMix
};

void engineBlock (benchmark::State& state)
{
    const auto which = (Case) state.range (0);
    const double rate = which == defaults192k || which == nanLeft192k ? 192000.0 : 48000.0;
    sabrenne::dsp::Engine engine;
    if (which == tapeFilterTriangle180)
    {
        engine.settings.tape = true;
        engine.settings.filterOn = true;
        engine.settings.filterType = 1;
        engine.settings.filterFreq = 8.0;
        engine.settings.waveform = 1;
        engine.settings.stereo = 180.0;
    }
    engine.prepare (rate, 2, 2);
    int blocksDone = 0;
    qmbench::runStereoBlocks (state, rate, blockSize, [&] (qmbench::StereoNoiseBlocks& blocks, int) {
        if (which == movingMix)
            engine.settings.mix = ++blocksDone % 2 == 0 ? 40.0 : 60.0;
        if (which == nanBlocks)
            for (int c = 0; c < 2; ++c)
                blocks.fillWithNaN (c);
        if (which == nanLeft || which == nanLeft192k)
            blocks.fillWithNaN (0);
        engine.process (blocks.channels(), blocks.channels(), blockSize);
    });
}
} // namespace

BENCHMARK (engineBlock)->ArgName ("case")->DenseRange (defaults, movingMix)->Unit (benchmark::kMicrosecond);
