// The lookahead limiter on signals: ceiling held on overdriven material, latency, the gain's
// shape around a lone peak, automatic and manual release times, distortion below the threshold,
// the power and bypass crossfades, silence and bad input.
#include "tests/parrindel/LimiterTestHelpers.h"

#include <gtest/gtest.h>

using namespace parrindeltest;

namespace
{
struct CeilingCase
{
    double rate;
    double threshold, ceiling;
    int wordLength, dither, shaping;
};

class CeilingHeld : public ::testing::TestWithParam<CeilingCase>
{
};

// Loud noise, drum-like bursts, full-scale impulses and a sine, 12 dB under to 12 dB over the
// threshold: no output sample passes the largest grid value under the ceiling (0.999 with shaping),
// and the clip after the gain only ever removes rounding.
TEST_P (CeilingHeld, OnOverdrivenMaterial)
{
    const auto& c = GetParam();
    auto s = plain (c.threshold, c.ceiling);
    s.wordLength = c.wordLength;
    s.dither = c.dither;
    s.noiseShaping = c.shaping;

    // Levels relative to the threshold: the drive puts them 12 dB under to 12 dB over full scale.
    const auto n = (size_t) 32768;
    std::vector<float> material;
    for (const double over : { -12.0, 0.0, 6.0, 12.0 })
    {
        const double level = c.threshold + over;
        const auto a = noise (n, 11u + (unsigned) (over + 20), level - 12.0); // gaussian peaks ~12 dB over rms
        const auto b = bursts (n, 23u, level, c.rate);
        const auto d = sine (n / 2, level, 997.0, c.rate);
        material.insert (material.end(), a.begin(), a.end());
        material.insert (material.end(), b.begin(), b.end());
        material.insert (material.end(), d.begin(), d.end());
    }
    // Full-scale impulses of either sign, some into a quiet stretch.
    for (size_t i = 0; i < material.size(); i += 4099)
        material[i] = (i / 4099) % 2 == 0 ? 1.0f : -1.0f;
    std::vector<float> other = material;
    std::reverse (other.begin(), other.end());

    auto limiter = prepared (s, c.rate);
    const auto y = run (*limiter, stereo (material, other), 401);

    const double step = Quantizer::stepFor (c.wordLength);
    double ceilingGain = dbToGain (c.ceiling);
    if (c.shaping > 0)
        ceilingGain = std::min (0.999, ceilingGain);
    const double bound = std::floor (ceilingGain / step) * step;
    EXPECT_LE (peakOf (y), bound) << "ceiling " << c.ceiling << " dB";
    if (c.shaping > 0)
    {
        EXPECT_LE (peakOf (y), 0.999);
    }
    EXPECT_LE (limiter->getLargestClipExcess(), 1e-12);
}

std::vector<CeilingCase> ceilingCases()
{
    std::vector<CeilingCase> cases;
    int k = 0;
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const double threshold : { 0.0, -10.0, -30.0 })
            for (const double ceiling : { 0.0, -3.0, -6.0 })
            {
                // Every word length, dither and shaping appear across the table.
                cases.push_back ({ rate, threshold, ceiling, k % 5, k % 3, k % 4 });
                ++k;
            }
    return cases;
}

INSTANTIATE_TEST_SUITE_P (Limiter, CeilingHeld, ::testing::ValuesIn (ceilingCases()));

struct RateCase
{
    double rate;
    int lookahead;
};

class AtRate : public ::testing::TestWithParam<RateCase>
{
};

// Dither and shaping off: a signal on the 24-bit grid below the threshold leaves bit-exact,
// exactly L samples late.
TEST_P (AtRate, BelowThresholdIsBitExactAndLate)
{
    const auto [rate, expectedL] = GetParam();
    auto limiter = prepared (plain (0.0, 0.0), rate);
    ASSERT_EQ (limiter->getLookahead(), expectedL);
    EXPECT_EQ (Limiter::lookaheadFor (rate), expectedL);

    auto x = noise (20000, 5u, -20.0);
    for (auto& v : x)
        v = (float) (std::round ((double) v * 8388608.0) / 8388608.0);
    x[0] = 0.5f; // a mark at the start
    const auto y = run (*limiter, both (x), 333);

    for (int i = 0; i < expectedL; ++i)
        ASSERT_EQ (y[0][(size_t) i], 0.0f);
    for (size_t i = (size_t) expectedL; i < x.size(); ++i)
        ASSERT_EQ (y[0][i], x[i - (size_t) expectedL]) << i;
}

