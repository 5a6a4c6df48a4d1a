/*
 * Designs Kaiser-windowed sinc filters for rational resampling from a host rate to the analysis
 * rate, and keeps one per requested rate. kernelForRate builds a kernel on its first request and
 * returns the cached one afterwards. Entries are not removed, so the pointers stay valid until
 * static destruction; the cache keeps ownership.
 */
#include "effects/elkmoor/dsp/ResampleKernel.h"

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>

namespace elkmoor::dsp
{
double besselI0 (double x) noexcept
{
    const double q = x * x / 4.0;
    double sum = 1.0;
    double term = 1.0;
    // Sums q^n / (n!)^2, deriving each term from the last, until a term is negligible beside the
    // sum.
    for (int n = 1; n <= 200; ++n)
    {
        term *= q / ((double) n * (double) n);
        sum += term;
        if (term < 1e-17 * sum)
            break;
    }
    return sum;
}

namespace
{
constexpr int analysisRate = 44100;

std::unique_ptr<ResampleKernel> buildKernel (int rate)
{
    auto kernel = std::make_unique<ResampleKernel>();
    // At 48000 Hz, g = 300 gives up = 147, down = 160 and 3201 taps.
    const int g = std::gcd (rate, analysisRate);
    kernel->up = analysisRate / g;
    kernel->down = rate / g;
    if (kernel->isIdentity())
        return kernel;

    const int m = std::max (kernel->up, kernel->down);
    kernel->halfLength = 10 * m;
    const int count = 20 * m + 1;
    kernel->taps.resize ((size_t) count);

    // Kaiser window (beta 5) over a sinc whose cut-off is the lower of the two Nyquist limits.
    const double i0Beta = besselI0 (5.0);
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const double t = (double) (i - kernel->halfLength) / (double) m;
        const double s = t == 0.0 ? 1.0 : std::sin (M_PI * t) / (M_PI * t);
        const double v = 2.0 * i / (double) (count - 1) - 1.0;
        // Rounding could push 1 - v * v below zero at the ends; the clamp keeps sqrt from
        // returning NaN.
        const double window = besselI0 (5.0 * std::sqrt (std::max (0.0, 1.0 - v * v))) / i0Beta;
        kernel->taps[(size_t) i] = window * s / (double) m;
        sum += kernel->taps[(size_t) i];
    }
    // Each of the `up` polyphase branches then sums to about 1 (unity gain at DC).
    for (auto& tap : kernel->taps)
        tap = tap / sum * (double) kernel->up;

    // Branch p stores taps p, p + up, and so on contiguously. Lengths can differ by one: 3201 taps
    // over 147 branches gives 22 taps to the first 114 and 21 to the rest.
    for (int p = 0; p < kernel->up; ++p)
    {
        kernel->phaseStart.push_back ((int) kernel->phaseTaps.size());
        for (int i = p; i < count; i += kernel->up)
            kernel->phaseTaps.push_back (kernel->taps[(size_t) i]);
        kernel->phaseLength.push_back ((int) kernel->phaseTaps.size() - kernel->phaseStart.back());
    }
    return kernel;
}
} // namespace

const ResampleKernel* kernelForRate (int hostRate)
{
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<ResampleKernel>> cache;

    // Held during the build too, so a first request can make other callers wait.
    const std::lock_guard<std::mutex> lock (mutex);
    auto& slot = cache[hostRate];
    if (slot == nullptr)
        slot = buildKernel (std::max (1, hostRate));
    return slot.get();
}
} // namespace elkmoor::dsp
