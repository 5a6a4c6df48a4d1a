/*
 * Measures how far the digital bell strays from its analogue prototype and finds the bandwidth
 * factor with the smallest worst-case difference. The constructor computes the frequency points
 * and prototype levels once, so each deviationDb call only designs a section and evaluates it.
 * bestFactor drives deviationDb, first over a coarse scan and then in a refinement, with
 * upperFactor as the limit.
 */
#include "effects/harvine/dsp/BellFit.h"

#include "effects/harvine/dsp/DesignCore.h"

#include <algorithm>
#include <cmath>

namespace harvine::dsp
{
BellFit::BellFit (double gainDb, double w0, double q, double beta) : gain (gainDb), w (w0), qValue (q)
{
    const double lo = std::log (beta * w0), hi = std::log (0.999 * M_PI);
    for (int i = 0; i < points; ++i)
    {
        const double f = std::exp (lo + (hi - lo) * i / (points - 1));
        z1[(size_t) i] = std::polar (1.0, -f);
        z2[(size_t) i] = std::polar (1.0, -2.0 * f);
        analogueDb[(size_t) i] = 10.0 * std::log10 (analogueBellSquared (gainDb, w0, q, f));
    }
}

// The second limit keeps the bandwidth k w0 / q below pi, so the tangent of half of it in
// bellForFactor stays positive and finite.
double BellFit::upperFactor() const noexcept { return std::min (maximumFactor, 0.999 * M_PI * qValue / w); }

double BellFit::deviationDb (double k) const noexcept
{
    // The design sees w0 as f0 with fs = 2 pi.
    const auto s = bellForFactor (gain, w, qValue, 2.0 * M_PI, k);
    // One sum tests all five coefficients, as a NaN or infinity in any of them survives the
    // addition. The huge result steers the search away.
    if (! std::isfinite (s.b0 + s.b1 + s.b2 + s.a1 + s.a2))
        return 1e9;
    double worst = 0.0;
    for (size_t i = 0; i < (size_t) points; ++i)
    {
        const auto h = (s.b0 + s.b1 * z1[i] + s.b2 * z2[i]) / (1.0 + s.a1 * z1[i] + s.a2 * z2[i]);
        const double d = std::abs (10.0 * std::log10 (std::norm (h)) - analogueDb[i]);
        // std::max would silently drop a NaN here, so a non-finite difference is turned into a
        // huge one first.
        worst = std::max (worst, std::isfinite (d) ? d : 1e9);
    }
    return worst;
}

double BellFit::bestFactor() const noexcept
{
    const double top = upperFactor();
    constexpr int scan = 48;
    int best = 1;
    double bestValue = deviationDb (top / scan);
    for (int i = 2; i <= scan; ++i)
    {
        const double v = deviationDb (top * i / scan);
        if (v < bestValue)
        {
            bestValue = v;
            best = i;
        }
    }
    // The bracket reaches one scan step to each side of the best point. With best = 1 its lower
    // end would be k = 0, a bell without width, so an eighth of a step replaces it.
    double a = top * (best - 1) / scan, b = top * std::min (scan, best + 1) / scan;
    if (a <= 0.0)
        a = top / (scan * 8.0);
    // With this ratio one inner point of the old bracket is also an inner point of the new one, so
    // each step needs one new evaluation: 0..1 has points 0.382 and 0.618, and 0..0.618 reuses
    // 0.382.
    const double ratio = (std::sqrt (5.0) - 1.0) / 2.0;
    double c = b - ratio * (b - a), d = a + ratio * (b - a);
    double fc = deviationDb (c), fd = deviationDb (d);
    for (int i = 0; i < 60; ++i)
    {
        if (fc < fd)
        {
            b = d;
            d = c;
            fd = fc;
            c = b - ratio * (b - a);
            fc = deviationDb (c);
        }
        else
        {
            a = c;
            c = d;
            fc = fd;
            d = a + ratio * (b - a);
            fd = deviationDb (d);
        }
    }
    const double k = 0.5 * (a + b);
    // The scan's best point stands when the refinement did no better (a flat or ragged valley).
    const double scanned = top * best / scan;
    return deviationDb (k) <= deviationDb (scanned) ? k : scanned;
}
} // namespace harvine::dsp
