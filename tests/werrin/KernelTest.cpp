// The gain computer's per-frame kernels against plain library formulas: the saturation's table
// position (asinh, also four lanes at once) and its segment cubics (the table's Catmull-Rom), the
// detector level (log10, also four frames at once) and the shelf's DC gain (exp), over every value
// the engine can hand them; the shelf's gain and root also four frames at once.
#include "effects/werrin/dsp/CurveMath.h"
#include "effects/werrin/dsp/Saturation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using namespace werrin::dsp;
using qmfx::dsp::Pair;

double plainIndex (double u) { return (std::asinh (500.0 * u) + saturation::a) * saturation::indexScale; }

// Log-spaced magnitudes from `from` to `to`, both signs, and zero.
std::vector<double> signedSweep (double from, double to, int perDecade)
{
    std::vector<double> v { 0.0 };
    const int n = (int) std::lround (std::log10 (to / from) * perDecade);
    for (int k = 0; k <= n; ++k)
    {
        const double x = from * std::pow (10.0, (double) k / perDecade);
        v.push_back (x);
        v.push_back (-x);
    }
    return v;
}

TEST (WerrinKernels, SaturationPositionAndResidualMatchTheLibraryAsinh)
{
    // u from a millionth to beyond the table's end (64), where the residual runs on as a line.
    const auto us = signedSweep (1e-6, 100.0, 997);
    double worstIndex = 0.0, worstResidual = 0.0;
    for (size_t k = 0; k + 1 < us.size(); ++k)
    {
        const double u = us[k], v = us[k + 1];
        const double m = saturationIndex (u);
        const Pair both = saturationIndex (Pair (u, v));
        ASSERT_EQ (both.first(), m) << u;
        ASSERT_EQ (both.second(), saturationIndex (v)) << v;
        worstIndex = std::max (worstIndex, std::abs (m - plainIndex (u)));
        // The residual's error beside the sample it is added to.
        const double residual = saturationResidualAt (saturationTable, u, m);
        const double plain = saturationResidualAt (saturationTable, u, plainIndex (u));
        worstResidual = std::max (worstResidual, std::abs (residual - plain) / std::max (std::abs (u), 1e-6));
        const Pair pairResidual = saturationResidualAt (saturationTable, Pair (u, v), both);
        ASSERT_EQ (pairResidual.first(), residual) << u;
    }
    EXPECT_EQ (saturationIndex (0.0), 256.0);
    EXPECT_LT (worstIndex, 1e-7);
    EXPECT_LT (worstResidual, 1e-10);
}

TEST (WerrinKernels, TwoFramePositionsStayCloseToTheLibraryAsinh)
{
    // Four lanes at once, each lane its own value; then values past float's range, which take the
    // double form.
    const auto us = signedSweep (1e-7, 1000.0, 1499);
    double worstIndex = 0.0, worstResidual = 0.0;
    for (size_t k = 0; k + 3 < us.size(); ++k)
    {
        const Pair u0 (us[k], us[k + 1]), u1 (us[k + 2], us[k + 3]);
        Pair m0, m1;
        saturationIndexTwoFrames (u0, u1, m0, m1);
        for (int lane = 0; lane < 4; ++lane)
        {
            const double u = us[k + (size_t) lane], m = (lane < 2 ? m0 : m1)[lane % 2];
            worstIndex = std::max (worstIndex, std::abs (m - plainIndex (u)));
            const double residual = saturationResidualAt (saturationTable, u, m);
            const double plain = saturationResidualAt (saturationTable, u, plainIndex (u));
            worstResidual = std::max (worstResidual, std::abs (residual - plain) / std::max (std::abs (u), 1e-7));
        }
    }
    EXPECT_LT (worstIndex, 1e-5);
    EXPECT_LT (worstResidual, 1e-8);

    Pair zero0, zero1;
    saturationIndexTwoFrames (Pair (0.0, -0.0), Pair (0.0), zero0, zero1);
    EXPECT_EQ (zero0.first(), 256.0);
    EXPECT_EQ (zero0.second(), 256.0);
    for (double huge : { 1e31, -3e38, 1e300 })
    {
        Pair m0, m1;
        saturationIndexTwoFrames (Pair (huge, 0.5), Pair (0.25), m0, m1);
        EXPECT_EQ (m0.first(), saturationIndex (huge)) << huge;
        EXPECT_EQ (m1.first(), saturationIndex (0.25)) << huge;
    }
}

TEST (WerrinKernels, SaturationSegmentsFollowTheTablesCatmullRom)
{
    // Every segment at many fractions, and the outer lines, beside the table's own interpolation.
    const auto& segments = saturationSegments();
    const auto us = signedSweep (1e-6, 100.0, 1999);
    double worst = 0.0;
    for (size_t k = 0; k + 1 < us.size(); ++k)
    {
        const Pair u (us[k], us[k + 1]);
        const Pair m = saturationIndex (u);
        const Pair now = saturationResidualAt (segments, saturationTable, u, m);
        for (int lane = 0; lane < 2; ++lane)
        {
            const double plain = saturationResidualAt (saturationTable, u[lane], m[lane]);
            worst = std::max (worst, std::abs (now[lane] - plain) / std::max (std::abs (u[lane]), 1e-6));
        }
    }
    EXPECT_EQ (saturationResidualAt (segments, saturationTable, Pair (0.0), saturationIndex (Pair (0.0))).first(), 0.0);
    EXPECT_LT (worst, 1e-14);
}

