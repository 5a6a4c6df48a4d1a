/*
 * Looks up one model's table of band corrections and blends the two rows around the requested
 * frequency. The whole law is checked before an output is written, so a refusal leaves the
 * caller's vectors as they were.
 */
#include "effects/vessarin/dsp/HighFrequencyLaw.h"

#include <algorithm>
#include <cmath>

namespace vessarin::dsp
{
namespace
{
// The result has the length of the lower row; bands absent from the upper row count as 0.
std::vector<double> mixRows (const juce::var& rows, size_t i, double t)
{
    const auto lower = readNumberArray (rows[(int) i]);
    const auto upper = readNumberArray (rows[(int) i + 1]);
    std::vector<double> result (lower.size());
    for (size_t k = 0; k < lower.size(); ++k)
        result[k] = t * (k < upper.size() ? upper[k] : 0.0) + (1.0 - t) * lower[k];
    return result;
}
} // namespace

bool highFrequencyLaw (const std::string& modelKey, double trebleFreqHz,
                       std::vector<double>& sameSide, std::vector<double>& crossSide,
                       const DataPack& pack)
{
    if (modelKey.empty()) // JUCE identifiers cannot be empty
        return false;
    const auto law = pack.meta["hf_law"][juce::Identifier (juce::String (modelKey))];
    if (! law.isObject())
        return false;

    const auto points = readNumberArray (law["hf"]);
    const auto& rowsS = law["S"];
    const auto& rowsX = law["X"];
    const auto n = points.size();
    if (n == 0 || ! rowsS.isArray() || ! rowsX.isArray()
        || (size_t) rowsS.size() < n || (size_t) rowsX.size() < n)
        return false;

    std::vector<double> logPoints (n);
    for (size_t i = 0; i < n; ++i)
    {
        // Strictly ascending points keep the divisor of t away from zero, and the negated test
        // also refuses NaN.
        if (! (points[i] > 0.0) || ! std::isfinite (points[i]) || (i > 0 && points[i] <= points[i - 1]))
            return false;
        logPoints[i] = std::log (points[i]);
    }

    if (n == 1)
    {
        sameSide = readNumberArray (rowsS[0]);
        crossSide = readNumberArray (rowsX[0]);
        return true;
    }

    // NaN would pass through the clamp, so it is sent to the first point.
    const auto frequency = std::isnan (trebleFreqHz) ? points.front() : std::clamp (trebleFreqHz, points.front(), points.back());
    const auto g = std::log (frequency);
    const auto p = (std::ptrdiff_t) (std::lower_bound (logPoints.begin(), logPoints.end(), g) - logPoints.begin());
    // Keeps i + 1 a valid row. For points 1000, 2000 and 4000, a frequency of 4000 gives p = 2, i
    // = 1 and t = 1.
    const auto i = (size_t) std::clamp (p - 1, (std::ptrdiff_t) 0, (std::ptrdiff_t) n - 2);
    const auto t = (g - logPoints[i]) / (logPoints[i + 1] - logPoints[i]);

    sameSide = mixRows (rowsS, i, t);
    crossSide = mixRows (rowsX, i, t);
    return true;
}
} // namespace vessarin::dsp
