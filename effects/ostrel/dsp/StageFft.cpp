#include "StageFft.h"

#include <cmath>

namespace ostrel::dsp
{
StageFft::StageFft (int order)
    : n (1 << order), reversed ((size_t) n)
{
    for (int i = 0; i < n; ++i)
    {
        int r = 0;
        for (int b = 0; b < order; ++b)
            r |= ((i >> b) & 1) << (order - 1 - b);
        reversed[(size_t) i] = r;
    }
    std::vector<std::complex<float>> twiddles ((size_t) (n / 2)); // e^(-j 2 pi k / n), k < n / 2
    for (int k = 0; k < n / 2; ++k)
    {
        const double a = -2.0 * 3.14159265358979323846 * k / n;
        twiddles[(size_t) k] = { (float) std::cos (a), (float) std::sin (a) };
    }
    for (int half = 1; half < n; half <<= 1)
        for (int k = 0; k < half; ++k)
        {
            const auto w = twiddles[(size_t) (k * (n / (2 * half)))];
            forwardTwiddles.push_back (w);
            inverseTwiddles.push_back (std::conj (w));
        }
}

void StageFft::run (const std::complex<float>* in, std::complex<float>* out, bool inverseDirection) const noexcept
{
    for (int i = 0; i < n; ++i)
        out[reversed[(size_t) i]] = in[i];

    const auto* stageTwiddles = inverseDirection ? inverseTwiddles.data() : forwardTwiddles.data();
    auto* data = reinterpret_cast<float*> (out);
    for (int half = 1; half < n; half <<= 1)
    {
        const auto* tw = reinterpret_cast<const float*> (stageTwiddles + (half - 1));
        for (int start = 0; start < n; start += 2 * half)
        {
            float* a = data + 2 * start;
            float* b = a + 2 * half;
            for (int k = 0; k < half; ++k)
            {
                const float wr = tw[2 * k], wi = tw[2 * k + 1];
                const float br = b[2 * k], bi = b[2 * k + 1];
                const float tr = br * wr - bi * wi;
                const float ti = br * wi + bi * wr;
                const float ar = a[2 * k], ai = a[2 * k + 1];
                b[2 * k] = ar - tr;
                b[2 * k + 1] = ai - ti;
                a[2 * k] = ar + tr;
                a[2 * k + 1] = ai + ti;
            }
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
