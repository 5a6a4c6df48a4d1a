#include "effects/merrowk/dsp/Ballistics.h"

#include "effects/merrowk/dsp/KnobLaw.h"

#include <algorithm>
#include <cmath>

namespace merrowk::dsp
{
void Ballistics::design (double sampleRate, double attackPosition, double releasePosition) noexcept
{
    const auto fs = sampleRate;
    const auto d = KnobLaw::attackRate.valueAt (attackPosition);
    attackRate = d;
    attackSmoothing = 1.0 - std::exp (-1.0 / (std::max (1e-7, 0.008705799979976758 / d) * fs));
    attackStep = 1.0 - std::exp (-d / fs);

    const auto h = KnobLaw::releaseH.valueAt (releasePosition);
    const auto l = KnobLaw::releaseL.valueAt (releasePosition);
    const auto c = KnobLaw::releaseC.valueAt (releasePosition);

    // exp(A) of the 2x2 per-sample system matrix in closed form: with r the mean of the diagonal,
    // A - rI squares to q I, so exp(A) = e^r (cosh(w) I + sinh(w)/w (A - rI)) for q = w^2 (cos and
    // sin for q < 0).
    const auto a11 = -(c + l) / fs;
    const auto a12 = l / fs;
    const auto a21 = h / fs;
    const auto a22 = -h / fs;
    const auto r = 0.5 * (a11 + a22);
    const auto m = a11 - r;
    const auto q = m * m + a12 * a21;

    double v = 1.0, u = 1.0;
    if (q >= 0.0)
    {
        const auto w = std::sqrt (q);
        v = std::cosh (w);
        u = w <= 1e-8 ? 1.0 + w * w / 6.0 : std::sinh (w) / w;
    }
    else
    {
        const auto w = std::sqrt (-q);
        v = std::cos (w);
        u = w <= 1e-8 ? 1.0 - w * w / 6.0 : std::sin (w) / w;
    }
    const auto e = std::exp (r);
    m11 = e * (v + u * m);
    m12 = e * u * a12;
    m21 = e * u * a21;
    m22 = e * (v + u * (a22 - r));
}
} // namespace merrowk::dsp
