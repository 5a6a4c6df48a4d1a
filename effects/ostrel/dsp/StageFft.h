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

    void forward (const std::complex<float>* in, std::complex<float>* out) const noexcept { run (in, out, false); }
    void inverse (const std::complex<float>* in, std::complex<float>* out) const noexcept { run (in, out, true); }
    int size() const noexcept { return n; }

private:
    void run (const std::complex<float>* in, std::complex<float>* out, bool inverseDirection) const noexcept;

    int n;
    std::vector<int> reversed;
    std::vector<std::complex<float>> twiddles; // e^(-j 2 pi k / n), k < n / 2
};
} // namespace ostrel::dsp
