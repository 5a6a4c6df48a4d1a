// Engine cost at 48 kHz stereo in 512-sample blocks on -12 dBFS noise: the defaults, a crossfade
// running through almost every block (the ratio changes every block), and the hum on. Reports ns
// per stereo sample frame and the share of one core at 48 kHz; nothing here asserts a time.
#include "effects/merrowk/dsp/Engine.h"

#include "bench/EngineBench.h"

#include <algorithm>
#include <limits>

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
    qmbench::runStereoBlocks (state, sampleRate, blockSize, [&] (qmbench::StereoNoiseBlocks& blocks, int block) {
        if (which == nanLeft)
            std::fill_n (blocks.channels()[0], blockSize, std::numeric_limits<float>::quiet_NaN());
        if (which == crossfading)
            settings.ratio = (block + 1) % 5;
        engine.setSettings (settings);
        engine.process (blocks.channels(), blockSize);
    });
}
} // namespace

BENCHMARK (engineBlock)->Arg (defaults)->Arg (crossfading)->Arg (withHum)->Arg (nanLeft)->ArgNames ({ "case" });
