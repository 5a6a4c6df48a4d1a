// The delay engine's cost in 512-sample blocks of -12 dBFS noise, stereo: the defaults and fully
// loaded (lo-fi, analog 4, modulation, ping-pong, both cuts) at 48 kHz, the loaded case also at
// 192 kHz and with the left channel all NaN beside the noise on the right. Reports ns per stereo
// frame and the share of one core at the rate; nothing here asserts a time.
#include "effects/bressik/dsp/DelayEngine.h"

#include "bench/EngineBench.h"

namespace
{
void run (benchmark::State& state, const bressik::DelaySettings& settings, double rate, bool nanLeft = false)
{
    constexpr int block = 512;
    bressik::dsp::DelayEngine engine;
    engine.setSettings (settings);
    engine.prepare (rate, 2);
    qmbench::runStereoBlocks (state, rate, block, [&] (qmbench::StereoNoiseBlocks& blocks, int) {
        if (nanLeft)
            blocks.fillWithNaN (0);
        engine.process (blocks.channels(), block, 120.0);
    });
}

bressik::DelaySettings loaded()
{
    bressik::DelaySettings s;
    s.lofi = true;
    s.analog = 4;
    s.modDepth = 30.0;
    s.modRate = 0.5;
    s.pingPong = true;
    s.lowCut = 150.0;
    s.highCut = 6000.0;
    s.feedback = 80.0;
    return s;
}

void BM_Defaults48k (benchmark::State& state) { run (state, bressik::DelaySettings {}, 48000.0); }
void BM_Loaded48k (benchmark::State& state) { run (state, loaded(), 48000.0); }
void BM_Loaded192k (benchmark::State& state) { run (state, loaded(), 192000.0); }
void BM_LoadedNanLeft192k (benchmark::State& state) { run (state, loaded(), 192000.0, true); }
} // namespace

BENCHMARK (BM_Defaults48k);
BENCHMARK (BM_Loaded48k);
BENCHMARK (BM_Loaded192k);
BENCHMARK (BM_LoadedNanLeft192k);
