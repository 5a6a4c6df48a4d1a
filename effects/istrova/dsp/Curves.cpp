#include "effects/istrova/dsp/Curves.h"

#include "framework/dsp/ShapePreservingCubic.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace istrova::dsp
{
const double makeupGainDb[ratioCount][compReleaseCount] = {
    { 8.031, 8.1, 8.108, 8.121 },
    { 10.0, 10.43, 10.178, 10.448 },
    { 13.017, 12.999, 13.006, 13.042 },
    { 15.509, 15.509, 15.514, 15.565 },
    { 18.392, 18.218, 18.363, 18.161 },
};

const double analogNoiseDb[4] = { -300.0, -107.2, -95.2, -83.2 };

namespace measured
{
    const double compressorGr[ratioCount][16] = {
        { 0.000, 0.036, 0.039, 0.039, 0.039, 0.216, 0.705, 1.807, 2.866, 5.068, 7.137, 9.028, 10.801, 12.452, 14.064, 15.274 },
        { 0.000, 0.032, 0.033, 0.033, 0.552, 1.156, 1.760, 2.888, 4.042, 6.243, 8.371, 10.530, 12.768, 15.055, 17.420, 19.707 },
        { 0.000, 0.040, 0.041, 0.408, 1.742, 2.354, 2.932, 4.021, 5.091, 7.346, 9.814, 12.457, 15.219, 18.058, 20.938, 23.828 },
        { 0.000, 0.056, 0.060, 0.500, 1.859, 2.482, 3.077, 4.273, 5.534, 8.272, 11.236, 14.319, 17.471, 20.651, 23.794, 26.581 },
        { 0.000, 0.028, 0.028, 0.907, 2.233, 2.873, 3.526, 4.911, 6.404, 9.604, 12.957, 16.378, 19.824, 23.263, 26.667, 29.926 },
    };
    const double plateau[ratioCount] = { 0.0393, 0.0327, 0.0407, 0.0596, 0.0276 };
    const double leavePoint[ratioCount] = { -33.5, -35.0, -36.5, -37.5, -37.0 };
    const LimiterPoints limiter[limiterLevelCount] = {
        { 45, 0.3294, 20.6555 },
        { 52, 0.0210, 16.8512 },
        { 60, 0.0703, 13.0425 },
    };
} // namespace measured

namespace
{
    using Cubic = qmfx::dsp::ShapePreservingCubic;

    // Knots of the reduction against the level after it: (-44, 0), the -40 dB row (on the
    // 6:1 curve its plateau), the plateau every 0.5 dB from -38 dB to the leave point, then the
    // printed rows above it.
    Curve buildCompressorCurve (int ratio)
    {
        std::vector<Cubic::Knot> knots;
        const auto add = [&] (double input, double gr) { knots.push_back ({ input - gr, gr }); };
        const auto plateau = measured::plateau[ratio];
        const auto leave = measured::leavePoint[ratio];
        add (-44.0, 0.0);
        add (-40.0, ratio == 4 ? plateau : measured::compressorGr[ratio][1]);
        for (auto input = -38.0; input <= leave + 1e-9; input += 0.5)
            add (input, plateau);
        for (size_t i = 0; i < measured::compressorInputs.size(); ++i)
            if (measured::compressorInputs[i] > leave + 1e-9)
                add (measured::compressorInputs[i], measured::compressorGr[ratio][i]);

        const Cubic cubic (std::move (knots));
        Curve curve;
        for (int k = 0; k < curvePoints; ++k)
        {
            // x + GR(x) rises strictly (GR never falls), so halving finds the one solution.
            const auto input = compressorGridStart + 0.5 * k;
            auto lo = input - 40.0, hi = input;
            for (int step = 0; step < 80; ++step)
            {
                const auto mid = 0.5 * (lo + hi);
                (mid + cubic (mid) < input ? lo : hi) = mid;
            }
            curve.x[(size_t) k] = 0.5 * (lo + hi);
            curve.gr[(size_t) k] = input - curve.x[(size_t) k];
        }
        curve.buildIndex();
        return curve;
    }

    // Zero through the last zero point, then straight between the two printed reductions.
    Curve buildLimiterCurve (int level)
    {
        const auto& points = measured::limiter[level];
        const auto first = points.lastZero + 1;
        Curve curve;
        for (int k = 0; k < curvePoints; ++k)
        {
            auto gr = 0.0;
            if (k >= first)
                gr = points.firstRise + (points.atTop - points.firstRise) * (k - first) / double (curvePoints - 1 - first);
            curve.gr[(size_t) k] = gr;
            curve.x[(size_t) k] = limiterGridStart + 0.5 * k - gr;
        }
        curve.buildIndex();
        return curve;
    }
} // namespace

const std::array<Curve, ratioCount>& compressorCurves()
{
    static const auto curves = [] {
        std::array<Curve, ratioCount> built;
        for (int r = 0; r < ratioCount; ++r)
            built[(size_t) r] = buildCompressorCurve (r);
        return built;
    }();
    return curves;
}

const std::array<Curve, limiterLevelCount>& limiterCurves()
{
    static const auto curves = [] {
        std::array<Curve, limiterLevelCount> built;
        for (int l = 0; l < limiterLevelCount; ++l)
            built[(size_t) l] = buildLimiterCurve (l);
        return built;
    }();
    return curves;
}

double interpolateCurve (double x, const double* xs, const double* ys, int n) noexcept
{
    double result = 0.0;
    if (curveEnds (x, xs, ys, n, result))
        return result;
    int lo = 0, hi = n - 1;
    while (hi - lo > 1)
    {
        const auto mid = (lo + hi) / 2;
        (xs[mid] <= x ? lo : hi) = mid;
    }
    return onCurveSegment (x, xs, ys, lo);
}

bool Curve::buildIndex() noexcept
{
    constexpr int n = curvePoints;
    for (int lo = 0; lo + 1 < n; ++lo)
        slope[(size_t) lo] = segmentSlope (x.data(), gr.data(), lo);
    slope[n - 1] = topSlope (x.data(), gr.data(), n);

    // The smallest index whose buckets hold at most one point each past the first (x[1] to
    // x[n - 1]): the levels of a bucket then lie in its first segment or the next.
    indexStart = x[0];
    for (indexSize = 64;; indexSize *= 2)
    {
        indexScale = indexSize / (x[n - 1] - x[0]);
        indexTop = indexSize - 1;
        bool onePointEach = true;
        for (int k = 2; k < n; ++k)
            onePointEach = onePointEach && bucketOf (x[(size_t) k]) != bucketOf (x[(size_t) k - 1]);
        if (onePointEach || indexSize == maxIndexSize)
        {
            // A bucket's first segment is the one of the last point in a bucket below it: that
            // point lies below every level of the bucket, and any later one lies in the bucket.
            int k = 0;
            for (int b = 0; b < indexSize; ++b)
            {
                while (k + 1 < n && bucketOf (x[(size_t) k + 1]) < b)
                    ++k;
                firstSegment[(size_t) b] = (std::uint8_t) k;
                segmentEnd[(size_t) b] = k + 1 < n ? x[(size_t) k + 1] : std::numeric_limits<double>::infinity();
            }
            return onePointEach;
        }
    }
}

} // namespace istrova::dsp
