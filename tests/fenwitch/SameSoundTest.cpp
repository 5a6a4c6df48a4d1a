// The engine against the copy of itself from before its per-sample logs, powers and noise were
// made cheaper: every factory program, with the analog noise floor off and on, on noise, a sweep
// and drum bursts gives the same output (the difference at least 100 dB down), the same static
// curve, and no latency.
#include "effects/fenwitch/FactoryPresets.h"
#include "tests/fenwitch/reference/ReferenceEngine.h"
#include "tests/support/SameSound.h"

#include <gtest/gtest.h>

namespace fenwitch
{
namespace
{
constexpr double rate = 48000.0;

dsp::EngineSettings settingsOf (const PresetValues& v, bool analog)
{
    dsp::EngineSettings s;
    s.threshold = v.threshold;
    s.ratio = v.ratio;
    s.attack = v.attack;
    s.release = v.release;
    s.makeup = v.makeup;
    s.scHpf = v.scHpf;
    s.analog = analog;
    return s;
}

template <typename E>
qmtest::StereoSignal render (const dsp::EngineSettings& settings, const qmtest::StereoSignal& signal, int block)
{
    E engine;
    engine.settings = settings;
    engine.prepare (rate, 2);
    return qmtest::renderInBlocks (signal, block, [&] (float* const* channels, int n) { engine.process (channels, n, nullptr, 0); });
}

class SameSound : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P (SameSound, EveryProgramOnNoiseSweepAndDrums)
{
    const auto& preset = factoryPresets[(size_t) GetParam()];
    for (bool analog : { false, true })
    {
        const auto settings = settingsOf (preset.values, analog);
        for (const auto& signal : qmtest::sameSoundSignals (rate))
            for (int block : { 512, 97 })
                EXPECT_LT (qmtest::stereoDifferenceDb (render<dsp::Engine> (settings, signal, block),
                                                       render<reference::Engine> (settings, signal, block)),
                           -100.0)
                    << preset.name << ", " << signal.name << (analog ? ", analog" : "");
    }
}

TEST_P (SameSound, StaticCurveAndNoLatency)
{
    const auto& preset = factoryPresets[(size_t) GetParam()];
    const auto settings = settingsOf (preset.values, false);
    for (double level : qmtest::staticCurveLevels())
    {
        const auto tone = qmtest::sine ((size_t) rate, level, 1000.0, rate);
        const qmtest::StereoSignal signal { "sine", tone, tone };
        EXPECT_NEAR (qmtest::settledLevelDb (render<dsp::Engine> (settings, signal, 512)),
                     qmtest::settledLevelDb (render<reference::Engine> (settings, signal, 512)), 0.01)
            << preset.name << " at " << level << " dBFS";
    }
    // No delay: an impulse comes out on its own sample, as before.
    qmtest::StereoSignal impulse { "impulse", std::vector<float> (4800, 0.0f), std::vector<float> (4800, 0.0f) };
    impulse.left[1000] = impulse.right[1000] = 0.5f;
    const auto now = render<dsp::Engine> (settings, impulse, 512);
    EXPECT_NE (now.left[1000], 0.0f);
    EXPECT_EQ (now.left[999], 0.0f);
}

INSTANTIATE_TEST_SUITE_P (FactoryPrograms, SameSound, ::testing::Range (0, numFactoryPresets));
} // namespace fenwitch
