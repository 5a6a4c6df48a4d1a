// Limiter cost at 48 kHz stereo in 512-sample blocks on -12 dBFS noise: the defaults (no limiting,
// dither and Normal shaping), the threshold at -10 dB (about 10 dB of limiting on the peaks), and
// the defaults at 192 kHz. Reports ns per stereo frame, ns per sample and the share of one core at
// the rate; nothing here asserts a time.
#include "effects/parrindel/dsp/Limiter.h"

#include "bench/EngineBench.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
constexpr int blockSize = 512;

enum Case
{
    defaults,
    limiting,
    defaults192k,
    limitingNanLeft // the left channel all NaN: its cost beside the clean case
};

void limiterBlock (benchmark::State& state)
{
    const auto which = (Case) state.range (0);
    const double rate = which == defaults192k ? 192000.0 : 48000.0;
    parrindel::dsp::LimiterSettings settings;
    if (which == limiting || which == limitingNanLeft)
        settings.threshold = -10.0;
    parrindel::dsp::Limiter limiter;
    limiter.setSettings (settings);
    limiter.prepare (rate, 2);

    // The processor runs the limiter with denormals flushed.
    const juce::ScopedNoDenormals noDenormals;
    qmbench::runSettingsBlocks (state, rate, blockSize, limiter, settings, which == limitingNanLeft);
}
} // namespace

BENCHMARK (limiterBlock)->Arg (defaults)->Arg (limiting)->Arg (defaults192k)->Arg (limitingNanLeft);
