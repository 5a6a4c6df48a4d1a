#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace istrova::dsp
{
constexpr int curvePoints = 89;

/** One measured gain-reduction curve on a 0.5 dB input grid: the reduction and the level after
    it (x = input - reduction), which rises strictly and is what the lookups search. */
struct Curve
{
    std::array<double, curvePoints> gr {};
    std::array<double, curvePoints> x {};

    /** interpolateCurve over this curve, the segment found through an index by x instead of by
        halving: the same segment, so the same result, in a fraction of the time. */
    double lookup (double level) const noexcept;

    /** The straight piece of the curve holding the levels just below `level`: its value there,
        its slope, and how far the level can fall before the piece ends (a level on a point
        belongs to the piece below it; the flat start reaches down without end). */
    struct Piece
    {
        double value, slope, room;
    };
    Piece pieceBelow (double level) const noexcept;

    /** The segment k holding `inside`, which is x[0] or above: the last with x[k] <= inside, or
        with x[k] < inside when a level on a point belongs to the segment below it. Segment
        curvePoints - 1 is the last one's extension above the last point. */
    template <bool pointBelongsBelow>
    int segmentOf (double inside) const noexcept;

    /** Builds the slopes and the index; called once the points are set. False when some bucket
        of the largest index still holds two points (the index then cannot promise the halving's
        segment). */
    bool buildIndex() noexcept;

    // The index: equal buckets of x from x[0], each knowing the segment its lowest level falls
    // in and the point that ends that segment (above the last point, no end). A bucket holds at
    // most one point, so a lookup takes one compare where a search would take several, and the
    // compare waits on nothing but the bucket's own entries. Levels above the last point land in
    // the last bucket and, past that point, in the extension: no path of its own, no branch.
    static constexpr int maxIndexSize = 2048;
    int indexSize = 0;
    double indexStart = 0.0, indexScale = 0.0, indexTop = 0.0;
    std::array<double, maxIndexSize> segmentEnd {};
    std::array<std::uint8_t, maxIndexSize> firstSegment {};
    /** The bucket of a level at x[0] or above; the build and the lookups share it, so both see
        the same rounding. */
    int bucketOf (double inside) const noexcept { return (int) std::min ((inside - indexStart) * indexScale, indexTop); }

    /** Each segment's slope, as segmentSlope gives it (a lookup multiplies instead of dividing),
        and last the extension's, the last segment's slope as topSlope gives it. */
    std::array<double, curvePoints> slope {};
};

constexpr int ratioCount = 5;
constexpr int compReleaseCount = 4;
constexpr int limiterLevelCount = 3;

/** Ratios 1.5, 2, 3, 4, 6 on the input grid -44 + 0.5k dB. Built once, at first use. */
const std::array<Curve, ratioCount>& compressorCurves();

/** Limit levels 4, 8, 12 on the input grid limiterGridStart + 0.5k dB. Built once, at first use. */
const std::array<Curve, limiterLevelCount>& limiterCurves();

constexpr double compressorGridStart = -44.0;
constexpr double limiterGridStart = -43.9955228;

/** Makeup in dB by ratio and compressor release (400 ms, 800 ms, 1.5 s, Auto). */
extern const double makeupGainDb[ratioCount][compReleaseCount];

/** Noise floor in dB relative to a full-scale sample, by analog setting (Off, 25, 50, 100 %). */
extern const double analogNoiseDb[4];

/** Linear lookup over n points of rising xs: ys[0] at or below the first point, the last
    segment extended above the last one. */
double interpolateCurve (double x, const double* xs, const double* ys, int n) noexcept;

/** The last segment's slope, which extends a curve above its last point. */
inline double topSlope (const double* xs, const double* ys, int n) noexcept
{
    return (ys[n - 1] - ys[n - 2]) / std::max (1e-6, xs[n - 1] - xs[n - 2]);
}

/** The ends of a lookup: the first value at or below the first point, the last segment
    extended above the last one; false between them. */
inline bool curveEnds (double x, const double* xs, const double* ys, int n, double& result) noexcept
{
    if (x <= xs[0])
        result = ys[0];
    else if (x >= xs[n - 1])
        result = ys[n - 1] + (x - xs[n - 1]) * topSlope (xs, ys, n);
    else
        return false;
    return true;
}

inline double segmentSlope (const double* xs, const double* ys, int lo) noexcept
{
    return (ys[lo + 1] - ys[lo]) / std::max (1e-9, xs[lo + 1] - xs[lo]);
}

inline double onCurveSegment (double x, const double* xs, const double* ys, int lo) noexcept
{
    return ys[lo] + (x - xs[lo]) * segmentSlope (xs, ys, lo);
}

template <bool pointBelongsBelow>
inline int Curve::segmentOf (double inside) const noexcept
{
    const auto b = (size_t) bucketOf (inside);
    const auto end = segmentEnd[b];
    return (int) firstSegment[b] + (pointBelongsBelow ? (inside > end ? 1 : 0) : (inside >= end ? 1 : 0));
}

// Inline: the engine's solves call it 20 and more times a sample. On noise the level lands
// anywhere on the curve from one sample to the next, so no path takes a branch: the level is held
// at the first point (where the value is gr[0] exactly; x[0] first, so a NaN lands there too).
inline double Curve::lookup (double level) const noexcept
{
    const auto inside = std::max (x[0], level);
    const auto lo = (size_t) segmentOf<false> (inside);
    return gr[lo] + (inside - x[lo]) * slope[lo];
}

// The piece within the curve (the extension above it included) and the flat start are both
// formed and one is chosen.
inline Curve::Piece Curve::pieceBelow (double level) const noexcept
{
    const auto inside = std::max (x[0], level);
    const auto k = (size_t) segmentOf<true> (inside);
    const auto room = inside - x[k];
    const bool below = level <= x[0];
    return { below ? gr[0] : gr[k] + room * slope[k], below ? 0.0 : slope[k], below ? std::numeric_limits<double>::infinity() : room };
}

/** The measured points the curves are built through (also what their checks compare with). */
namespace measured
{
    /** Input levels of the printed compressor rows. */
    constexpr std::array<double, 16> compressorInputs { -44, -40, -38, -36, -34, -33, -32, -30,
                                                        -28, -24, -20, -16, -12, -8,  -4,  0 };
    extern const double compressorGr[ratioCount][16];
    extern const double plateau[ratioCount];
    /** Input level at which each curve's knee leaves its plateau. */
    extern const double leavePoint[ratioCount];

    struct LimiterPoints
    {
        int lastZero;     // grid index of the last zero reduction
        double firstRise; // reduction at the next grid point
        double atTop;     // reduction at the last grid point (0 dB input)
    };
    extern const LimiterPoints limiter[limiterLevelCount];
} // namespace measured
} // namespace istrova::dsp
