#pragma once

#include <vector>

namespace ostrel::dsp
{
/** The nine linear-phase kernels of one rate class, all of the class's odd length, applied centred.
    Detection: primary (about 2.2 kHz to 0.87 of the design rate's Nyquist frequency: 21, 42 or
    84 kHz) and four bands split at about 2.2, 4.8 and 9.6 kHz, the highest reaching as far as the
    primary. Repair: four shaping kernels over the same split that sum to a unit impulse.

    Every kernel is a difference of Kaiser-windowed sinc low-passes of unit DC gain designed at the
    class's design rate (48, 96 or 192 kHz), so the identities the detection and repair rely on hold
    by construction: primary = bands 1 + 2 + 3, bands 1..3 and primary have no DC, the repair kernels
    add up to the unit impulse. The low repair edge keeps 4.4 % of DC in band 1 (a narrow 600 Hz
    low-pass subtracted from the wide 2.23 kHz edge), so the low repair band passes 0.956 at DC. */
struct KernelSet
{
    int length = 0;
    double designRate = 0.0;
    std::vector<float> primary;
    std::vector<float> bands[4];
    std::vector<float> repair[4];
};

constexpr int kRateClassCount = 3;

/** Kernel length of a rate class: 257, 511 or 1021. */
int kernelLengthForClass (int rateClass) noexcept;

/** The kernels of a rate class (0, 1 or 2), computed on first use and kept for the module. */
const KernelSet& kernelSetForClass (int rateClass);
} // namespace ostrel::dsp
