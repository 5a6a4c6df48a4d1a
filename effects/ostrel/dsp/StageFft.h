#pragma once

#include <complex>
#include <vector>

namespace ostrel::dsp
{
/** Complex radix-2 FFT of a fixed power-of-two size for the stage's filter bank: bit reversal and
    twiddles are tabled at construction, transforms allocate and lock nothing (the library's
    portable transform is several times slower at the sizes used here). The inverse is scaled by
    1/N, as the library's. */
class StageFft
{
public:
    explicit StageFft (int order);

    // Each transform reads in and writes out, which must not overlap.
    void forward (const std::complex<float>* in, std::complex<float>* out) const noexcept { run (in, out, false, false); }
    void inverse (const std::complex<float>* in, std::complex<float>* out) const noexcept { run (in, out, true, true); }
    /** The inverse without its 1/N: the caller scales (by the same float multiply) only the
        values it keeps. */
    void inverseUnscaled (const std::complex<float>* in, std::complex<float>* out) const noexcept { run (in, out, true, false); }
    float inverseScale() const noexcept { return 1.0f / (float) n; }
    int size() const noexcept { return n; }

    /** out = x y, element by element, with the arithmetic of the transform's butterflies
        (re = xr yr - xi yi, im = xr yi + xi yr). */
    static void multiply (const std::complex<float>* x, const std::complex<float>* y, std::complex<float>* out, int count) noexcept;

private:
    void run (const std::complex<float>* in, std::complex<float>* out, bool inverseDirection, bool scaled) const noexcept;

    int n;
    bool wide = false; // the processor runs AVX: the longer passes take four butterflies a step
    std::vector<int> reversed;
    // Per pass of half-size h, the h twiddles it uses, in order (e^(-j 2 pi k / (2h)), k < h), so
    // every pass reads them contiguously; the inverse's table holds their conjugates.
    std::vector<std::complex<float>> forwardTwiddles, inverseTwiddles;
};
} // namespace ostrel::dsp
