/*
 * Computes an in-place radix-2 FFT on complex doubles, for a power-of-two length of at least 2.
 * prepare builds the twiddle and bit-reversal tables that transform only reads, so it must run
 * first, and again whenever the length changes. transform reorders the input, then merges it in
 * stages of doubling span. The inverse is unscaled: forward then inverse returns the data times n.
 */
#include "effects/elkmoor/dsp/Fft.h"

#include <cmath>
#include <utility>

namespace elkmoor::dsp
{
void Fft::prepare (int n)
{
    size = n;
    int bits = 0;
    while ((1 << bits) < n)
        ++bits;

    twiddles.resize ((size_t) (n / 2));
    for (int j = 0; j < n / 2; ++j)
    {
        const double angle = -2.0 * M_PI * (double) j / (double) n;
        twiddles[(size_t) j] = { std::cos (angle), std::sin (angle) };
    }

    bitReverse.resize ((size_t) n);
    for (int k = 0; k < n; ++k)
    {
        // Mirrors the low bits of k: for n = 8, 3 (011) becomes 6 (110).
        int r = 0;
        for (int b = 0; b < bits; ++b)
            if ((k >> b) & 1)
                r |= 1 << (bits - 1 - b);
        bitReverse[(size_t) k] = r;
    }
}

void Fft::transform (std::complex<double>* data, bool inverse) const noexcept
{
    const int n = size;
    // The comparison swaps each pair once; a second swap would undo the first.
    for (int i = 0; i < n; ++i)
        if (i < bitReverse[(size_t) i])
            std::swap (data[i], data[bitReverse[(size_t) i]]);

    // std::complex<double> is two doubles; plain arithmetic avoids the library's NaN-checking
    // multiplication. The first stage needs no twiddles.
    auto* d = reinterpret_cast<double*> (data);
    for (int p = 0; p < 2 * n; p += 4)
    {
        const double ar = d[p], ai = d[p + 1], br = d[p + 2], bi = d[p + 3];
        d[p] = ar + br;
        d[p + 1] = ai + bi;
        d[p + 2] = ar - br;
        d[p + 3] = ai - bi;
    }

    const double sign = inverse ? -1.0 : 1.0;
    const auto* tw = reinterpret_cast<const double*> (twiddles.data());
    for (int span = 4; span <= n; span <<= 1)
    {
        const int half = span / 2;
        // Shorter spans step through the full-length table: n = 8, span = 4 gives stride 2,
        // entries 0 and 2.
        const int stride = n / span;
        for (int p = 0; p < n; p += span)
        {
            double* lo = d + 2 * p;
            double* hi = d + 2 * (p + half);
            for (int i = 0; i < half; ++i)
            {
                const double wr = tw[2 * i * stride], wi = sign * tw[2 * i * stride + 1];
                const double br = hi[2 * i], bi = hi[2 * i + 1];
                const double tr = wr * br - wi * bi, ti = wr * bi + wi * br;
                hi[2 * i] = lo[2 * i] - tr;
                hi[2 * i + 1] = lo[2 * i + 1] - ti;
                lo[2 * i] += tr;
                lo[2 * i + 1] += ti;
            }
        }
    }
}
} // namespace elkmoor::dsp
