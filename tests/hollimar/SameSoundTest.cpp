// The engine against the copy of itself from before its per-sample logs, exps and sines were
// inlined: every factory program, without and with the hum, on noise, a sweep and drum bursts
// gives the same output (the difference at least 100 dB down), the same static curve, and no
// latency.
#include "effects/hollimar/FactoryPresets.h"
#include "effects/hollimar/dsp/Engine.h"
#include "tests/hollimar/reference/ReferenceEngine.h"
#include "tests/support/SameSound.h"

#include <gtest/gtest.h>

namespace hollimar
{
namespace
{
constexpr double rate = 48000.0;

EngineSettings settingsOf (const PresetValues& v, int hum)
{
    EngineSettings s;
    s.peak = v.peak;
    s.gain = v.gain;
    s.limit = v.mode == 1;
    s.emphasis = v.emphasis;
    s.mix = v.mix;
    s.trim = v.trim;
    s.hum = hum;
    return s;
}

template <typename E>
qmtest::StereoSignal render (const EngineSettings& settings, const qmtest::StereoSignal& signal, int block)
{
    E engine;
    engine.setSettings (settings);
    engine.prepare (rate, 2);
    return qmtest::renderInBlocks (signal, block, [&] (float* const* channels, int n) { engine.process (channels, n); });
}

class SameSound : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P (SameSound, EveryProgramOnNoiseSweepAndDrums)
{
    const auto& preset = factoryPresets[(size_t) GetParam()];
    for (int hum : { 0, 2 })
    {
        const auto settings = settingsOf (preset.values, hum);
        qmtest::expectSameSound ([&] (const auto& signal, int block) { return render<Engine> (settings, signal, block); },
                                 [&] (const auto& signal, int block) { return render<reference::Engine> (settings, signal, block); },
                                 std::string (preset.name) + (hum != 0 ? ", hum" : ""), rate);
    }
}

TEST_P (SameSound, StaticCurveAndNoLatency)
{
    const auto& preset = factoryPresets[(size_t) GetParam()];
    const auto settings = settingsOf (preset.values, 0);
    const auto now = [&] (const auto& signal, int block) { return render<Engine> (settings, signal, block); };
    qmtest::expectSameStaticCurve (now, [&] (const auto& signal, int block) { return render<reference::Engine> (settings, signal, block); },
                                   preset.name, rate);
    qmtest::expectNoLatency (now, preset.name);
}

INSTANTIATE_TEST_SUITE_P (FactoryPrograms, SameSound, ::testing::Range (0, numFactoryPresets));
} // namespace hollimar
