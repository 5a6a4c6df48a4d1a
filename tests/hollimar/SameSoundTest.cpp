// The engine against the copy of itself from before settled stretches ran in chunks (the
// detector's filters, the feedback gain and the output stage as loops of their own): every factory
// program, with the hum off and on, on noise, a sweep and drum bursts gives the same output (the
// difference at least 100 dB down), the same static curve and no latency, in mono and in stereo.
// A new emphasis and make-up half way covers the hand-over between gliding and settled stretches.
// Both builds of the settled loops are checked: the fused multiply-add one where the processor has
// it, and the baseline.
#include "effects/hollimar/FactoryPresets.h"
#include "effects/hollimar/dsp/Engine.h"
#include "tests/hollimar/reference/ReferenceEngine.h"
#include "tests/support/SameSound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <type_traits>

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
qmtest::StereoSignal render (EngineSettings settings, const qmtest::StereoSignal& signal, int block, int channels, bool change,
                             bool fused = true, double at = rate)
{
    auto engine = std::make_unique<E>();
    if constexpr (std::is_same_v<E, Engine>)
        engine->allowFusedKernels (fused);
    engine->setSettings (settings);
    engine->prepare (at, channels);
    size_t done = 0;
    return qmtest::renderInBlocks (signal, block, [&] (float* const* data, int n) {
        if (change && done < signal.left.size() / 2 && done + (size_t) n >= signal.left.size() / 2)
        {
            settings.emphasis = settings.emphasis > 50.0 ? 10.0 : 80.0;
            settings.gain += 1.0;
            engine->setSettings (settings);
        }
        done += (size_t) n;
        engine->process (data, n);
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
        for (int channels : { 2, 1 })
            for (bool fused : { true, false })
            {
                const auto settings = settingsOf (preset.values, hum);
                qmtest::expectSameSound (
                    [&] (const auto& signal, int block) { return render<Engine> (settings, signal, block, channels, true, fused); },
                    [&] (const auto& signal, int block) { return render<reference::Engine> (settings, signal, block, channels, true); },
                    std::string (preset.name) + (hum != 0 ? ", hum" : "") + (channels == 1 ? ", mono" : "") + (fused ? "" : ", baseline build"),
                    rate);
            }
}

// The gain path's pieces are fitted and checked per rate while preparing: every rate class gets them.
TEST_P (SameSound, EveryProgramAtTheOtherRates)
{
    const auto& preset = factoryPresets[(size_t) GetParam()];
    const auto settings = settingsOf (preset.values, 0);
    for (double at : { 44100.0, 96000.0, 192000.0 })
        for (bool fused : { true, false })
            qmtest::expectSameSound (
                [&] (const auto& signal, int block) { return render<Engine> (settings, signal, block, 2, true, fused, at); },
                [&] (const auto& signal, int block) { return render<reference::Engine> (settings, signal, block, 2, true, true, at); },
                std::string (preset.name) + " at " + std::to_string ((int) at) + (fused ? "" : ", baseline build"), at);
}

TEST_P (SameSound, StaticCurveAndNoLatency)
{
    const auto& preset = factoryPresets[(size_t) GetParam()];
    const auto settings = settingsOf (preset.values, 0);
    for (bool fused : { true, false })
    {
        const auto now = [&] (const auto& signal, int block) { return render<Engine> (settings, signal, block, 2, false, fused); };
        const auto name = std::string (preset.name) + (fused ? "" : ", baseline build");
        qmtest::expectSameStaticCurve (now, [&] (const auto& signal, int block) { return render<reference::Engine> (settings, signal, block, 2, false); },
                                       name, rate);
        qmtest::expectNoLatency (now, name);
    }
}

// Settled chunks of four samples or more run the detector's stages as skewed pairs in the AVX2
// build, shorter ones one stage at a time: host blocks of 1 to 5 samples (chunks of each kind,
// meeting at every offset) give the output of 512-sample blocks.
TEST_P (SameSound, ShortHostBlocksGiveTheOutputOfLongOnes)
{
    const auto& preset = factoryPresets[(size_t) GetParam()];
    const auto settings = settingsOf (preset.values, 0);
    for (const auto& signal : qmtest::sameSoundSignals (rate, 0.5))
        for (bool fused : { true, false })
        {
            const auto whole = render<Engine> (settings, signal, 512, 2, false, fused);
            auto engine = std::make_unique<Engine>();
            engine->allowFusedKernels (fused);
            engine->setSettings (settings);
            engine->prepare (rate, 2);
            auto split = signal;
            for (size_t at = 0, n = 1; at < split.left.size(); at += n, n = n % 5 + 1)
            {
                const auto count = std::min (n, split.left.size() - at);
                float* data[2] { split.left.data() + at, split.right.data() + at };
                engine->process (data, (int) count);
            }
            EXPECT_LT (qmtest::stereoDifferenceDb (split, whole), -200.0)
                << preset.name << ", " << signal.name << (fused ? "" : ", baseline build");
        }
}

INSTANTIATE_TEST_SUITE_P (FactoryPrograms, SameSound, ::testing::Range (0, numFactoryPresets));
} // namespace hollimar
