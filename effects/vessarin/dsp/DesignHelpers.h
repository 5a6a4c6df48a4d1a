#pragma once

#include <string>
#include <vector>

namespace vessarin::dsp
{
/** True when |value - reference| <= 1e-4 * max(|reference|, 1). NaN is never nearly equal. */
bool nearlyEqual (double value, double reference) noexcept;

/** target = value unless the two are nearly equal (so stored values survive rounding noise). */
void overrideIfDifferent (double& target, double value) noexcept;

/** 0.3 + 0.7 * size / 100: how a size in % scales the model's lengths. */
double sizeFactor (double size) noexcept;

/** Piecewise-linear lookup; xs ascending, ys at least as long. 0 for an empty grid; the end
    values outside it; between points, the neighbours found by upper bound. */
double interpolate (double x, const std::vector<double>& xs, const std::vector<double>& ys);

/** How nearestOf measures the distance between a grid point and a value. */
enum class Distance
{
    absolute,    // |a - b|
    logarithmic, // |ln a - ln b|
    sizeFactor   // |sizeFactor(a) - sizeFactor(b)|
};

/** The grid element closest to the value; the earlier one wins a tie. An empty grid returns the
    value itself. */
double nearestOf (const std::vector<double>& grid, double value, Distance distance);

/** The 2x2 responses of a left-right mirrored pair from its same-side train S and cross train X:
    left-to-left S, left-to-right X, right-to-left X, right-to-right -S. */
void setMirroredResponses (std::vector<double> same, std::vector<double> cross, std::vector<double>& leftToLeft,
                           std::vector<double>& leftToRight, std::vector<double>& rightToLeft,
                           std::vector<double>& rightToRight);

/** A number in the "%g" format (six significant digits, shortest form) as used inside pack names
    and design keys. Independent of the process locale: the decimal point is always ".". */
std::string formatNumber (double value);

/** A number printed with two decimals ("%.2f"), locale-independent: the decay part of the names of
    the hold and slope tables. */
std::string formatTwoDecimals (double value);
} // namespace vessarin::dsp
