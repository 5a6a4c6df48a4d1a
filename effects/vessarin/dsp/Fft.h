#pragma once

#include <vector>

namespace vessarin::dsp
{
/** Bins 0 .. N/2 of a real signal of N samples, split into real and imaginary parts. */
struct RealSpectrum
{
    std::vector<double> re;
    std::vector<double> im;
};

enum class FftDirection
{
    forward, // e^(-j 2 pi k n / N)
    inverse  // e^(+j 2 pi k n / N), no scaling
};

/** In-place iterative radix-2 complex FFT on split arrays, unscaled. Plans (bit reversal and stage
    twiddles) are made once per size and kept for the process, behind their own mutex. Returns
    false and leaves the data untouched unless both arrays have the same power-of-two length. */
bool complexFft (std::vector<double>& re, std::vector<double>& im, FftDirection direction);

/** X[k] = sum x[n] e^(-j 2 pi k n / N) for k = 0 .. N/2, unscaled, computed with an N/2-point
    complex FFT. N must be a power of two of at least 2; otherwise the result is empty. */
RealSpectrum forwardRealFft (const std::vector<double>& x);

/** The N real samples whose forward transform is the given N/2 + 1 bins (scaled by 1/N so that
    it exactly inverts forwardRealFft). Empty when N is not a power of two of at least 2 or fewer
    than N/2 + 1 bins are given. */
std::vector<double> inverseRealFft (const RealSpectrum& bins, int n);
} // namespace vessarin::dsp
