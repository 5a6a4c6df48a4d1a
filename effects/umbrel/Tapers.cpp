#include "effects/umbrel/Tapers.h"

#include <cstddef>

namespace umbrel
{
namespace
{
struct Point
{
    double x, y;
};

// Threshold taper: knob proportion -> volts.
constexpr Point thresholdTaper[] = { { 0.0, 0.01 }, { 0.2, 0.03 }, { 0.42, 0.1 }, { 0.5, 0.2 }, { 0.6, 0.3 }, { 0.81, 1.0 }, { 1.0, 3.0 } };
// Compression taper: knob proportion -> ratio.
constexpr Point compressionTaper[] = { { 0.0, 1.0 },  { 0.13, 1.5 }, { 0.23, 2.0 },  { 0.375, 3.0 }, { 0.5, 4.0 },
                                       { 0.66, 6.0 }, { 0.81, 10.0 }, { 0.91, 20.0 }, { 1.0, 100.0 } };
// Threshold proportion -> detector level (dBFS on the sine-peak scale).
constexpr Point thresholdLevels[] = { { 0.0, -59.768 }, { 0.2, -47.231 }, { 0.42, -37.863 }, { 0.5, -33.537 },
                                      { 0.6, -29.149 }, { 0.81, -18.242 }, { 1.0, -9.449 } };
// Compression proportion -> share of the overshoot removed.
constexpr Point compressionSlopes[] = { { 0.0, 0.0163 },  { 0.13, 0.3537 }, { 0.23, 0.5312 }, { 0.375, 0.6642 }, { 0.5, 0.7388 },
                                        { 0.66, 0.8276 }, { 0.81, 0.8802 }, { 0.91, 0.919 },  { 1.0, 0.9819 } };

// Piecewise-linear lookup of y over ascending x: at or below the first x gives the first y, the
// first point whose x is at least v interpolates, beyond the last gives the last y.
template <size_t N>
double forward (const Point (&points)[N], double v) noexcept
{
    if (! (v > points[0].x))
        return points[0].y;
    for (size_t i = 1; i < N; ++i)
        if (points[i].x >= v)
            return points[i - 1].y + (points[i].y - points[i - 1].y) * (v - points[i - 1].x) / (points[i].x - points[i - 1].x);
    return points[N - 1].y;
}

// The same lookup the other way round (x of y; the y are ascending too).
template <size_t N>
double inverse (const Point (&points)[N], double v) noexcept
{
    if (! (v > points[0].y))
        return points[0].x;
    for (size_t i = 1; i < N; ++i)
        if (points[i].y >= v)
            return points[i - 1].x + (points[i].x - points[i - 1].x) * (v - points[i - 1].y) / (points[i].y - points[i - 1].y);
    return points[N - 1].x;
}
} // namespace

double thresholdToProportion (double volts) noexcept { return inverse (thresholdTaper, volts); }
double proportionToThreshold (double proportion) noexcept { return forward (thresholdTaper, proportion); }
double compressionToProportion (double ratio) noexcept { return inverse (compressionTaper, ratio); }
double proportionToCompression (double proportion) noexcept { return forward (compressionTaper, proportion); }

double thresholdLevelDb (double volts) noexcept { return forward (thresholdLevels, thresholdToProportion (volts)); }

double compressionSlope (double ratio) noexcept
{
    if (ratio >= 99.999999999)
        return compressionSlopes[8].y;
    return forward (compressionSlopes, compressionToProportion (ratio));
}

double levelToThresholdProportion (double levelDb) noexcept { return inverse (thresholdLevels, levelDb); }
} // namespace umbrel
