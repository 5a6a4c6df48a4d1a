// Design time of one band-shape filter (cepstral minimum phase on the 65536-point grid), without
// the cache, at 48 and 96 kHz.
#include "effects/vessarin/dsp/BandShapeFilter.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
void bandShapeDesign (benchmark::State& state)
{
    const auto rate = (double) state.range (0);
    vessarin::dsp::BandShape shape;
    for (int i = 0; i < vessarin::dsp::bandCount; ++i)
        shape[(size_t) i] = 6.0 * std::sin (i / 2.5);

    for (auto _ : state)
        benchmark::DoNotOptimize (vessarin::dsp::designMinimumPhase (shape, rate, (int) (rate * 0.0853)));
}
} // namespace

BENCHMARK (bandShapeDesign)->Arg (48000)->Arg (96000)->Unit (benchmark::kMillisecond);