// A full-scale impulse into a -1 dB ceiling leaves at the ceiling, L samples late; the gain eases
// down over the trapezoid before it and back after it.
TEST_P (AtRate, ImpulseLeavesAtTheCeilingWithEasedGain)
{
    const auto [rate, L] = GetParam();
    auto s = plain (0.0, -1.0);
    s.autoRelease = false;
    s.release = 1.0;
    auto limiter = prepared (s, rate);

    // A bed at 0.25 shows the gain around one peak 12 dB over full scale.
    std::vector<float> x ((size_t) (rate * 0.05), 0.25f);
    const size_t at = (size_t) (rate * 0.02);
    x[at] = 4.0f;
    const auto y = run (*limiter, both (x), 256);
    const double ceiling = dbToGain (-1.0);
    const double step = Quantizer::stepFor (0);

    EXPECT_NEAR (y[0][at + (size_t) L], std::floor (ceiling / step) * step, 1.01 * step);
    // Gain before: 1 far ahead, falling monotonically towards the peak over L samples.
    // The gain on output sample i (input sample i - L).
    auto gainAt = [&] (size_t i) { return (double) y[0][i] / ((double) x[i - (size_t) L] * ceiling); };
    EXPECT_NEAR (gainAt (at - 1), 1.0, 1e-6);
    EXPECT_LT (gainAt (at), 1.0);
    EXPECT_NEAR (gainAt (at + (size_t) L), 0.25, 1e-6);
    for (size_t i = at - 1; i < at + (size_t) L; ++i)
        EXPECT_LE (gainAt (i + 1), gainAt (i) + 1e-6) << i;
    EXPECT_LT (gainAt (at + (size_t) L / 2), 0.95);
    EXPECT_GT (gainAt (at + (size_t) L / 2), 0.25);
    // After: back up (manual release 1 ms), never above 1.
    EXPECT_NEAR (gainAt (at + (size_t) L + (size_t) (rate * 0.01)), 1.0, 1e-3);
    EXPECT_LE (peakOf (y), ceiling);
}

INSTANTIATE_TEST_SUITE_P (Limiter, AtRate,
                          ::testing::Values (RateCase { 44100.0, 64 }, RateCase { 48000.0, 64 }, RateCase { 66150.0, 64 },
                                             RateCase { 88200.0, 128 }, RateCase { 96000.0, 128 }, RateCase { 120000.0, 128 },
                                             RateCase { 132300.0, 128 }, RateCase { 144000.0, 256 }, RateCase { 176400.0, 256 },
                                             RateCase { 192000.0, 256 }));

/** The time for the output gain's reduction beyond `heldDb` to fall to 1/e (seconds) after one
    extra peak on a held reduction. */
double autoReleaseTau (double heldDb, double rate)
{
    auto s = plain();
    s.autoRelease = true;
    auto limiter = prepared (s, rate);
    const double bed = dbToGain (heldDb);
    const size_t hold = (size_t) (rate * 3.0);
    std::vector<float> x (hold + (size_t) (rate * 3.0), (float) bed);
    x[hold] = (float) (bed * 2.0); // one peak 6 dB higher
    const auto y = run (*limiter, both (x), 512);
    const int L = limiter->getLookahead();

    // The reduction applied to input sample i.
    auto excessAt = [&] (size_t i) { return gainToDb ((double) x[i] / (double) y[0][i + (size_t) L]); };
    const double held = excessAt (hold - 4 * (size_t) L);
    size_t top = hold;
    for (size_t i = hold; i < hold + (size_t) L * 2; ++i)
        if (excessAt (i) > excessAt (top))
            top = i;
    const double peak = excessAt (top) - held;
    for (size_t i = top; i < x.size() - (size_t) L; ++i)
        if (excessAt (i) - held <= peak / M_E)
            return (double) (i - top) / rate;
    return 1e9;
}

