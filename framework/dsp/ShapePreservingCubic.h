#pragma once

#include <vector>

namespace qmfx::dsp
{
/** A monotone piecewise cubic through knots (Fritsch and Carlson, "Monotone Piecewise Cubic
    Interpolation", 1980): between rising knots it rises, between equal knots it stays flat, and it
    never overshoots a knot. The compressors fill their curve tables from measured rows with it.

    Knots must have strictly increasing x. The end derivatives are the end secants unless given.

    With `keepBelowUnitSlope` the knot slopes are also limited so that x - y(x) rises wherever the
    knots allow it (a gain-reduction curve whose output level never falls): each interval keeps
    both its slope ratios, and those of the complement x - y, inside the monotone box. */
class ShapePreservingCubic
{
public:
    struct Knot
    {
        double x = 0.0;
        double y = 0.0;
    };

    /** Interior knot slopes before the limiter: the mean of the neighbouring secants, or their
        harmonic mean weighted by the interval lengths (as in PCHIP), which follows a curve whose
        steepness changes fast between knots more closely. */
    enum class Slopes
    {
        mean,
        weightedHarmonic
    };

    explicit ShapePreservingCubic (std::vector<Knot> knots, const double* endSlope = nullptr,
                                   const double* startSlope = nullptr, bool keepBelowUnitSlope = false,
                                   Slopes interiorSlopes = Slopes::mean);

    /** The curve at x; a knot's own y exactly at a knot. Outside the knots: the end values. */
    double operator() (double x) const noexcept;

    const std::vector<Knot>& knots() const noexcept { return points; }
    const std::vector<double>& slopes() const noexcept { return derivatives; }

private:
    std::vector<Knot> points;
    std::vector<double> derivatives;
};
} // namespace qmfx::dsp
