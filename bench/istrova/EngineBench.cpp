// Engine cost at 48 kHz stereo in 512-sample blocks on -12 dBFS noise: the defaults (4:1, Auto
// release), the limiter on as well, the de-esser with a fixed release, and the defaults with the
// analog noise floor at 100 %. Reports ns per stereo
// sample frame and the share of one core at 48 kHz; nothing here asserts a time.
#include "effects/istrova/dsp/Engine.h"

#include "bench/EngineBench.h"

namespace
{
enum Case
{
    defaults,
    limiterOn,
    deEsserFixedRelease,
    analogFull,
    limiterOnNanLeft // the left channel all NaN: its cost beside the clean case
};

void engineBlock (benchmark::State& state)
{
    qmbench::runEngineCase<istrova::dsp::Engine, istrova::dsp::EngineSettings> (
        state, limiterOnNanLeft, [] (istrova::dsp::EngineSettings& settings, Case which) {
            settings.limiter = which == limiterOn || which == limiterOnNanLeft;
            settings.deEsser = which == deEsserFixedRelease;
            settings.compRelease = which == deEsserFixedRelease ? 1 : 3;
            settings.analog = which == analogFull ? 3 : 0;
        });
}
} // namespace

BENCHMARK (engineBlock)->Arg (defaults)->Arg (limiterOn)->Arg (deEsserFixedRelease)->Arg (analogFull)->Arg (limiterOnNanLeft)->ArgNames ({ "case" });
