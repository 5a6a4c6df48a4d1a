// The limiter against the copy of itself from before its chain ran in chunks: every factory
// program, with manual and automatic release, 24 and 16 bits (dither and noise shaping on), on
// noise, a sweep and drum bursts gives the same output sample for sample (the dithered quantiser
// would diverge at a single changed rounding), in 512- and odd-size blocks, mono and stereo, with
// a power switch half way; the latency is unchanged. Both builds of the stereo pass are checked:
// the AVX2 one where the processor has it, and the baseline.
#include "effects/parrindel/Presets.h"
#include "effects/parrindel/dsp/Limiter.h"
#include "tests/parrindel/reference/ReferenceLimiter.h"
#include "tests/support/SameSound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace parrindel
{
namespace
{
constexpr double rate = 48000.0;

dsp::LimiterSettings settingsOf (const PresetValues& v, int wordLength)
{
    dsp::LimiterSettings s;
    s.threshold = v.threshold;
    s.ceiling = v.ceiling;
    s.release = v.release;
    s.autoRelease = v.autoRelease != 0;
    s.wordLength = wordLength;
    return s;
}

template <typename L>
qmtest::StereoSignal render (dsp::LimiterSettings settings, const qmtest::StereoSignal& signal, int block, int mode,
                            bool wide = true)
{
    L limiter;
    if constexpr (std::is_same_v<L, dsp::Limiter>)
        limiter.allowWideKernels (wide);
    limiter.setSettings (settings);
    limiter.prepare (rate, mode);
    size_t done = 0;
    return qmtest::renderInBlocks (signal, block, [&] (float* const* data, int n) {
        const auto third = signal.left.size() / 3;
        settings.power = ! (done >= third && done < 2 * third);
        limiter.setSettings (settings);
        done += (size_t) n;
        limiter.process (data, n);
    });
}

class SameSound : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P (SameSound, EveryProgramGivesTheSameSamples)
{
    const auto& preset = factoryPresets()[(size_t) GetParam()];
    for (int wordLength : { 0, 4 })
        for (bool autoRelease : { true, false })
            for (int mode : { 2, 1 })
            {
                auto settings = settingsOf (preset.values, wordLength);
                settings.autoRelease = autoRelease;
                for (const auto& signal : qmtest::sameSoundSignals (rate, 2.0))
                    for (int block : { 512, 97 })
                    {
                        const auto before = render<reference::Limiter> (settings, signal, block, mode);
                        for (bool wide : { true, false })
                        {
                            const auto now = render<dsp::Limiter> (settings, signal, block, mode, wide);
                            EXPECT_TRUE (now.left == before.left && now.right == before.right)
                                << preset.name << ", " << signal.name << ", blocks of " << block << ", word length "
                                << wordLength << (autoRelease ? ", auto" : ", manual") << (mode == 1 ? ", mono" : "")
                                << (wide ? "" : ", baseline build");
                        }
                    }
            }
}

namespace
{
// The output, and the meters as an editor takes them every third block (the values in between
// pile up), while threshold, ceiling, shaping and bit depth move from block to block.
template <typename L>
std::pair<qmtest::StereoSignal, std::vector<float>> renderMoving (const qmtest::StereoSignal& signal, int block, int mode)
{
    L limiter;
    dsp::LimiterSettings settings;
    limiter.setSettings (settings);
    limiter.prepare (rate, mode);
    std::vector<float> meters;
    int index = 0;
    auto out = qmtest::renderInBlocks (signal, block, [&] (float* const* data, int n) {
        settings.threshold = -12.0 * (double) ((index / 4) % 4) / 3.0;
        settings.ceiling = (index / 5) % 3 == 1 ? -6.0 : (index / 5) % 3 == 2 ? -0.001 : 0.0;
        settings.noiseShaping = (index / 7) % 2 == 0 ? 2 : 0;
        settings.wordLength = (index / 11) % 2 == 0 ? 0 : 4;
        limiter.setSettings (settings);
        limiter.process (data, n);
        if (++index % 3 == 0)
            for (float m : { limiter.takeInputPeakDb (0), limiter.takeInputPeakDb (1), limiter.takeOutputPeakDb (0),
                             limiter.takeOutputPeakDb (1), limiter.takeGainReductionDb() })
                meters.push_back (m);
    });
    return { std::move (out), meters };
}
} // namespace

TEST (SameSoundMoving, SettingsChangingBetweenBlocksAndMetersTaken)
{
    for (int mode : { 2, 1 })
        for (const auto& signal : qmtest::sameSoundSignals (rate, 2.0))
            for (int block : { 512, 97 })
            {
                const auto before = renderMoving<reference::Limiter> (signal, block, mode);
                const auto now = renderMoving<dsp::Limiter> (signal, block, mode);
                EXPECT_TRUE (now.first.left == before.first.left && now.first.right == before.first.right)
                    << signal.name << ", blocks of " << block << (mode == 1 ? ", mono" : "");
                EXPECT_EQ (now.second, before.second) << signal.name << ", blocks of " << block << (mode == 1 ? ", mono" : "");
            }
}

namespace
{
// Quiet noise with two loud stretches, each followed by ten seconds with no reduction: long
// enough for the program envelope's release to fall below what a gain of 1 can show, so the
// sustained level, the automatic release and the smoother come to rest and wake again.
using Stretches = std::vector<std::pair<double, double>>; // seconds and dBFS RMS

qmtest::StereoSignal restAndWake (const Stretches& stretches = { { 1.0, -40.0 }, { 0.5, -6.0 }, { 10.0, -40.0 }, { 0.3, -3.0 }, { 10.0, -40.0 } })
{
    const auto seconds = [] (double s) { return (size_t) (s * rate); };
    qmtest::StereoSignal signal { "rest and wake", {}, {} };
    unsigned seed = 41;
    for (const auto& [length, db] : stretches)
    {
        const auto l = qmtest::noise (seconds (length), seed++, db), r = qmtest::noise (seconds (length), seed++, db);
        signal.left.insert (signal.left.end(), l.begin(), l.end());
        signal.right.insert (signal.right.end(), r.begin(), r.end());
    }
    return signal;
}

// The output and the reduction meter of every block, the release switched from automatic to
// manual and back in the rests when `switching`.
template <typename L>
std::pair<qmtest::StereoSignal, std::vector<float>> renderRests (const qmtest::StereoSignal& signal, int block, int mode,
                                                                 bool autoRelease, bool switching, bool wide)
{
    L limiter;
    if constexpr (std::is_same_v<L, dsp::Limiter>)
        limiter.allowWideKernels (wide);
    dsp::LimiterSettings settings;
    settings.threshold = -6.0;
    settings.autoRelease = autoRelease;
    limiter.setSettings (settings);
    limiter.prepare (rate, mode);
    std::vector<float> meters;
    size_t done = 0;
    auto out = qmtest::renderInBlocks (signal, block, [&] (float* const* data, int n) {
        if (switching)
        {
            const auto at = (double) done / rate;
            settings.autoRelease = (at > 6.0 && at < 9.0) || (at > 18.0 && at < 20.0) ? ! autoRelease : autoRelease;
            limiter.setSettings (settings);
        }
        done += (size_t) n;
        limiter.process (data, n);
        meters.push_back (limiter.takeGainReductionDb());
    });
    return { std::move (out), meters };
}
} // namespace

TEST (SameSoundRests, LimitingAfterLongStretchesWithNoReduction)
{
    const auto signal = restAndWake();
    for (int mode : { 2, 1 })
        for (bool autoRelease : { true, false })
            for (bool switching : { false, true })
                for (int block : { 512, 97 })
                {
                    const auto before = renderRests<reference::Limiter> (signal, block, mode, autoRelease, switching, true);
                    for (bool wide : { true, false })
                    {
                        const auto now = renderRests<dsp::Limiter> (signal, block, mode, autoRelease, switching, wide);
                        const auto name = std::string (autoRelease ? "auto" : "manual") + (switching ? ", switched" : "")
                                          + ", blocks of " + std::to_string (block) + (mode == 1 ? ", mono" : "")
                                          + (wide ? "" : ", baseline build");
                        EXPECT_TRUE (now.first.left == before.first.left && now.first.right == before.first.right) << name;
                        // The meter's dB is taken by another route than the reference's (the
                        // last bits of a float apart at small reductions).
                        ASSERT_EQ (now.second.size(), before.second.size()) << name;
                        float largest = 0.0f;
                        for (size_t i = 0; i < now.second.size(); ++i)
                            largest = std::max (largest, std::abs (now.second[i] - before.second[i]));
                        EXPECT_LT (largest, 1e-5f) << name;
                    }
                }
}

// After a loud stretch the program envelope's release takes minutes to come to rest on a value
// a step leaves as it is; from then on its steps are skipped until the next reduction.
TEST (SameSoundRests, LimitingAfterTheEnvelopeHasComeToRest)
{
    const auto signal = restAndWake ({ { 0.3, -6.0 }, { 170.0, -40.0 }, { 0.3, -3.0 }, { 1.0, -40.0 } });
    for (bool autoRelease : { true, false })
    {
        const auto before = renderRests<reference::Limiter> (signal, 512, 2, autoRelease, false, true);
        const auto now = renderRests<dsp::Limiter> (signal, 512, 2, autoRelease, false, true);
        EXPECT_TRUE (now.first.left == before.first.left && now.first.right == before.first.right) << (autoRelease ? "auto" : "manual");
    }
}

TEST (SameSoundLatency, LookaheadUnchangedAtEveryRate)
{
    for (double r : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        dsp::Limiter now;
        reference::Limiter before;
        now.prepare (r, 2);
        before.prepare (r, 2);
        EXPECT_EQ (now.getLookahead(), before.getLookahead()) << r;
    }
}

INSTANTIATE_TEST_SUITE_P (FactoryPrograms, SameSound, ::testing::Range (0, numFactoryPresets));
} // namespace parrindel
