#pragma once

#include <cmath>
#include <complex>

/** Second-order sections for the effects' filters and detectors: coefficients, a transposed
    direct form II state, and the bilinear transform of analog shelf and peaking prototypes. */
namespace qmfx::dsp
{
/** Second-order section, a0 normalised to 1. */
struct Biquad
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

/** One channel's state of a Biquad in transposed direct form II. New state values below 1e-30 in
    magnitude are stored as 0 (the output is not flushed), so silence decays to exact zeros. */
struct BiquadState
{
    double s1 = 0.0, s2 = 0.0;

    inline double process (const Biquad& c, double x) noexcept
    {
        const auto y = c.b0 * x + s1;
        const auto n1 = c.b1 * x - c.a1 * y + s2;
        const auto n2 = c.b2 * x - c.a2 * y;
        s1 = std::abs (n1) < 1e-30 ? 0.0 : n1;
        s2 = std::abs (n2) < 1e-30 ? 0.0 : n2;
        return y;
    }
};

/** An analog prototype (alpha s^2 + beta s + gamma) / (delta s^2 + epsilon s + zeta). */
struct AnalogPrototype
{
    double alpha, beta, gamma, delta, epsilon, zeta;
};

enum class ShelfType
{
    lowShelf = 0,
    peaking = 1,
    highShelf = 2
};

/** The prototype of a shelf or peaking stage at f Hz, Q and gain in dB. */
AnalogPrototype stagePrototype (ShelfType type, double frequencyHz, double q, double gainDb) noexcept;

/** Bilinear transform, pre-warped at warpHz (none when warpHz <= 0). The warp frequency is kept
    at or below 0.45 of the rate: above Nyquist the pre-warp constant would turn negative and throw
    the poles out of the unit circle. */
Biquad bilinear (const AnalogPrototype& prototype, double sampleRate, double warpHz) noexcept;

/** Product of the responses of count stages at a frequency; not a number when a term is not finite. */
std::complex<double> cascadeResponse (const Biquad* first, int count, double frequencyHz, double sampleRate) noexcept;
} // namespace qmfx::dsp
