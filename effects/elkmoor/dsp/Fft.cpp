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
    for (int i = 0; i < n; ++i)
        if (i < bitReverse[(size_t) i])
            std::swap (data[i], data[bitReverse[(size_t) i]]);

    for (int span = 2; span <= n; span <<= 1)
    {
        const int half = span / 2;
        const int stride = n / span;
        for (int p = 0; p < n; p += span)
        {
            for (int i = 0; i < half; ++i)
            {
                auto tw = twiddles[(size_t) (i * stride)];
                if (inverse)
                    tw = std::conj (tw);
                // Written out: std::complex multiplication goes through a NaN-checking library call.
                const auto& b = data[p + half + i];
                const std::complex<double> t { tw.real() * b.real() - tw.imag() * b.imag(),
                                               tw.real() * b.imag() + tw.imag() * b.real() };
                data[p + half + i] = data[p + i] - t;
                data[p + i] += t;
            }
        }
    }
}
} // namespace elkmoor::dsp
