#pragma once

#include <complex>
#include <vector>

namespace elkmoor::dsp
{
/** In-place radix-2 decimation-in-time transform of a power-of-two size, unscaled in both
    directions (callers divide after an inverse). Tables are filled by prepare; transform runs on
    the audio thread and never allocates or locks. */
class Fft
{
public:
    /** Sizes the twiddle and bit-reversal tables for n, a power of two of at least 2. */
    void prepare (int n);

    /** data holds `size` values; the inverse uses conjugated twiddles and is not scaled. */
    void transform (std::complex<double>* data, bool inverse) const noexcept;

    int size = 0;
    std::vector<std::complex<double>> twiddles; // entry j: e^(-2 pi i j / n), j < n/2
    std::vector<int> bitReverse;                // entry k: k with its log2(n) low bits reversed
};
} // namespace elkmoor::dsp
