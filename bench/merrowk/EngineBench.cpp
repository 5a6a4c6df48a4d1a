// Engine cost at 48 kHz stereo in 512-sample blocks on -12 dBFS noise: the defaults, a crossfade
// running through almost every block (the ratio changes every block), and the hum on. Reports ns
// per stereo sample frame and the share of one core at 48 kHz; nothing here asserts a time.
#include "effects/merrowk/dsp/Engine.h"

#include "bench/EngineBench.h"

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

enum Case
{
    defaults,
    crossfading,
    withHum,
    nanLeft // the left channel all NaN: its cost beside the defaults
};

void engineBlock (benchmark::State& state)
{
    const auto which = (Case) state.range (0);
    merrowk::dsp::Settings settings;
    settings.hum = which == withHum ? 1 : 0;
    merrowk::dsp::Engine engine;
    engine.setSettings (settings);
    engine.prepare (sampleRate, 2);
    qmbench::runSettingsBlocks (state, sampleRate, blockSize, engine, settings, which == nanLeft, [which] (merrowk::dsp::Settings& s, int block) {
        if (which == crossfading)
            s.ratio = (block + 1) % 5;
    });
}
} // namespace

BENCHMARK (engineBlock)->Arg (defaults)->Arg (crossfading)->Arg (withHum)->Arg (nanLeft)->ArgNames ({ "case" });
