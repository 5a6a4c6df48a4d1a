// The engine against the copy of itself from before its chain was split into chunks, its detector
// paired and its exp and log made inline: every factory program on noise, a sweep and drum bursts
// gives the same output (the difference at least 100 dB down), the same static curve and the same
// latency, in mono and in stereo, with the envelope pass built for fused multiply-add (where the
// processor has it) and the baseline build.
#include "effects/tirravel/FactoryPresets.h"
#include "effects/tirravel/dsp/Engine.h"
#include "tests/support/SameSound.h"
#include "tests/tirravel/reference/ReferenceEngine.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace tirravel
{
namespace
{
constexpr double rate = 48000.0;

dsp::EngineSettings settingsOf (const PresetSettings& p)
{
    dsp::EngineSettings s;
    s.compDb = p.comp;
    s.gateDb = p.gate;
    s.gainDb = p.gain;
    return s;
}

template <typename E>
qmtest::StereoSignal render (const dsp::EngineSettings& settings, const qmtest::StereoSignal& signal, int block, int channels = 2,
                             bool fused = true)
{
    E engine;
    if constexpr (std::is_same_v<E, dsp::Engine>)
        engine.allowFusedKernels (fused);
    engine.setSettings (settings);
    engine.prepare (rate, channels);
    return qmtest::renderInBlocks (signal, block, [&] (float* const* data, int n) { engine.process (data, n); });
}

class SameSound : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P (SameSound, EveryProgramOnNoiseSweepAndDrums)
{
    const auto& preset = factoryPresets[(size_t) GetParam()];
    const auto settings = settingsOf (preset.settings);
    for (int channels : { 2, 1 })
        for (bool fused : { true, false })
            qmtest::expectSameSound (
                [&] (const auto& signal, int block) { return render<dsp::Engine> (settings, signal, block, channels, fused); },
                [&] (const auto& signal, int block) { return render<reference::Engine> (settings, signal, block, channels); },
                std::string (preset.name) + (channels == 1 ? ", mono" : "") + (fused ? "" : ", baseline build"), rate);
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
    for (double r : { 44100.0, 96000.0, 192000.0 })
    {
        now.prepare (r, 2);
        before.prepare (r, 2);
        EXPECT_EQ (now.getDelayLength(), before.getDelayLength()) << r;
    }
}

INSTANTIATE_TEST_SUITE_P (FactoryPrograms, SameSound, ::testing::Range (0, numFactoryPresets));
} // namespace tirravel