TEST (LimiterRelease, AutomaticTimeGrowsWithTheHeldReduction)
{
    for (const double rate : { 48000.0, 96000.0 })
    {
        const double tau6 = autoReleaseTau (6.0, rate);
        const double tau12 = autoReleaseTau (12.0, rate);
        const auto at = std::to_string ((int) rate);
        RecordProperty ("tau6ms_" + at, std::to_string (tau6 * 1000));
        RecordProperty ("tau12ms_" + at, std::to_string (tau12 * 1000));
        EXPECT_NEAR (tau6, 0.010, 0.0015) << rate;
        EXPECT_NEAR (tau12, 0.53, 0.08) << rate;
    }
}

// Manual release: the depth falls to a tenth in the release time.
TEST (LimiterRelease, ManualDepthFallsToATenthInTheReleaseTime)
{
    for (const double releaseMs : { 5.0, 50.0, 250.0, 1000.0 })
    {
        const double rate = 48000.0;
        auto s = plain();
        s.autoRelease = false;
        s.release = releaseMs;
        auto limiter = prepared (s, rate);
        const double bed = 0.25;
        std::vector<float> x ((size_t) (rate * (0.1 + 3.0 * releaseMs / 1000.0)), (float) bed);
        const size_t at = (size_t) (rate * 0.05);
        x[at] = 2.0f; // depth 0.5
        const auto y = run (*limiter, both (x), 512);
        const int L = limiter->getLookahead();

        auto depthAt = [&] (size_t i) { return 1.0 - (double) y[0][i + (size_t) L] / bed; };
        size_t top = at;
        for (size_t i = at; i < at + (size_t) L * 2; ++i)
            if (depthAt (i) > depthAt (top))
                top = i;
        size_t tenth = top;
        while (tenth + (size_t) L + 1 < x.size() && depthAt (tenth) > depthAt (top) / 10.0)
            ++tenth;
        const double seconds = (double) (tenth - top) / rate;
        RecordProperty ("manual_" + std::to_string ((int) releaseMs) + "ms", std::to_string (seconds * 1000.0));
        EXPECT_NEAR (seconds * 1000.0, releaseMs, releaseMs * 0.15 + 0.7) << releaseMs;
    }
}

// Below the threshold the gain never moves: a sine comes out without distortion.
TEST (LimiterDistortion, SineBelowThresholdHasNoHarmonics)
{
    const double rate = 48000.0;
    auto limiter = prepared (plain (-6.0, 0.0), rate);
    const double hz = 1000.0 * 48000.0 / 48000.0;
    const auto x = sine (65536, -7.0, hz, rate); // 1 dB under the threshold
    const auto y = run (*limiter, both (x), 512);

    std::vector<double> out (y[0].begin() + 4096, y[0].end());
    const auto bands = bandPowers (out, rate, { { 900, 1100 }, { 1900, 2100 }, { 2900, 3100 }, { 3900, 4100 }, { 4900, 5100 } }, 8192);
    double harmonics = 0;
    for (size_t k = 1; k < bands.size(); ++k)
        harmonics += bands[k];
    const double thdDb = 10.0 * std::log10 (harmonics / bands[0]);
    RecordProperty ("thdDb", std::to_string (thdDb));
    EXPECT_LT (thdDb, -120.0);
}

// Power off ramps over 10 ms to the delayed dry signal, still quantized and not clipped.
TEST (LimiterCrossfade, PowerOffRampsToTheQuantizedUnclippedDry)
{
    const double rate = 48000.0;
    auto s = plain (-12.0, -6.0);
    s.wordLength = 4; // 16 bits
    auto limiter = prepared (s, rate);
    const auto x = noise (48000, 9u, -6.0);
    run (*limiter, both (std::vector<float> (x.begin(), x.begin() + 24000)));
    s.power = false;
    limiter->setSettings (s);
    const auto second = run (*limiter, both (std::vector<float> (x.begin() + 24000, x.end())));

    const int L = limiter->getLookahead();
    const double step = Quantizer::stepFor (4);
    // From 10 ms on: the delayed dry, rounded to 16 bits, with peaks above the old ceiling.
    double peak = 0;
    for (size_t i = 480; i < second[0].size(); ++i)
    {
        const double dry = x[24000 + i - (size_t) L];
        ASSERT_EQ ((double) second[0][i], step * std::round (dry / step)) << i;
        peak = std::max (peak, std::abs ((double) second[0][i]));
    }
    EXPECT_GT (peak, dbToGain (-6.0));
}

