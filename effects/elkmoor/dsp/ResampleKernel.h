#pragma once

#include <vector>

namespace elkmoor::dsp
{
/** Modified Bessel function of the first kind, order 0 (power series; the Kaiser window's shape). */
double besselI0 (double x) noexcept;

/** Polyphase kernel converting a host rate to the 44100 Hz analysis rate: up by `up`, down by
    `down`, a Kaiser-windowed sinc of 2 * halfLength + 1 taps. The identity kernel (44100 Hz) has
    up = down = 1 and no taps. */
struct ResampleKernel
{
    int up = 1;
    int down = 1;
    int halfLength = 0;
    std::vector<double> taps;
    // The same taps by polyphase branch: branch p (0 <= p < up) holds taps p, p + up, ... <= 2 *
    // halfLength, in that order, from phaseStart[p], phaseLength[p] of them.
    std::vector<double> phaseTaps;
    std::vector<int> phaseStart, phaseLength;

    bool isIdentity() const noexcept { return up == 1 && down == 1; }
};

/** The kernel for converting hostRate (Hz, positive) to 44100 Hz. Kernels live in one process-wide
    cache, built on first use and kept at stable addresses until the process ends, so every engine
    of every instance shares them. Takes the cache's mutex: call from prepare, never from process. */
const ResampleKernel* kernelForRate (int hostRate);
} // namespace elkmoor::dsp
