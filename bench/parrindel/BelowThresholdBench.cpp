// Limiter cost at 48 kHz stereo in 512-sample blocks on noise that never reaches the threshold
// (the looping noise at half its level, peaks far below 0 dBFS): the defaults, where no gain falls
// below 1 and the release chain and the smoothing rest, beside the same on the manual release.
// Reports ns per stereo frame and the share of one core; nothing here asserts a time.
#include "effects/parrindel/dsp/Limiter.h"

#include "bench/EngineBench.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
constexpr int blockSize = 512;
constexpr double rate = 48000.0;

void limiterBelowThreshold (benchmark::State& state)
{
    parrindel::dsp::LimiterSettings settings;
    settings.autoRelease = state.range (0) != 0;
    parrindel::dsp::Limiter limiter;
    limiter.setSettings (settings);
    limiter.prepare (rate, 2);

    // The processor runs the limiter with denormals flushed.
    const juce::ScopedNoDenormals noDenormals;
    qmbench::runStereoBlocks (state, rate, blockSize, [&] (qmbench::StereoNoiseBlocks& blocks, int) {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                blocks.channels()[c][i] *= 0.5f;
        limiter.setSettings (settings);
        limiter.process (blocks.channels(), blockSize);
    });
}
} // namespace

BENCHMARK (limiterBelowThreshold)->Arg (1)->Arg (0)->ArgNames ({ "auto" });
