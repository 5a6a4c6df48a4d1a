/*
 * Turns analogue filter descriptions into digital second-order sections. A spec, given directly or
 * interpolated from a tone table, goes to designBiquad, which takes its poles from matchedPoles
 * and fits the numerator to analogMagnitudeSquared at chosen frequencies. The resulting
 * coefficients can be checked with responseDb. Nothing here keeps state, so the functions can be
 * called in any order.
 */
#include "effects/zendrak/dsp/Biquad.h"

#include <algorithm>
#include <cmath>

namespace zendrak::dsp
{
namespace
{
constexpr double pi = 3.14159265358979323846;
}

// Returns power, not amplitude, because the numerator fit works on squares. At the design
// frequency a is 1 and b is 0, so a low-pass gives q squared: 0.5, or -3 dB, for q = 0.7071.
double analogMagnitudeSquared (const FilterSpec& spec, double frequency) noexcept
{
    const double x = frequency / spec.frequency;
    const double a = x * x;
    const double b = 1.0 - a;
    const double q = spec.q;
    switch (spec.kind)
    {
        case firstOrderHighPass: return a / (a + 1.0);
        case firstOrderLowPass: return 1.0 / (a + 1.0);
        case highPass: return a * a / (b * b + a / (q * q));
        case lowPass: return 1.0 / (b * b + a / (q * q));
        case peaking:
        {
            // Dividing by 40 makes A the square root of the amplitude gain. At the centre num/den
            // is A squared: for 20 dB, A is 3.162 and the amplitude 10.
            const double A = std::pow (10.0, spec.gainDb / 40.0);
            const double num = A * x / q;
            const double den = x / (q * A);
            return (num * num + b * b) / (den * den + b * b);
        }
        case lowShelf:
        case highShelf:
        {
            const double A = std::pow (10.0, spec.gainDb / 40.0);
            const double cx = std::sqrt (A) * x / q;
            // The two shelves mirror each other, so swapping u and v turns one into the other.
            const double u = A - a, v = 1.0 - A * a;
            return spec.kind == lowShelf ? A * A * (u * u + cx * cx) / (v * v + cx * cx)
                                         : A * A * (v * v + cx * cx) / (u * u + cx * cx);
        }
        case bandPass:
        {
            const double G = std::pow (10.0, spec.gainDb / 20.0);
            return (a / (q * q)) * G * G / (b * b + a / (q * q));
        }
        default: return 1.0;
    }
}

// Maps the analogue poles through z = exp(s / sampleRate), with w in radians per second. Up to
// zeta = 1 (q of 0.5 or more) they are a complex or double pair and need cos; above it they are
// real and need cosh.
PolePair matchedPoles (double w, double q, double sampleRate) noexcept
{
    const double zeta = 1.0 / (2.0 * q);
    const double t = 1.0 / sampleRate;
    const double decay = std::exp (-zeta * w * t);
    const double a1 = zeta <= 1.0 ? -2.0 * decay * std::cos (std::sqrt (1.0 - zeta * zeta) * w * t)
                                  : -2.0 * decay * std::cosh (std::sqrt (zeta * zeta - 1.0) * w * t);
    return { a1, std::exp (-2.0 * zeta * w * t) };
}

BiquadCoefficients designBiquad (const FilterSpec& spec, double fs) noexcept
{
    BiquadCoefficients c;
    const double w0 = 2.0 * pi * spec.frequency;
    if (spec.kind == firstOrderHighPass || spec.kind == firstOrderLowPass)
    {
        const double p = -std::exp (-w0 / fs);
        // The gain is (b0 + b1) / (1 + p) at DC and (b0 - b1) / (1 - p) at Nyquist, so m0 and mPi
        // are that sum and difference.
        const double m0 = std::sqrt (analogMagnitudeSquared (spec, 1e-9)) * (1.0 + p);
        const double mPi = std::sqrt (analogMagnitudeSquared (spec, fs / 2.0)) * (1.0 - p);
        c.a1 = p;
        c.a2 = 0.0;
        c.b0 = (m0 + mPi) / 2.0;
        c.b1 = (m0 - mPi) / 2.0;
        c.b2 = 0.0;
        return c;
    }
    if (spec.kind == allPass)
    {
        const auto poles = matchedPoles (w0, spec.q, fs);
        // The numerator is the denominator reversed, which gives unit magnitude at every frequency
        // and changes only the phase.
        return { poles.a2, poles.a1, 1.0, poles.a1, poles.a2 };
    }
    // Gain moves the poles of these kinds, matching the denominators in analogMagnitudeSquared: a
    // peak with q = 1 and +12 dB has a pole Q of about 2.
    double poleW = w0, poleQ = spec.q;
    const double A = std::pow (10.0, spec.gainDb / 40.0);
    if (spec.kind == peaking)
        poleQ = spec.q * A;
    else if (spec.kind == lowShelf)
        poleW = w0 / std::sqrt (A);
    else if (spec.kind == highShelf)
        poleW = w0 * std::sqrt (A);
    const auto poles = matchedPoles (poleW, poleQ, fs);
    const double a1 = poles.a1, a2 = poles.a2;
    // A boost or cut of 0 dB matches to numerator = denominator but for rounding: make it exact,
    // so the section is an identity that still lets a state from an earlier design drain.
    if (spec.gainDb == 0.0 && (spec.kind == peaking || spec.kind == lowShelf || spec.kind == highShelf))
        return { 1.0, a1, a2, a1, a2 };
    // At Nyquist p2 would reach zero and the division for B2 would fail, so the match point stops
    // short: at 48 kHz a 23.5 kHz low-pass is matched at 21.6 kHz.
    const double fm = std::min (spec.frequency, 0.45 * fs);
    const double phi = pi * fm / fs;
    const double cs = std::cos (phi), sn = std::sin (phi);
    // A0 and A1 are the squared denominator at DC and Nyquist. In between, it is A0 * p0 + A1 * p1
    // - 4 * a2 * p2, and the numerator has the same form in B0, B1 and B2.
    const double A0 = (1.0 + a1 + a2) * (1.0 + a1 + a2);
    const double A1 = (1.0 - a1 + a2) * (1.0 - a1 + a2);
    const double p0 = cs * cs, p1 = sn * sn, p2 = 4.0 * sn * sn * cs * cs;
    const double B0 = analogMagnitudeSquared (spec, 1e-6) * A0;
    const double B1 = analogMagnitudeSquared (spec, fs / 2.0) * A1;
    const double hm = analogMagnitudeSquared (spec, fm);
    const double B2 = (hm * (A0 * p0 + A1 * p1 - 4.0 * a2 * p2) - B0 * p0 - B1 * p1) / p2;
    const double r0 = std::sqrt (std::max (B0, 0.0)), r1 = std::sqrt (std::max (B1, 0.0));
    // W is b0 + b2, and B2 is -4 * b0 * b2, so b0 is the larger root of a quadratic and b2 follows
    // from the product. The clamps keep the square roots real.
    const double W = (r0 + r1) / 2.0;
    c.b0 = (W + std::sqrt (std::max (W * W + B2, 0.0))) / 2.0;
    c.b1 = (r0 - r1) / 2.0;
    c.b2 = c.b0 == 0.0 ? 0.0 : -B2 / (4.0 * c.b0);
    c.a1 = a1;
    c.a2 = a2;
    return c;
}

FilterSpec eqPointSpec (const EqRows& rows, double knob) noexcept
{
    const double v = std::clamp (knob, -10.0, 10.0) + 10.0;
    // The cap keeps row k + 1 inside the table: knob 10 gives k = 19 and t = 1, exactly the last
    // row. Knob 2.5 lands halfway between rows 12 and 13.
    const int k = std::min ((int) std::floor (v), 19);
    const double t = v - k;
    const auto& lo = rows[(size_t) k];
    const auto& hi = rows[(size_t) k + 1];
    FilterSpec s;
    s.kind = peaking;
    s.frequency = lo.frequency + (hi.frequency - lo.frequency) * t;
    s.q = lo.q + (hi.q - lo.q) * t;
    s.gainDb = lo.gainDb + (hi.gainDb - lo.gainDb) * t;
    return s;
}

double responseDb (const BiquadCoefficients& c, double frequency, double sampleRate) noexcept
{
    // Treats the section as a cascade of one; a magnitude of exactly zero comes out as minus
    // infinity.
    return 20.0 * std::log10 (std::abs (qmfx::dsp::cascadeResponse (&c, 1, frequency, sampleRate)));
}

} // namespace zendrak::dsp
