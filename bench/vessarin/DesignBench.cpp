// Cost of a design (both roads), its key, and the design-dependent parts of an engine build: the
// tail voicing fit, the early reflections of a tap set (filters from a warm cache) and the
// resonant taps, at 48 kHz.
#include "effects/vessarin/dsp/DesignAssembly.h"
#include "effects/vessarin/dsp/EarlyReflections.h"
#include "effects/vessarin/dsp/ResonantTaps.h"
#include "effects/vessarin/dsp/TailVoicingFit.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace vessarin::dsp;

ReverbSettings settingsFor (int which)
{
    ReverbSettings s; // 0: the default, designed from the reference "six00"
    if (which == 1)
    {
        s.type = 1; // Hall2 from the model's laws
        s.size = 70;
        s.time = 3.1;
        s.decay = 1.7;
    }
    else if (which == 2)
    {
        s.type = 8; // Gated from its tables
        s.time = 1.4;
        s.decay = 1.2;
    }
    return s;
}

void design (benchmark::State& state)
{
    const auto settings = settingsFor ((int) state.range (0));
    for (auto _ : state)
        benchmark::DoNotOptimize (makeDesign (settings));
}

void key (benchmark::State& state)
{
    const auto d = makeDesign (settingsFor (1));
    for (auto _ : state)
        benchmark::DoNotOptimize (designKey (d));
}

void tailVoicingFit (benchmark::State& state)
{
    const auto d = makeDesign (settingsFor (1));
    for (auto _ : state)
    {
        TailVoicing v;
        benchmark::DoNotOptimize (fitTailVoicing (d.tailNet, d, 48000.0, v));
    }
}

void earlyReflections (benchmark::State& state)
{
    // 0: a plain grid set with the high-frequency law; 1: a segmented reference set.
    const auto plain = state.range (0) == 0;
    const std::string set = plain ? "erg_Hall2_S70_Dc0_T2.4_D0" : "Church_er_S100_Dc0_D100_T4.99_p81";
    std::vector<double> ll, lr, rl, rr;
    for (auto _ : state)
        benchmark::DoNotOptimize (buildEarlyReflections (set, "Hall2", 2008.0, ! plain, 48000.0, 24000, ll, lr, rl, rr));
}

void resonantTaps (benchmark::State& state)
{
    std::vector<double> ll, lr, rl, rr;
    for (auto _ : state)
    {
        buildResonantTaps (50.0, 0.7, 4569.0, 48000.0, 28800, ll, lr, rl, rr);
        benchmark::DoNotOptimize (ll.data());
    }
}
} // namespace

BENCHMARK (design)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (key)->Unit (benchmark::kMicrosecond);
BENCHMARK (tailVoicingFit)->Unit (benchmark::kMicrosecond);
BENCHMARK (earlyReflections)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (resonantTaps)->Unit (benchmark::kMillisecond);