// Bypass: the delayed input, bit-exact once the 10 ms crossfade is over, without quantization.
TEST (LimiterCrossfade, BypassPassesTheDelayedInputBitExact)
{
    const double rate = 96000.0;
    auto s = plain (-20.0, -3.0);
    s.wordLength = 4;
    s.dither = 1;
    s.noiseShaping = 3;
    s.power = false;
    s.bypassed = true;
    auto limiter = prepared (s, rate);
    const auto x = noise (20000, 3u, 0.0);
    const auto y = run (*limiter, both (x), 100);
    const int L = limiter->getLookahead();
    for (size_t i = (size_t) L; i < x.size(); ++i)
        ASSERT_EQ (y[1][i], x[i - (size_t) L]) << i;
}

TEST (LimiterCrossfade, BypassEngagedMidStreamIsExactAfterTenMs)
{
    const double rate = 48000.0;
    auto s = plain (-10.0, -1.0);
    auto limiter = prepared (s, rate);
    const auto x = noise (24000, 4u, -6.0);
    run (*limiter, both (std::vector<float> (x.begin(), x.begin() + 12000)));
    s.bypassed = true;
    s.power = false;
    limiter->setSettings (s);
    const auto y = run (*limiter, both (std::vector<float> (x.begin() + 12000, x.end())), 64);
    const int L = limiter->getLookahead();
    for (size_t i = 480; i < y[0].size(); ++i)
        ASSERT_EQ (y[0][i], x[12000 + i - (size_t) L]) << i;
    // Before: a ramp, not a jump: neighbouring samples of the output stay close to the mix.
    EXPECT_NE (y[0][240], x[12000 + 240 - (size_t) L]);
}

// Digital silence: meters rest, dither plays for one second plus L and then stops exactly.
TEST (LimiterSilence, DitherStopsAfterOneSecondPlusLookahead)
{
    const double rate = 48000.0;
    LimiterSettings s; // defaults: dither 1, shaping Normal, 24 bits
    auto limiter = prepared (s, rate);
    const int L = limiter->getLookahead();
    const auto y = run (*limiter, both (std::vector<float> ((size_t) (rate * 1.5), 0.0f)));

    const auto lastActive = (size_t) L + (size_t) rate - 2;
    EXPECT_NE (peakOf (Signal { std::vector<float> (y[0].begin(), y[0].begin() + (long) lastActive) }), 0.0);
    for (size_t i = (size_t) L + (size_t) rate; i < y[0].size(); ++i)
        ASSERT_EQ (y[0][i], 0.0f) << i;
    EXPECT_EQ (limiter->takeInputPeakDb (0), Limiter::silentDb);
    EXPECT_EQ (limiter->takeGainReductionDb(), 0.0f);

    // The first non-zero sample brings dither back at once.
    std::vector<float> z (100, 0.0f);
    z[0] = 1e-3f;
    const auto again = run (*limiter, both (z));
    EXPECT_NE (again[0][50], 0.0f);
}

TEST (LimiterInput, NanAndInfinityBecomeZero)
{
    auto limiter = prepared (plain (-6.0, -1.0));
    std::vector<float> x (4000, 0.1f);
    x[100] = std::numeric_limits<float>::quiet_NaN();
    x[200] = std::numeric_limits<float>::infinity();
    x[300] = -std::numeric_limits<float>::infinity();
    const auto y = run (*limiter, both (x), 128);
    const int L = limiter->getLookahead();
    for (const auto& ch : y)
        for (const float v : ch)
            ASSERT_TRUE (std::isfinite (v));
    EXPECT_EQ (y[0][100 + (size_t) L], 0.0f);
    EXPECT_EQ (y[0][200 + (size_t) L], 0.0f);
    EXPECT_LT (limiter->takeInputPeakDb (0), 0.0f);
}

TEST (LimiterMeters, PeaksAndReductionAreTakenOnce)
{
    auto limiter = prepared (plain (-12.0, -1.0));
    const auto x = sine (4800, -6.0, 1000.0, 48000.0);
    run (*limiter, Signal { x, std::vector<float> (x.size(), 0.0f) });
    EXPECT_NEAR (limiter->takeInputPeakDb (0), -6.0, 0.05);
    EXPECT_EQ (limiter->takeInputPeakDb (1), Limiter::silentDb);
    EXPECT_NEAR (limiter->takeOutputPeakDb (0), -1.0, 0.05);
    EXPECT_NEAR (limiter->takeGainReductionDb(), 6.0, 0.1);
    EXPECT_EQ (limiter->takeInputPeakDb (0), Limiter::silentDb);
    EXPECT_EQ (limiter->takeGainReductionDb(), 0.0f);
}

