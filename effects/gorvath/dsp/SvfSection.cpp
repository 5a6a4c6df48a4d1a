/*
 * Turns a frequency, a quality and the sample rate into section coefficients: each design works
 * out g and k, and finish derives the rest.
 */
#include "effects/gorvath/dsp/SvfSection.h"

#include <cmath>

namespace gorvath::dsp
{
namespace
{
constexpr double pi = 3.14159265358979323846;

SvfCoefficients finish (double g, double k) noexcept
{
    SvfCoefficients c;
    c.g = g;
    c.k = k;
    c.a1 = 1.0 / (1.0 + g * (g + k));
    c.a2 = g * c.a1;
    c.a3 = g * c.a2;
    return c;
}
} // namespace

SvfCoefficients designHighPassSection (double fc, double q, double sampleRate) noexcept
{
    const auto d = 2.0 * std::sin (pi * fc / sampleRate);
    const auto e = 2.0 / q;
    const auto D = std::sqrt (4.0 - d * d - e * d);
    return finish (d / D, e / D);
}

SvfCoefficients designBandSection (double f, double q, double sampleRate) noexcept
{
    const auto w = 2.0 * pi * f / sampleRate;
    // For small w, k is close to 1 / q, about 0.033 at q 30.
    return finish (std::tan (w * 0.5), w / (std::sin (w) * q));
}
} // namespace gorvath::dsp
