// The engine against the copy of itself from before settled stretches ran in chunks (the detector,
// the colouration and the output as loops of their own): every factory program, with the hum off
// and on, on noise, a sweep and drum bursts gives the same output (the difference at least 100 dB
// down), the same static curve and no latency, in mono and in stereo, with the chunks built for
// fused multiply-add (where the processor has it) and the baseline build. A ratio change
// mid-signal covers the crossfade's hand-over between the per-sample and the chunked paths.
#include "effects/merrowk/FactoryPresets.h"
#include "effects/merrowk/dsp/Engine.h"
#include "tests/merrowk/EngineTestHelpers.h"
#include "tests/merrowk/reference/ReferenceEngine.h"
#include "tests/support/SameSound.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace merrowk
{
namespace
{
constexpr double rate = 48000.0;

dsp::Settings settingsOf (const PresetValues& v, int hum)
{
    auto s = merrowktest::settingsOf (v);
    s.hum = hum;
    return s;
}

template <typename E>
qmtest::StereoSignal render (dsp::Settings settings, const qmtest::StereoSignal& signal, int block, int channels = 2,
                             bool fused = true)
{
    E engine;
    if constexpr (std::is_same_v<E, dsp::Engine>)
        engine.allowFusedKernels (fused);
    engine.setSettings (settings);
    engine.prepare (rate, channels);
    size_t done = 0;
    return qmtest::renderInBlocks (signal, block, [&] (float* const* data, int n) {
        // Half way: a new ratio and a new input level, so a crossfade and the smoothing run.
        if (done < signal.left.size() / 2 && done + (size_t) n >= signal.left.size() / 2)
        {
            settings.ratio = (settings.ratio + 2) % 5;
            settings.input += 6.0;
            engine.setSettings (settings);
        }
        done += (size_t) n;
        engine.process (data, n);
    });
}

template <typename E>
qmtest::StereoSignal renderSteady (const dsp::Settings& settings, const qmtest::StereoSignal& signal, int block)
{
    E engine;
    engine.setSettings (settings);
    engine.prepare (rate, 2);
    return qmtest::renderInBlocks (signal, block, [&] (float* const* data, int n) { engine.process (data, n); });
}

class SameSound : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P (SameSound, EveryProgramOnNoiseSweepAndDrums)
{
    const auto& preset = factoryPresets[(size_t) GetParam()];
    for (int hum : { 0, 2 })
        for (int channels : { 2, 1 })
            for (bool fused : { true, false })
            {
                const auto settings = settingsOf (preset.values, hum);
                qmtest::expectSameSound (
                    [&] (const auto& signal, int block) { return render<dsp::Engine> (settings, signal, block, channels, fused); },
                    [&] (const auto& signal, int block) { return render<reference::Engine> (settings, signal, block, channels); },
                    std::string (preset.name) + (hum != 0 ? ", hum" : "") + (channels == 1 ? ", mono" : "")
                        + (fused ? "" : ", baseline build"),
                    rate);
            }
}

TEST_P (SameSound, StaticCurveAndNoLatency)
{
    const auto& preset = factoryPresets[(size_t) GetParam()];
    const auto settings = settingsOf (preset.values, 0);
    const auto now = [&] (const auto& signal, int block) { return renderSteady<dsp::Engine> (settings, signal, block); };
    qmtest::expectSameStaticCurve (now, [&] (const auto& signal, int block) { return renderSteady<reference::Engine> (settings, signal, block); },
                                   preset.name, rate);
    qmtest::expectNoLatency (now, preset.name);
}

INSTANTIATE_TEST_SUITE_P (FactoryPrograms, SameSound, ::testing::Range (0, numFactoryPresets));
} // namespace merrowk
