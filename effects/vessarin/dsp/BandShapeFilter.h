#pragma once

#include <array>
#include <vector>

namespace vessarin::dsp
{
/** Number of bands of an early-reflection band shape. */
constexpr int bandCount = 26;

/** A band shape: one level in dB per band centre. */
using BandShape = std::array<double, bandCount>;

/** The band centres 1000 x 2^(i/3) Hz, i = -13 .. 12 (about 49.6 Hz to 16 kHz). */
const std::array<double, bandCount>& bandFrequencies();

/** Points of the grid on which filters are designed; also the longest filter that can be made. */
constexpr int designSize = 65536;

/** A minimum-phase FIR whose magnitude follows the shape (linear in dB between the centres on a
    log-frequency axis, constant outside them, floored at -160 dB), designed by cepstral
    reconstruction on a 65536-point grid; `length` samples with a raised-cosine fade over the last
    tenth, so the last sample is 0. A length above 65536 is clamped to 65536 (the design holds no
    more samples); a length of 0 or less gives an empty filter. */
std::vector<double> designMinimumPhase (const BandShape& shapeDb, double sampleRate, int length);

/** designMinimumPhase through a process-wide cache keyed by shape, rate and length (mutex-guarded;
    the design itself runs outside the lock). The cache empties itself beyond 512 entries. */
std::vector<double> bandShapeFilter (const BandShape& shapeDb, double sampleRate, int length);
} // namespace vessarin::dsp
