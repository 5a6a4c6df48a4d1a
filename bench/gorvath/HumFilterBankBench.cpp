// The hum filter bank's cost per sample: 48 kHz stereo in 512-sample blocks at rest and while
// gliding (hum frequency, Q and corner moving, so the sections are redesigned every 16 samples),
// and 192 kHz stereo. Reported as ns per sample frame ("ns/frame") and as the share of one core
// real time takes ("core %"). The input is the shared looping -12 dBFS noise, made before timing
// starts, so the figures hold the filter bank alone.

#include "effects/gorvath/dsp/HumFilterBank.h"

#include "bench/EngineBench.h"

#include <benchmark/benchmark.h>

namespace
{
void run (benchmark::State& state, double rate, bool glide)
{
    constexpr int block = 512;
    gorvath::dsp::HumFilterBank bank;
    bank.settings.humFreq = 50.0;
    bank.settings.q = 20.0;
    bank.settings.highPassOn = true;
    for (int i = 0; i < 8; ++i)
        bank.settings.cutDb[i] = 60.0 - 4.0 * i;
    bank.prepare (rate, 2);

    qmbench::StereoNoiseBlocks blocks (block);
    int n = 0;
    for (auto _ : state)
    {
        blocks.next();
        if (glide && (n++ % 8) == 0)
        {
            // A new target every 8 blocks: the glide never settles.
            bank.settings.humFreq = bank.settings.humFreq == 50.0 ? 60.0 : 50.0;
            bank.settings.q = bank.settings.q == 20.0 ? 30.0 : 20.0;
            bank.settings.highPassFreq = bank.settings.highPassFreq == 20.0 ? 40.0 : 20.0;
        }
        bank.update (false);
        bank.process (blocks.channels(), 2, block);
        benchmark::DoNotOptimize (blocks.channels()[0][0]);
    }
    state.SetItemsProcessed (state.iterations() * block);
    state.counters["ns/frame"] = benchmark::Counter ((double) state.iterations() * block * 1.0e-9,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["core %"] = benchmark::Counter ((double) state.iterations() * block / rate * 0.01,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Stereo48kAtRest (benchmark::State& state) { run (state, 48000.0, false); }
void BM_Stereo48kGliding (benchmark::State& state) { run (state, 48000.0, true); }
void BM_Stereo192kAtRest (benchmark::State& state) { run (state, 192000.0, false); }
void BM_Stereo192kGliding (benchmark::State& state) { run (state, 192000.0, true); }
} // namespace

BENCHMARK (BM_Stereo48kAtRest);
BENCHMARK (BM_Stereo48kGliding);
BENCHMARK (BM_Stereo192kAtRest);
BENCHMARK (BM_Stereo192kGliding);