TEST (WerrinKernels, DetectorLevelMatchesTheLibraryLog10)
{
    // The detector's power runs from its 1e-12 floor to the loudest a float input can make.
    double worst = 0.0;
    for (double p = 1e-12; p < 1e12; p *= 1.0137)
    {
        const Pair both = levelDbOfPower (Pair (p, p * 1.003));
        worst = std::max ({ worst, std::abs (both.first() - 10.0 * std::log10 (p)),
                            std::abs (both.second() - 10.0 * std::log10 (p * 1.003)) });
    }
    EXPECT_LT (worst, 1e-8);

    // Four frames at once, each lane its own power; powers past float's comfort take the pair form.
    double worstFour = 0.0;
    for (double p = 1e-12; p < 1e12; p *= 1.0137)
    {
        const double powers[4] { p, p * 1.001, p * 1.002, p * 1.003 };
        double levels[4];
        levelDbOfPowerFourFrames (powers, levels);
        for (int lane = 0; lane < 4; ++lane)
            worstFour = std::max (worstFour, std::abs (levels[lane] - 10.0 * std::log10 (powers[lane])));
    }
    EXPECT_LT (worstFour, 1e-6);
    const double outside[4] { 1e-40, 1.0, 1e40, 0.5 };
    double levels[4];
    levelDbOfPowerFourFrames (outside, levels);
    EXPECT_EQ (levels[0], levelDbOfPower (Pair (1e-40, 1.0)).first());
    EXPECT_EQ (levels[2], levelDbOfPower (Pair (1e40, 0.5)).first());
    EXPECT_EQ (levels[1], 0.0);
}

TEST (WerrinKernels, ShelfGainMatchesTheLibraryExp)
{
    // Reductions of 0 to 60 dB (the curve stops at 34.34) in nepers, then values past the short
    // form's range, which take the full one.
    double worst = 0.0;
    for (double db = 0.0; db <= 60.0; db += 0.00731)
    {
        const double x = -db * 0.11512925464970229, y = -(db + 0.5) * 0.11512925464970229;
        const Pair both = reductionGain (Pair (x, y));
        worst = std::max ({ worst, std::abs (both.first() / std::exp (x) - 1.0), std::abs (both.second() / std::exp (y) - 1.0) });
    }
    EXPECT_LT (worst, 1e-11);
    EXPECT_EQ (reductionGain (Pair (0.0)).first(), 1.0);
    for (double x : { 0.5, -750.0 })
        EXPECT_EQ (reductionGain (Pair (x, -1.0)).first(), qmfx::dsp::fastExp (x)) << x;
    EXPECT_TRUE (std::isnan (reductionGain (Pair (std::nan (""), -1.0)).first()));
}

#if QMFX_PAIR_SSE2
TEST (WerrinKernels, FourFrameShelfCurvesMatchTheLibraryExpAndRoot)
{
    // Reductions of 0 to 60 dB beside zeros from 200 Hz to 400 kHz and half-rate terms of 0 to 1,
    // at each rate's half; lanes carry different values so that none leans on another.
    double worstGain = 0.0, worstRoot = 0.0;
    for (const double halfRate : { 22050.0, 24000.0, 48000.0, 96000.0 })
        for (double db = 0.0; db <= 60.0; db += 0.0173)
        {
            double x[4], zero[4], term[4], gain[4], root[4];
            for (int k = 0; k < 4; ++k)
            {
                x[k] = -(db + 0.37 * k) * 0.11512925464970229;
                zero[k] = 200.0 * std::pow (2000.0, std::fmod (db * 0.1 + 0.23 * k, 1.0));
                term[k] = std::fmod (db * 0.07 + 0.31 * k, 1.0) + 1e-3;
            }
            ASSERT_TRUE (shelfCurvesFourFrames (x, zero, term, halfRate, gain, root)) << db;
            for (int k = 0; k < 4; ++k)
            {
                const double zr = halfRate / zero[k];
                worstGain = std::max (worstGain, std::abs (gain[k] / std::exp (x[k]) - 1.0));
                worstRoot = std::max (worstRoot, std::abs (root[k] / std::sqrt ((zr * zr + 1.0) * term[k]) - 1.0));
            }
        }
    EXPECT_LT (worstGain, 1e-6);
    EXPECT_LT (worstRoot, 1e-6);

    // No reduction is unity exactly; outside -80..0 nepers in any lane the kernel declines.
    const double zero[4] { 1e4, 1e4, 1e4, 1e4 }, term[4] { 0.5, 0.5, 0.5, 0.5 };
    double gain[4], root[4];
    const double none[4] {};
    ASSERT_TRUE (shelfCurvesFourFrames (none, zero, term, 24000.0, gain, root));
    EXPECT_EQ (gain[0], 1.0);
    for (const double outside : { 0.5, -81.0, std::nan ("") })
    {
        const double x[4] { -1.0, outside, -1.0, -1.0 };
        EXPECT_FALSE (shelfCurvesFourFrames (x, zero, term, 24000.0, gain, root)) << outside;
    }
}
#endif
} // namespace
