// The engine against the copy of itself from before its solvers and per-sample logs, exps and
// noise were made cheaper: every factory program, and each program with the limiter and the
// de-esser switched in, on noise, a sweep and drum bursts gives the same output (the difference
// at least 100 dB down), the same static curve, and no latency. Both builds of the block are
// checked: the fused multiply-add one where the processor has it, and the baseline.
#include "effects/istrova/FactoryPresets.h"
#include "effects/istrova/dsp/Engine.h"
#include "tests/istrova/reference/ReferenceEngine.h"
#include "tests/support/SameSound.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace istrova
{
namespace
{
constexpr double rate = 48000.0;

dsp::EngineSettings settingsOf (const PresetSettings& v)
{
    dsp::EngineSettings s;
    s.inputDb = v.input;
    s.outputDb = v.output;
    s.compress = v.compress != 0;
    s.ratio = v.ratio;
    s.compRelease = v.compRelease;
    s.deEsser = v.deEsser != 0;
    s.limiter = v.limiter != 0;
    s.limitLevel = v.limitLevel;
    s.slowAttack = v.limitAttack != 0;
    s.limitRelease = v.limitRelease;
    s.analog = v.analog;
    return s;
}

template <typename E>
qmtest::StereoSignal render (const dsp::EngineSettings& settings, const qmtest::StereoSignal& signal, int block, bool fused = true)
{
    E engine;
    if constexpr (std::is_same_v<E, dsp::Engine>)
        engine.allowFusedKernels (fused);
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
    auto withEverything = settingsOf (preset.values);
    withEverything.limiter = withEverything.deEsser = true;
    for (const auto& settings : { settingsOf (preset.values), withEverything })
        for (bool fused : { true, false })
            qmtest::expectSameSound (
                [&] (const auto& signal, int block) { return render<dsp::Engine> (settings, signal, block, fused); },
                [&] (const auto& signal, int block) { return render<reference::Engine> (settings, signal, block); },
                std::string (preset.name) + (settings.limiter ? ", limiter" : "") + (fused ? "" : ", baseline build"), rate);
}

TEST_P (SameSound, StaticCurveAndNoLatency)
{
    const auto& preset = factoryPresets[(size_t) GetParam()];
    auto settings = settingsOf (preset.values);
    settings.analog = 0; // the noise floor would be measured with the level
    for (bool fused : { true, false })
    {
        const auto now = [&] (const auto& signal, int block) { return render<dsp::Engine> (settings, signal, block, fused); };
        const auto name = std::string (preset.name) + (fused ? "" : ", baseline build");
        qmtest::expectSameStaticCurve (now, [&] (const auto& signal, int block) { return render<reference::Engine> (settings, signal, block); },
                                       name, rate);
        qmtest::expectNoLatency (now, name);
    }
}

INSTANTIATE_TEST_SUITE_P (FactoryPrograms, SameSound, ::testing::Range (0, numFactoryPresets));
} // namespace istrova
