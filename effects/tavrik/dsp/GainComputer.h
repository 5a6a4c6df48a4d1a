#pragma once

#include "effects/tavrik/dsp/GainTable.h"

#include <array>

namespace tavrik::dsp
{
/** One band's gain computer: static curve, knee correction and ballistics.

    Static curve F = (1 + e r) / (1 + e / r), e the window peak times 1 / (2 threshold), r the
    square root of the range factor: unity far below, half the range (dB) at twice the threshold,
    the full range far above. The knee reads the curve at a warped level (the table). Ballistics:
    a fast envelope (attack, and the release by the release mode) and a slow one whose release time
    follows the gain-change depth along the behaviour's curves; the applied amount is the larger.
    Audio thread; the band record is plain data owned by the engine. */
struct GainComputerBand
{
    // Derived from the smoothed range and threshold.
    double range = -8;          // dB
    double rangeLinear = 1;     // 10^(range/20)
    double rangeRoot = 1;       // 10^(range/40)
    double thresholdScale = 1;  // 1 / (2 * 10^(threshold/20))
    GainCell cell;

    double attackCoefficient = 1;
    double releaseCoefficient = 1;
    double releaseMs = 40.27;

    // Envelope state.
    double fast = 0;
    double slow = 0;
    double depthMemory = 0; // dB
};

/** The release curves over depth 0, 1, 2, 3, 4.5, 6, 9, 12, 18, 24 dB. */
using ReleaseCurve = std::array<double, 10>;
extern const ReleaseCurve electroScale, electroOffset, optoScale, optoOffset;

/** The curve's value at a depth (dB): linear between points, held beyond the ends. */
double releaseCurve (double depthDb, const ReleaseCurve& values) noexcept;

/** Engine-wide values the per-sample step reads. */
struct GainComputerContext
{
    double knee = 0.5;
    int behavior = 0; // 0 Electro, 1 Opto
    double slowRise = 1;
    double depthFall = 1;
    double sampleRate = 48000;
};

/** 1 - exp(-1000 / (ms * fs)): a one-pole coefficient for a time constant in ms. */
double timeCoefficient (double ms, double sampleRate) noexcept;
/** The band's attack and release coefficients for the release mode (0 Auto, 1 Manual). */
void computeBallistics (GainComputerBand& band, double attackMs, double releaseMs, int releaseMode, double sampleRate) noexcept;
/** The static curve's gain factor with the knee correction, before ballistics. */
double staticGain (const GainComputerBand& band, double peak, double knee) noexcept;
/** One sample: the linear gain factor C for the band's window peak; updates the envelopes. */
double gainFactor (GainComputerBand& band, double peak, const GainComputerContext& context) noexcept;
} // namespace tavrik::dsp
