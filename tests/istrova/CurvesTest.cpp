// The measured curves, built from the printed rows: every printed value, the plateaus and where
// the knees leave them, the limiters' zero ranges and slopes, strictly rising abscissas, and a
// digest that pins the whole data set.
#include "effects/istrova/dsp/Curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
using namespace istrova::dsp;

TEST (IstrovaCurves, PrintedReductionsWithinHalfTheirLastDigit)
{
    const auto& curves = compressorCurves();
    for (int r = 0; r < ratioCount; ++r)
        for (size_t i = 0; i < measured::compressorInputs.size(); ++i)
        {
            const auto k = (size_t) std::lround ((measured::compressorInputs[i] - compressorGridStart) * 2.0);
            EXPECT_NEAR (curves[(size_t) r].gr[k], measured::compressorGr[r][i], 0.0005 + 1e-9)
                << "ratio " << r << " at " << measured::compressorInputs[i] << " dB";
        }
}

TEST (IstrovaCurves, PlateauHoldsUntilTheKneeLeavesIt)
{
    const auto& curves = compressorCurves();
    for (int r = 0; r < ratioCount; ++r)
    {
        const auto& c = curves[(size_t) r];
        const auto leave = (size_t) std::lround ((measured::leavePoint[r] - compressorGridStart) * 2.0);
        for (auto k = (size_t) 12; k <= leave; ++k) // -38 dB up to the leave point
            EXPECT_NEAR (c.gr[k], measured::plateau[r], 1e-9) << "ratio " << r << " point " << k;
        EXPECT_GT (c.gr[leave + 1], measured::plateau[r] + 0.01) << "ratio " << r;
        EXPECT_DOUBLE_EQ (c.gr[0], 0.0);
    }
}

TEST (IstrovaCurves, AbscissasRiseStrictlyAndReductionsNeverFall)
{
    const auto check = [] (const Curve& c, double gridStart, const char* name) {
        for (int k = 0; k < curvePoints; ++k)
        {
            EXPECT_NEAR (c.x[(size_t) k] + c.gr[(size_t) k], gridStart + 0.5 * k, 1e-9) << name << " " << k;
            if (k > 0)
            {
                EXPECT_GT (c.x[(size_t) k], c.x[(size_t) k - 1] + 0.01) << name << " " << k;
                EXPECT_GE (c.gr[(size_t) k], c.gr[(size_t) k - 1]) << name << " " << k;
            }
        }
    };
    for (const auto& c : compressorCurves())
        check (c, compressorGridStart, "compressor");
    for (const auto& c : limiterCurves())
        check (c, limiterGridStart, "limiter");
}

TEST (IstrovaCurves, CompressorSlopesAboveTheKneeFollowTheRatio)
{
    // Above -20 dB the reduction per dB of input approaches 1 - 1/ratio from below.
    const double ratios[] = { 1.5, 2.0, 3.0, 4.0, 6.0 };
    const auto& curves = compressorCurves();
    for (int r = 0; r < ratioCount; ++r)
    {
        const auto slope = (curves[(size_t) r].gr[88] - curves[(size_t) r].gr[48]) / 20.0;
        EXPECT_GT (slope, 0.2) << r;
        EXPECT_LT (slope, 1.0 - 1.0 / ratios[r] + 0.2) << r;
    }
}

struct LimiterCase
{
    int level;
    int lastZero;
    double firstRise, top, slope;
};

TEST (IstrovaCurves, LimiterZeroRangesRisesAndSlopes)
{
    const LimiterCase cases[] = { { 0, 45, 0.3294, 20.6555, 0.968 }, { 1, 52, 0.0210, 16.8512, 0.962 }, { 2, 60, 0.0703, 13.0425, 0.961 } };
    for (const auto& lc : cases)
    {
        const auto& c = limiterCurves()[(size_t) lc.level];
        for (int k = 0; k <= lc.lastZero; ++k)
            EXPECT_EQ (c.gr[(size_t) k], 0.0) << lc.level << " " << k;
        EXPECT_NEAR (c.gr[(size_t) lc.lastZero + 1], lc.firstRise, 1e-12);
        EXPECT_NEAR (c.gr[88], lc.top, 1e-12);
        const auto slope = (c.gr[88] - c.gr[(size_t) lc.lastZero + 1]) / (0.5 * (87 - lc.lastZero));
        EXPECT_NEAR (slope, lc.slope, 0.0006) << lc.level;
        EXPECT_NEAR (limiterGridStart + 0.5 * lc.lastZero, -21.5 + 3.5 * (lc.level == 1) + 7.5 * (lc.level == 2), 0.005);
    }
}

