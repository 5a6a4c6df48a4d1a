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
        for (const auto& signal : qmtest::sameSoundSignals (rate))
            for (int block : { 512, 97 })
                EXPECT_LT (qmtest::stereoDifferenceDb (render<Engine> (settings, signal, block),
                                                       render<reference::Engine> (settings, signal, block)),
                           -100.0)
                    << preset.name << ", " << signal.name << (hum != 0 ? ", hum" : "");
    }
}

TEST_P (SameSound, StaticCurveAndNoLatency)
{
    const auto& preset = factoryPresets[(size_t) GetParam()];
    const auto settings = settingsOf (preset.values, 0);
    for (double level : qmtest::staticCurveLevels())
    {
        const auto tone = qmtest::sine ((size_t) rate, level, 1000.0, rate);
        const qmtest::StereoSignal signal { "sine", tone, tone };
        EXPECT_NEAR (qmtest::settledLevelDb (render<Engine> (settings, signal, 512)),
                     qmtest::settledLevelDb (render<reference::Engine> (settings, signal, 512)), 0.01)
            << preset.name << " at " << level << " dBFS";
    }
    qmtest::StereoSignal impulse { "impulse", std::vector<float> (4800, 0.0f), std::vector<float> (4800, 0.0f) };
    impulse.left[1000] = impulse.right[1000] = 0.5f;
    const auto now = render<Engine> (settings, impulse, 512);
    EXPECT_NE (now.left[1000], 0.0f);
    EXPECT_EQ (now.left[999], 0.0f);
}

INSTANTIATE_TEST_SUITE_P (FactoryPrograms, SameSound, ::testing::Range (0, numFactoryPresets));
} // namespace hollimar
