#pragma once

#include <array>
#include <cstddef>

namespace zendrak::dsp
{
/** One second-order section's design, a0 = 1. */
struct BiquadCoefficients
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

/** A running section in transposed direct form II. It keeps its own copy of the coefficients,
    loaded from its design slot before each use, so a redesign never touches the state. */
struct BiquadStage
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double s1 = 0.0, s2 = 0.0;

    void load (const BiquadCoefficients& c) noexcept
    {
        b0 = c.b0;
        b1 = c.b1;
        b2 = c.b2;
        a1 = c.a1;
        a2 = c.a2;
    }

    double process (double x) noexcept
    {
        const double y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }

    double run (const BiquadCoefficients& c, double x) noexcept
    {
        load (c);
        return process (x);
    }

    void reset() noexcept { s1 = s2 = 0.0; }
    void copyStateFrom (const BiquadStage& other) noexcept { *this = other; }
};

/** Filter kinds of the designer. */
enum FilterKind : int
{
    firstOrderHighPass = 0,
    firstOrderLowPass = 1,
    highPass = 2,
    lowPass = 3,
    peaking = 4,
    lowShelf = 5,
    highShelf = 6,
    bandPass = 7,
    allPass = 8
};

struct FilterSpec
{
    int kind = peaking;
    double frequency = 1000.0;
    double q = 0.7071;
    double gainDb = 0.0;
};

/** One row of a tone table: the peaking filter at one knob value. */
struct EqPoint
{
    double frequency, q, gainDb;
};

using EqRows = std::array<EqPoint, 21>;

double analogMagnitudeSquared (const FilterSpec& spec, double frequency) noexcept;

struct PolePair
{
    double a1, a2;
};
PolePair matchedPoles (double w, double q, double sampleRate) noexcept;

/** Impulse-invariant poles with zeros matched to the analogue magnitude at DC, Nyquist and the
    design frequency (taken at 0.45 of the rate at most). */
BiquadCoefficients designBiquad (const FilterSpec& spec, double sampleRate) noexcept;

/** The peaking filter of one colour's 21 rows at a knob value in -10..10, linearly between rows. */
FilterSpec eqPointSpec (const EqRows& rows, double knob) noexcept;

/** Magnitude in dB of a designed section at a frequency. */
double responseDb (const BiquadCoefficients& c, double frequency, double sampleRate) noexcept;

} // namespace zendrak::dsp
