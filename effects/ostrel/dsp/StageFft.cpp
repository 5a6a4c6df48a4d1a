#include "StageFft.h"

#include <cmath>

namespace ostrel::dsp
{
StageFft::StageFft (int order)
    : n (1 << order), reversed ((size_t) n), twiddles ((size_t) (n / 2))
{
    for (int i = 0; i < n; ++i)
    {
        int r = 0;
        for (int b = 0; b < order; ++b)
            r |= ((i >> b) & 1) << (order - 1 - b);
        reversed[(size_t) i] = r;
    }
    for (int k = 0; k < n / 2; ++k)
    {
        const double a = -2.0 * 3.14159265358979323846 * k / n;
        twiddles[(size_t) k] = { (float) std::cos (a), (float) std::sin (a) };
    }
}

void StageFft::run (const std::complex<float>* in, std::complex<float>* out, bool inverseDirection) const noexcept
{
    for (int i = 0; i < n; ++i)
        out[reversed[(size_t) i]] = in[i];

    for (int half = 1; half < n; half <<= 1)
    {
        const int stride = n / (2 * half);
        for (int start = 0; start < n; start += 2 * half)
            for (int k = 0; k < half; ++k)
            {
                auto w = twiddles[(size_t) (k * stride)];
                if (inverseDirection)
                    w = std::conj (w);
                auto& a = out[start + k];
                auto& b = out[start + k + half];
                // Plain complex arithmetic: std::complex's operator* checks for NaN cases.
                const std::complex<float> t (b.real() * w.real() - b.imag() * w.imag(),
                                             b.real() * w.imag() + b.imag() * w.real());
                b = a - t;
                a += t;
            }
    }

    if (inverseDirection)
    {
        const float scale = 1.0f / (float) n;
        for (int i = 0; i < n; ++i)
            out[i] *= scale;
    }
}
} // namespace ostrel::dsp