TEST (IstrovaCurves, LookupClampsBelowInterpolatesAndExtendsAbove)
{
    const double xs[] = { 0.0, 1.0, 3.0 };
    const double ys[] = { 2.0, 4.0, 5.0 };
    EXPECT_DOUBLE_EQ (interpolateCurve (-5.0, xs, ys, 3), 2.0);
    EXPECT_DOUBLE_EQ (interpolateCurve (0.5, xs, ys, 3), 3.0);
    EXPECT_DOUBLE_EQ (interpolateCurve (1.0, xs, ys, 3), 4.0);
    EXPECT_DOUBLE_EQ (interpolateCurve (2.0, xs, ys, 3), 4.5);
    EXPECT_DOUBLE_EQ (interpolateCurve (5.0, xs, ys, 3), 6.0);
}

std::uint64_t digest()
{
    std::uint64_t h = 1469598103934665603ull;
    const auto add = [&h] (double v) {
        auto q = (std::int64_t) std::llround (v * 1e6);
        for (int b = 0; b < 8; ++b, q >>= 8)
            h = (h ^ (std::uint64_t) (q & 0xff)) * 1099511628211ull;
    };
    for (const auto& c : compressorCurves())
        for (int k = 0; k < curvePoints; ++k)
            add (c.gr[(size_t) k]), add (c.x[(size_t) k]);
    for (const auto& c : limiterCurves())
        for (int k = 0; k < curvePoints; ++k)
            add (c.gr[(size_t) k]), add (c.x[(size_t) k]);
    return h;
}

TEST (IstrovaCurves, DigestPinsTheData)
{
    // Saved sessions sound as they did only while the curves stay as built.
    EXPECT_EQ (digest(), 0xa5c87dbd4b13f4a5ull) << std::hex << digest();
}
} // namespace

namespace
{
// The levels the index checks take: a fine sweep past both ends, and every point with the
// doubles on either side of it, where a bucket's one compare decides.
std::vector<double> levelsAcross (const Curve& c)
{
    std::vector<double> levels;
    for (auto x = c.x[0] - 2.0; x < c.x[88] + 2.0; x += 0.000731)
        levels.push_back (x);
    for (const auto p : c.x)
        for (const auto x : { std::nextafter (p, -1e9), p, std::nextafter (p, 1e9) })
            levels.push_back (x);
    return levels;
}

TEST (IstrovaCurves, IndexedLookupEqualsHalving)
{
    // The engine's indexed lookup finds the same segment as the halving, so every result is equal.
    const auto check = [] (const Curve& c) {
        for (const auto x : levelsAcross (c))
            ASSERT_EQ (c.lookup (x), interpolateCurve (x, c.x.data(), c.gr.data(), curvePoints)) << x;
    };
    for (const auto& c : compressorCurves())
        check (c);
    for (const auto& c : limiterCurves())
        check (c);
}

TEST (IstrovaCurves, PieceBelowALevelEqualsHalving)
{
    // The solvers' pieces: a level on a point belongs to the piece below it, the flat start
    // reaches down without end and the last segment goes on above the last point.
    constexpr int n = curvePoints;
    const auto check = [] (const Curve& c) {
        for (const auto level : levelsAcross (c))
        {
            Curve::Piece expected { c.gr[0], 0.0, std::numeric_limits<double>::infinity() };
            if (level > c.x[n - 1])
            {
                const auto top = topSlope (c.x.data(), c.gr.data(), n);
                expected = { c.gr[n - 1] + (level - c.x[n - 1]) * top, top, level - c.x[n - 1] };
            }
            else if (level > c.x[0])
            {
                int lo = 0, hi = n - 1;
                while (hi - lo > 1)
                {
                    const auto mid = (lo + hi) / 2;
                    (c.x[(size_t) mid] < level ? lo : hi) = mid;
                }
                const auto slope = segmentSlope (c.x.data(), c.gr.data(), lo);
                expected = { c.gr[(size_t) lo] + (level - c.x[(size_t) lo]) * slope, slope, level - c.x[(size_t) lo] };
            }
            const auto piece = c.pieceBelow (level);
            ASSERT_EQ (piece.value, expected.value) << level;
            ASSERT_EQ (piece.slope, expected.slope) << level;
            ASSERT_EQ (piece.room, expected.room) << level;
        }
    };
    for (const auto& c : compressorCurves())
        check (c);
    for (const auto& c : limiterCurves())
        check (c);
}

TEST (IstrovaCurves, IndexHoldsOnePointPerBucket)
{
    // The promise the one compare rests on; a curve too dense for the largest index says so.
    for (auto c : compressorCurves())
        EXPECT_TRUE (c.buildIndex());
    for (auto c : limiterCurves())
        EXPECT_TRUE (c.buildIndex());
    Curve dense = limiterCurves()[0];
    for (int k = 0; k < curvePoints; ++k)
        dense.x[(size_t) k] = k < 80 ? -44.0 + 0.5 * k : dense.x[79] + 1e-5 * (k - 79);
    EXPECT_FALSE (dense.buildIndex());
}
} // namespace
