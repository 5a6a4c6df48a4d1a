// Engine cost at 48 kHz stereo in 512-sample blocks on -12 dBFS noise: the defaults, a crossfade
// running through almost every block (the ratio changes every block), and the hum on. Reports ns
// per stereo sample frame and the share of one core at 48 kHz; nothing here asserts a time.
#include "effects/merrowk/dsp/Engine.h"

#include "bench/EngineBench.h"

namespace
{
enum Case
{
    defaults,
    crossfading,
    withHum,
    nanLeft // the left channel all NaN: its cost beside the defaults
};

void engineBlock (benchmark::State& state)
{
    qmbench::runEngineCase<merrowk::dsp::Engine, merrowk::dsp::Settings> (
        state, nanLeft, [] (merrowk::dsp::Settings& settings, Case which) { settings.hum = which == withHum ? 1 : 0; },
        [] (merrowk::dsp::Settings& s, Case which, int block) {
            if (which == crossfading)
                s.ratio = (block + 1) % 5;
        });
}
} // namespace

BENCHMARK (engineBlock)->Arg (defaults)->Arg (crossfading)->Arg (withHum)->Arg (nanLeft)->ArgNames ({ "case" });
