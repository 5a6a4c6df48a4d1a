// Engine cost at 48 kHz stereo in 512-sample blocks on -12 dBFS noise: the defaults, "First
// Light", "First Light" with hum and "First Light" switched off (the path runs on beside the dry
// output, so switching on starts from the running detector); and the time a rate fit takes (32, 50 and 384 kHz). Reports
// ns per stereo frame and per sample and the share of one core at 48 kHz; nothing here asserts a
// time.
#include "effects/werrin/dsp/Engine.h"
#include "effects/werrin/dsp/RateDesign.h"

#include "bench/EngineBench.h"

namespace
{
enum Case
{
    defaults,
    firstLight,
    firstLightHum,
    firstLightOff,
    firstLightNanLeft // the left channel all NaN: its cost beside the clean case
};

void engineBlock (benchmark::State& state)
{
    // Prepare starts the engine afresh, so the settings it takes first are those of the first block.
    qmbench::runEngineCase<werrin::dsp::Engine, werrin::dsp::Settings> (state, firstLightNanLeft, [] (werrin::dsp::Settings& s, Case which) {
        if (which != defaults)
        {
            s.peak = 47.0;
            s.gainDb = 8.6;
            s.emphasis = 50.0;
            s.hum = which == firstLightHum ? 1 : 0;
            s.power = which != firstLightOff;
        }
    });
}

void rateFit (benchmark::State& state)
{
    const auto rate = (double) state.range (0);
    for (auto _ : state)
        benchmark::DoNotOptimize (werrin::dsp::makeRateDesign (rate));
}
} // namespace

BENCHMARK (engineBlock)->Arg (defaults)->Arg (firstLight)->Arg (firstLightHum)->Arg (firstLightOff)->Arg (firstLightNanLeft)->ArgNames ({ "case" });
BENCHMARK (rateFit)->Arg (32000)->Arg (50000)->Arg (384000)->Unit (benchmark::kMillisecond)->Iterations (3);
