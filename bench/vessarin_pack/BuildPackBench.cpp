// Time to generate the reverb's data pack, as the build does it (all cores) and on one thread.
#include "Generator.h"

#include <benchmark/benchmark.h>

#include <thread>

static void BM_BuildPack (benchmark::State& state)
{
    size_t bytes = 0;
    for (auto _ : state)
    {
        auto pack = vessarin::pack::buildPack ((unsigned) state.range (0));
        bytes = pack.size();
        benchmark::DoNotOptimize (pack.data());
    }
    state.counters["bytes"] = (double) bytes;
}
BENCHMARK (BM_BuildPack)->Arg (1)->Arg (16)->Unit (benchmark::kMillisecond);
