#pragma once

#include "framework/dsp/Biquad.h"

#include <array>
#include <cstddef>

namespace zendrak::dsp
{
/** One second-order section's design, a0 = 1 (unity: b0 = 1, the rest 0). */
using BiquadCoefficients = qmfx::dsp::Biquad;

/** A running section in transposed direct form II (the framework's), fed each sample from the
    design slot that drives it, so a redesign takes effect at the next sample without touching the
    state. */
struct BiquadStage : qmfx::dsp::BiquadState
{
    double run (const BiquadCoefficients& c, double x) noexcept { return process (c, x); }
    void reset() noexcept { s1 = s2 = 0.0; }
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
