#include "framework/dsp/ShapePreservingCubic.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace qmfx::dsp
{
ShapePreservingCubic::ShapePreservingCubic (std::vector<Knot> knots, const double* endSlope, const double* startSlope,
                                            bool keepBelowUnitSlope, Slopes interiorSlopes)
    : points (std::move (knots))
{
    const auto n = points.size();
    assert (n >= 2);
    derivatives.assign (n, 0.0);

    std::vector<double> secant (n - 1);
    for (size_t k = 0; k + 1 < n; ++k)
        secant[k] = (points[k + 1].y - points[k].y) / (points[k + 1].x - points[k].x);

    // Initial slopes: the mean of the neighbouring secants, zero at a local extremum or plateau.
    derivatives.front() = startSlope != nullptr ? *startSlope : secant.front();
    derivatives.back() = endSlope != nullptr ? *endSlope : secant.back();
    for (size_t k = 1; k + 1 < n; ++k)
    {
        if (secant[k - 1] * secant[k] <= 0.0)
            derivatives[k] = 0.0;
        else if (interiorSlopes == Slopes::mean)
            derivatives[k] = 0.5 * (secant[k - 1] + secant[k]);
        else
        {
            const auto before = points[k].x - points[k - 1].x, after = points[k + 1].x - points[k].x;
            const auto w1 = 2.0 * after + before, w2 = after + 2.0 * before;
            derivatives[k] = (w1 + w2) / (w1 / secant[k - 1] + w2 / secant[k]);
        }
    }

    // Fritsch-Carlson limiter: a flat interval gets flat ends; otherwise the slope ratios are
    // pulled into the circle of radius 3, which keeps the interval monotone.
    for (size_t k = 0; k + 1 < n; ++k)
    {
        if (secant[k] == 0.0)
        {
            derivatives[k] = 0.0;
            derivatives[k + 1] = 0.0;
            continue;
        }
        const auto alpha = derivatives[k] / secant[k];
        const auto beta = derivatives[k + 1] / secant[k];
        if (alpha < 0.0)
            derivatives[k] = 0.0;
        if (beta < 0.0)
            derivatives[k + 1] = 0.0;
        const auto radius = alpha * alpha + beta * beta;
        if (radius > 9.0)
        {
            const auto tau = 3.0 / std::sqrt (radius);
            derivatives[k] = tau * alpha * secant[k];
            derivatives[k + 1] = tau * beta * secant[k];
        }
    }

    if (! keepBelowUnitSlope)
        return;
    // Ratios of 0..2.99 (of the secant, and of 1 minus it for x - y) lie inside the monotone
    // region with a margin, so the slope stays at least 0 and below 1 between the knots.
    constexpr double box = 2.99;
    for (size_t k = 0; k < n; ++k)
    {
        auto low = 0.0, high = 1.0;
        for (size_t interval : { k - 1, k })
        {
            if (interval >= n - 1)
                continue;
            const auto s = secant[interval];
            if (s <= 0.0 || s >= 1.0)
                continue;
            low = std::max (low, 1.0 - box * (1.0 - s));
            high = std::min (high, box * s);
        }
        derivatives[k] = low <= high ? std::clamp (derivatives[k], low, high) : 0.5 * (low + high);
    }
}

double ShapePreservingCubic::operator() (double x) const noexcept
{
    if (x <= points.front().x)
        return points.front().y;
    if (x >= points.back().x)
        return points.back().y;

    const auto upper = std::upper_bound (points.begin(), points.end(), x,
                                         [] (double value, const Knot& knot) { return value < knot.x; });
    const auto k = (size_t) (upper - points.begin()) - 1;
    const auto& a = points[k];
    if (x == a.x)
        return a.y;
    const auto& b = points[k + 1];

    // Cubic Hermite basis on the interval.
    const auto h = b.x - a.x;
    const auto t = (x - a.x) / h;
    const auto t2 = t * t;
    const auto t3 = t2 * t;
    return (2.0 * t3 - 3.0 * t2 + 1.0) * a.y + (t3 - 2.0 * t2 + t) * h * derivatives[k]
           + (-2.0 * t3 + 3.0 * t2) * b.y + (t3 - t2) * h * derivatives[k + 1];
}
} // namespace qmfx::dsp