// Drive and ceiling glide with 20 ms smoothing: a threshold jump gives no step in the output.
TEST (LimiterSmoothing, ThresholdChangeGlides)
{
    auto s = plain (0.0, 0.0);
    auto limiter = prepared (s);
    const auto x = sine (4800 + 9600, -20.0, 100.0, 48000.0);
    run (*limiter, both (std::vector<float> (x.begin(), x.begin() + 4800)));
    s.threshold = -10.0;
    limiter->setSettings (s);
    const auto y = run (*limiter, both (std::vector<float> (x.begin() + 4800, x.end())));
    const int L = limiter->getLookahead();
    auto driveDbOverPeriod = [&] (size_t from)
    {
        double g = 0;
        for (size_t k = from; k < from + 480; ++k)
            g = std::max (g, std::abs ((double) y[0][k + (size_t) L]));
        return gainToDb (g / dbToGain (-20.0));
    };
    EXPECT_LT (driveDbOverPeriod (0), 5.0);
    EXPECT_GT (driveDbOverPeriod (0), 0.5);
    EXPECT_NEAR (driveDbOverPeriod (9000), 10.0, 0.05);
}

// The smoothing's running sums against the direct trapezoid sum.
TEST (LimiterSmoothing, RunningSumEqualsTheDirectSum)
{
    for (const auto& [a, b] : { std::pair { 27, 38 }, std::pair { 54, 75 }, std::pair { 108, 149 } })
    {
        parrindel::dsp::TrapezoidSmoother smoother;
        smoother.prepare (a, b);
        const auto kernel = smoother.kernel();
        double sum = 0;
        for (const double k : kernel)
            sum += k;
        EXPECT_NEAR (sum, 1.0, 1e-12);
        EXPECT_EQ ((int) kernel.size(), a + b - 1);

        std::mt19937 rng (7);
        std::uniform_real_distribution<double> u (0.0, 1.0);
        std::vector<double> history (kernel.size(), 0.0);
        double worst = 0;
        for (int n = 0; n < 400000; ++n)
        {
            const double d = n % 5000 < 2500 ? u (rng) : u (rng) * 1e-6;
            std::rotate (history.rbegin(), history.rbegin() + 1, history.rend());
            history[0] = d;
            double direct = 0;
            for (size_t k = 0; k < kernel.size(); ++k)
                direct += history[k] * kernel[k];
            const double fast = smoother.push (d);
            worst = std::max (worst, std::abs (fast - direct));
            ASSERT_GE (fast, direct - 1e-15);
        }
        EXPECT_LE (worst, 1e-12);
    }
    // At 48 kHz the taps are the trapezoid 1/1026 .. 27/1026, flat at 1/38, back to 1/1026.
    parrindel::dsp::TrapezoidSmoother s48;
    s48.prepare (27, 38);
    const auto k = s48.kernel();
    EXPECT_DOUBLE_EQ (k[0], 1.0 / 1026.0);
    EXPECT_DOUBLE_EQ (k[26], 1.0 / 38.0);
    EXPECT_DOUBLE_EQ (k[37], 1.0 / 38.0);
    EXPECT_DOUBLE_EQ (k[63], 1.0 / 1026.0);
}

// One channel prepared: only channel 0 is touched and metered.
TEST (LimiterChannels, MonoProcessesOneChannel)
{
    auto limiter = prepared (plain (-6.0, -1.0), 48000.0, 1);
    EXPECT_EQ (limiter->getNumChannels(), 1);
    auto x = noise (4096, 2u, -3.0);
    std::vector<float*> ptr { x.data() };
    limiter->process (ptr.data(), (int) x.size());
    double p = 0;
    for (const float v : x)
        p = std::max (p, (double) std::abs (v));
    EXPECT_LE (p, dbToGain (-1.0));
    EXPECT_EQ (limiter->takeInputPeakDb (1), Limiter::silentDb);
}
} // namespace
