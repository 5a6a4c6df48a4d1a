// Engine cost at 48 kHz stereo in 512-sample blocks on -12 dBFS noise: the defaults, the emphasis
// moving every block (the shelf is redesigned per sample while it glides), the hum on, and a
// program that compresses the noise hard (the gain law's full chain on every sample). Then
// the gain-table build of a rate outside the stored six (50 and 384 kHz), which prepare pays once
// per process. Reports ns per stereo frame and the share of one core at 48 kHz; asserts nothing.
#include "effects/hollimar/dsp/Engine.h"
#include "effects/hollimar/dsp/RateTables.h"

#include "bench/EngineBench.h"

namespace
{
enum Case
{
    defaults,
    emphasisMoving,
    withHum,
    compressing,
    compressingNanLeft // the left channel all NaN: its cost beside the clean case
};

void engineBlock (benchmark::State& state)
{
    qmbench::runEngineCase<hollimar::Engine, hollimar::EngineSettings> (
        state, compressingNanLeft,
        [] (hollimar::EngineSettings& settings, Case which) {
            settings.hum = which == withHum ? 1 : 0;
            if (which == compressing || which == compressingNanLeft)
            {
                settings.peak = 7.73;
                settings.gain = 5.94;
                settings.emphasis = 30.0;
            }
        },
        [] (hollimar::EngineSettings& s, Case which, int block) {
            if (which == emphasisMoving)
                s.emphasis = (block + 1) % 2 == 0 ? 0.0 : 100.0;
        });
}

void tableBuild (benchmark::State& state)
{
    const auto rate = (double) state.range (0);
    for (auto _ : state)
    {
        auto compress = hollimar::buildGainTable (rate, 0);
        auto limit = hollimar::buildGainTable (rate, 1);
        benchmark::DoNotOptimize (compress.values.data());
        benchmark::DoNotOptimize (limit.values.data());
    }
}
} // namespace

BENCHMARK (engineBlock)->Arg (defaults)->Arg (emphasisMoving)->Arg (withHum)->Arg (compressing)->Arg (compressingNanLeft)->ArgNames ({ "case" });
BENCHMARK (tableBuild)->Arg (50000)->Arg (384000)->ArgNames ({ "rate" })->Unit (benchmark::kMillisecond)->Iterations (2);
