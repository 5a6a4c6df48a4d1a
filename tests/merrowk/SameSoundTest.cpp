// The engine against the copy of itself from before its per-sample exp, log and sine were
// inlined: every factory program, without and with the hum, on noise, a sweep and drum bursts
// gives the same output (the difference at least 100 dB down), the same static curve, and no
// latency.
#include "effects/merrowk/FactoryPresets.h"
#include "tests/merrowk/reference/ReferenceEngine.h"
#include "tests/support/SameSound.h"

#include "effects/merrowk/dsp/Engine.h"

#include <gtest/gtest.h>

namespace merrowk
{
namespace
{
constexpr double rate = 48000.0;

dsp::Settings settingsOf (const PresetValues& v, int hum)
{
    dsp::Settings s;
    s.input = v.input;
    s.output = v.output;
    s.attack = v.attack;
    s.release = v.release;
    s.ratio = v.ratio;
    s.revision = v.revision;
    s.compression = v.compression;
    s.mix = v.mix;
    s.trim = v.trim;
    s.hum = hum;
    return s;
}

template <typename E>
qmtest::StereoSignal render (const dsp::Settings& settings, const qmtest::StereoSignal& signal, int block)
{
    E engine;
    engine.setSettings (settings);
    engine.prepare (rate, 2);
    return qmtest::renderInBlocks (signal, block, [&] (float* const* channels, int n) {
        engine.setSettings (settings);
        engine.process (channels, n);
    });
}

class SameSound : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P (SameSound, EveryProgramOnNoiseSweepAndDrums)
{
    const auto& preset = factoryPresets[(size_t) GetParam()];
    for (int hum : { 0, 1 })
    {
        const auto settings = settingsOf (preset.values, hum);
        qmtest::expectSameSound ([&] (const auto& signal, int block) { return render<dsp::Engine> (settings, signal, block); },
                                 [&] (const auto& signal, int block) { return render<reference::Engine> (settings, signal, block); },
                                 std::string (preset.name) + (hum != 0 ? ", hum" : ""), rate);
    }
}

TEST_P (SameSound, StaticCurveAndNoLatency)
{
    const auto& preset = factoryPresets[(size_t) GetParam()];
    const auto settings = settingsOf (preset.values, 0);
    const auto now = [&] (const auto& signal, int block) { return render<dsp::Engine> (settings, signal, block); };
    qmtest::expectSameStaticCurve (now, [&] (const auto& signal, int block) { return render<reference::Engine> (settings, signal, block); },
                                   preset.name, rate);
    qmtest::expectNoLatency (now, preset.name);
}

INSTANTIATE_TEST_SUITE_P (FactoryPrograms, SameSound, ::testing::Range (0, numFactoryPresets));
} // namespace merrowk
