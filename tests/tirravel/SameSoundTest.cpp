// The engine against the copy of itself from before its per-sample exp and log were inlined:
// every factory program on noise, a sweep and drum bursts gives the same output (the difference
// at least 100 dB down), the same static curve and the same latency.
#include "effects/tirravel/FactoryPresets.h"
#include "tests/support/SameSound.h"
#include "tests/tirravel/EngineTestHelpers.h"
#include "tests/tirravel/reference/ReferenceEngine.h"

#include <gtest/gtest.h>

namespace tirravel::test
{
namespace
{
constexpr double rate = 48000.0;

dsp::EngineSettings settingsOf (const PresetSettings& preset)
{
    dsp::EngineSettings s;
    s.compDb = preset.comp;
    s.gateDb = preset.gate;
    s.gainDb = preset.gain;
    return s;
}

/** Both channels of `signal` through a new engine E with the settings, in blocks of `block`. */
template <typename E>
qmtest::StereoSignal render (const dsp::EngineSettings& settings, const qmtest::StereoSignal& signal, int block)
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
    const auto settings = settingsOf (preset.settings);
    qmtest::expectSameSound ([&] (const auto& signal, int block) { return render<dsp::Engine> (settings, signal, block); },
                             [&] (const auto& signal, int block) { return render<reference::Engine> (settings, signal, block); },
                             preset.name, rate);
}

TEST_P (SameSound, StaticCurveAndLatency)
{
    const auto& preset = factoryPresets[(size_t) GetParam()];
    const auto settings = settingsOf (preset.settings);
    qmtest::expectSameStaticCurve ([&] (const auto& signal, int block) { return render<dsp::Engine> (settings, signal, block); },
                                   [&] (const auto& signal, int block) { return render<reference::Engine> (settings, signal, block); },
                                   preset.name, rate);
    dsp::Engine now;
    reference::Engine before;
    for (double r : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        now.prepare (r, 2);
        before.prepare (r, 2);
        EXPECT_EQ (now.getDelayLength(), before.getDelayLength());
    }
}

INSTANTIATE_TEST_SUITE_P (FactoryPrograms, SameSound, ::testing::Range (0, (int) numFactoryPresets));
} // namespace tirravel::test
