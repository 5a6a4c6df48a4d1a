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
        qmtest::expectSameSound ([&] (const auto& signal, int block) { return render<dsp::Engine> (settings, signal, block); },
                                 [&] (const auto& signal, int block) { return render<reference::Engine> (settings, signal, block); },
                                 std::string (preset.name) + (analog ? ", analog" : ""), rate);
    }
}

TEST_P (SameSound, StaticCurveAndNoLatency)
{
    const auto& preset = factoryPresets[(size_t) GetParam()];
    const auto settings = settingsOf (preset.values, false);
    const auto now = [&] (const auto& signal, int block) { return render<dsp::Engine> (settings, signal, block); };
    qmtest::expectSameStaticCurve (now, [&] (const auto& signal, int block) { return render<reference::Engine> (settings, signal, block); },
                                   preset.name, rate);
    qmtest::expectNoLatency (now, preset.name);
}

INSTANTIATE_TEST_SUITE_P (FactoryPrograms, SameSound, ::testing::Range (0, numFactoryPresets));
} // namespace fenwitch
