#include "effects/vessarin/dsp/DesignHelpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace vessarin::dsp
{
namespace
{
// std::to_chars never looks at the process locale.
std::string formatChars (double value, std::chars_format format, int precision)
{
    char buffer[64];
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value, format, precision);
    return std::string (buffer, result.ptr);
}
} // namespace

bool nearlyEqual (double value, double reference) noexcept
{
    // Written so that a NaN on either side makes the comparison false.
    return std::abs (value - reference) <= 1.0e-4 * std::max (std::abs (reference), 1.0);
}

void overrideIfDifferent (double& target, double value) noexcept
{
    if (! nearlyEqual (value, target))
        target = value;
}

double sizeFactor (double size) noexcept
{
    return 0.3 + 0.7 * size / 100.0;
}

double interpolate (double x, const std::vector<double>& xs, const std::vector<double>& ys)
{
    const auto n = std::min (xs.size(), ys.size());
    if (n == 0)
        return 0.0;
    // A NaN would pass both end tests and send the search past the end.
    if (std::isnan (x))
        return ys.front();
    if (x <= xs.front())
        return ys.front();
    if (x >= xs[n - 1])
        return ys[n - 1];

    const auto upper = (size_t) (std::upper_bound (xs.begin(), xs.begin() + (std::ptrdiff_t) n, x) - xs.begin());
    const auto lower = upper - 1;
    const auto span = xs[upper] - xs[lower];
    const auto t = span > 0.0 ? (x - xs[lower]) / span : 0.0;
    return ys[lower] + t * (ys[upper] - ys[lower]);
}

double nearestOf (const std::vector<double>& grid, double value, Distance distance)
{
    const auto measure = [distance] (double a, double b)
    {
        switch (distance)
        {
            case Distance::logarithmic: return std::abs (std::log (a) - std::log (b));
            case Distance::sizeFactor:  return std::abs (sizeFactor (a) - sizeFactor (b));
            case Distance::absolute:    break;
        }
        return std::abs (a - b);
    };

    if (grid.empty())
        return value;

    auto best = grid.front();
    auto bestDistance = measure (best, value);
    for (size_t i = 1; i < grid.size(); ++i)
    {
        const auto d = measure (grid[i], value);
        // NaN distances never win; a NaN first distance is beaten by any real one.
        if (d < bestDistance || (std::isnan (bestDistance) && ! std::isnan (d)))
        {
            best = grid[i];
            bestDistance = d;
        }
    }
    return best;
}

void setMirroredResponses (std::vector<double> same, std::vector<double> cross, std::vector<double>& leftToLeft,
                           std::vector<double>& leftToRight, std::vector<double>& rightToLeft,
                           std::vector<double>& rightToRight)
{
    rightToRight.resize (same.size());
    for (size_t k = 0; k < same.size(); ++k)
        rightToRight[k] = -same[k];
    leftToLeft = std::move (same);
    rightToLeft = cross;
    leftToRight = std::move (cross);
}

std::string formatNumber (double value)
{
    // The general format with precision 6 is "%g" in the C locale.
    return formatChars (value, std::chars_format::general, 6);
}

std::string formatTwoDecimals (double value)
{
    return formatChars (value, std::chars_format::fixed, 2);
}
} // namespace vessarin::dsp
