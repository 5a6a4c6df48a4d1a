#pragma once

#include <array>

namespace elkmoor::dsp
{
/** The region classifier's fixed linear score and its calibration curve. */
struct RegionTerm
{
    double mean;
    double std;
    double weight;
};

constexpr double regionScoreOffset = 39.84676503972758;

/** In order: 75th percentile, mean and maximum of `frameScore`; mean aperiodicity, flatness and
    relative energy; min(n, 200) / 100; the means of bands 0 .. 11. */
extern const std::array<RegionTerm, 19> regionTerms;

struct CalibrationKnot
{
    double x;
    double y;
};

extern const std::array<CalibrationKnot, 21> calibrationKnots;

/** Piecewise-linear calibration of a linear region score w onto [20, 75]. */
double calibrateRegionScore (double w) noexcept;
} // namespace elkmoor::dsp
