/*
 * Turns a frequency, a Q and a sample rate into the biquads of the crossover, the band pass and
 * the detector. Each set is divided by its own 1 + alpha, so a0 is 1 and b0, b1, b2, a1, a2
 * remain.
 */
#include "effects/yolvet/dsp/FilterDesign.h"

#include <cmath>

namespace yolvet::dsp
{
FilterDesign designFilters (double f, double q, double fs) noexcept
{
    constexpr double pi = 3.14159265358979323846;
    FilterDesign d;

    // The crossover angle is pre-warped so that each low-pass stage sits at -3 dB where the
    // pair of them crosses the allpass at -6 dB.
    const double w1 = 2.0 * std::atan (std::tan (pi * f / fs) * 0.7071067811865476);
    // q must not be zero: alpha1 and alpha2 both divide by it.
    const double alpha1 = std::sin (w1) / (2.0 * q);
    const double den1 = 1.0 + alpha1;
    const double k1 = -2.0 * std::cos (w1) / den1;
    const double m1 = (1.0 - alpha1) / den1;
    d.crossoverAllpass = { m1, k1, 1.0, k1, m1 };
    const double lp = (1.0 - std::cos (w1)) / 2.0 / den1;
    d.crossoverLowPass = { lp, (1.0 - std::cos (w1)) / den1, lp, k1, m1 };

    const double w2 = 2.0 * pi * f / fs;
    const double alpha2 = std::sin (w2) / (2.0 * q);
    const double den2 = 1.0 + alpha2;
    const double k2 = -2.0 * std::cos (w2) / den2;
    const double m2 = (1.0 - alpha2) / den2;
    d.centreAllpass = { m2, k2, 1.0, k2, m2 };
    d.bandPass = { alpha2 / den2, 0.0, -alpha2 / den2, k2, m2 };

    const double w3 = 2.0 * pi * 0.6 * f / fs;
    // The divisor is 2Q for a fixed Q of 0.7071, so q does not shape the detector.
    const double alpha3 = std::sin (w3) / 1.4142135623730951;
    const double den3 = 1.0 + alpha3;
    const double hp = (1.0 + std::cos (w3)) / 2.0 / den3;
    d.detectorHighPass = { hp, -(1.0 + std::cos (w3)) / den3, hp, -2.0 * std::cos (w3) / den3, (1.0 - alpha3) / den3 };
    return d;
}
} // namespace yolvet::dsp
