/*
 * Computes power-of-two Fourier transforms. The real transforms pack N samples into an N/2-point
 * complex transform and then split or join the bins with extra twiddles. All of them run through
 * runComplexFft, which takes its tables from planFor; that locks a mutex on each call and
 * allocates the first time a size is seen.
 */
#include "effects/vessarin/dsp/Fft.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace vessarin::dsp
{
namespace
{
constexpr double twoPi = 6.28318530717958647692;

// A power of two has a single set bit: 8 & 7 is 0, while 6 & 5 is 4. A length of 1 passes, 0 does
// not.
bool isPowerOfTwo (size_t n) noexcept
{
    return n > 0 && (n & (n - 1)) == 0;
}

/** Bit reversal and, per stage of length L, cos/sin(-2 pi k / L) for k < L/2. */
struct ComplexPlan
{
    std::vector<uint32_t> bitReverse;
    std::vector<std::vector<double>> stageCos, stageSin;

    explicit ComplexPlan (size_t n)
    {
        int bits = 0;
        while (((size_t) 1 << bits) < n)
            ++bits;

        bitReverse.resize (n);
        for (size_t i = 0; i < n; ++i)
        {
            // Mirrors the low bits of the index: for n = 8, 3 (011) becomes 6 (110).
            uint32_t r = 0;
            for (int b = 0; b < bits; ++b)
                if ((i >> b) & 1)
                    r |= 1u << (bits - 1 - b);
            bitReverse[i] = r;
        }

        for (size_t length = 2; length <= n; length *= 2)
        {
            std::vector<double> c (length / 2), s (length / 2);
            for (size_t k = 0; k < length / 2; ++k)
            {
                c[k] = std::cos (-twoPi * (double) k / (double) length);
                s[k] = std::sin (-twoPi * (double) k / (double) length);
            }
            stageCos.push_back (std::move (c));
            stageSin.push_back (std::move (s));
        }
    }
};

/** cos/sin(2 pi i / N) for i = 0 .. N/2: the twiddles that split and join real transforms. */
struct SplitTwiddles
{
    std::vector<double> c, s;

    // Holds n/2 + 1 entries because forwardRealFft also reads the one at k = n/2.
    explicit SplitTwiddles (size_t n) : c (n / 2 + 1), s (n / 2 + 1)
    {
        for (size_t i = 0; i <= n / 2; ++i)
        {
            c[i] = std::cos (twoPi * (double) i / (double) n);
            s[i] = std::sin (twoPi * (double) i / (double) n);
        }
    }
};

/** A process-wide map of plans by size, made on first use and kept until the process ends. */
template <typename Plan>
std::shared_ptr<const Plan> planFor (size_t n)
{
    static std::mutex mutex;
    static std::map<size_t, std::shared_ptr<const Plan>> plans;

    const std::lock_guard<std::mutex> lock (mutex);
    // A new size gets a null entry here, which the test below fills. The lock is held while the
    // plan is built, so two threads asking for the same size share one plan.
    auto& plan = plans[n];
    if (plan == nullptr)
        plan = std::make_shared<const Plan> (n);
    return plan;
}

// Expects n to be a power of two; the callers check this. A length of 1 has no stages and leaves
// the data as it is.
void runComplexFft (double* re, double* im, size_t n, bool inverse)
{
    const auto plan = planFor<ComplexPlan> (n);

    for (size_t i = 0; i < n; ++i)
    {
        const auto j = plan->bitReverse[i];
        // Swaps each pair once; without this test the second visit would undo the first.
        if (j > i)
        {
            std::swap (re[i], re[j]);
            std::swap (im[i], im[j]);
        }
    }

    // The tables hold the forward twiddles; flipping the sine gives their conjugates for the
    // inverse.
    const double sign = inverse ? -1.0 : 1.0;
    size_t stage = 0;
    for (size_t length = 2; length <= n; length *= 2, ++stage)
    {
        const auto half = length / 2;
        const auto& wc = plan->stageCos[stage];
        const auto& ws = plan->stageSin[stage];
        for (size_t start = 0; start < n; start += length)
        {
            for (size_t k = 0; k < half; ++k)
            {
                const auto a = start + k;
                const auto b = a + half;
                const auto c = wc[k];
                const auto s = sign * ws[k];
                const auto tr = re[b] * c - im[b] * s;
                const auto ti = re[b] * s + im[b] * c;
                // The lower half is written first because it still needs the old value of the
                // upper half.
                re[b] = re[a] - tr;
                im[b] = im[a] - ti;
                re[a] += tr;
                im[a] += ti;
            }
        }
    }
}
} // namespace

bool complexFft (std::vector<double>& re, std::vector<double>& im, FftDirection direction)
{
    if (re.size() != im.size() || ! isPowerOfTwo (re.size()))
        return false;
    runComplexFft (re.data(), im.data(), re.size(), direction == FftDirection::inverse);
    return true;
}

RealSpectrum forwardRealFft (const std::vector<double>& x)
{
    const auto n = x.size();
    if (n < 2 || ! isPowerOfTwo (n))
        return {};

    const auto half = n / 2;
    std::vector<double> zr (half), zi (half);
    for (size_t i = 0; i < half; ++i)
    {
        // Even samples become the real part and odd samples the imaginary part, so one half-length
        // transform carries both.
        zr[i] = x[2 * i];
        zi[i] = x[2 * i + 1];
    }
    runComplexFft (zr.data(), zi.data(), half, false);

    const auto tw = planFor<SplitTwiddles> (n);
    RealSpectrum out { std::vector<double> (half + 1), std::vector<double> (half + 1) };
    for (size_t k = 0; k <= half; ++k)
    {
        // Z repeats every N/2 bins, so k = 0 and k = N/2 both read bin 0. For x = {3, 5}, Z[0] is
        // 3 + 5j and the real parts come out as 8 and -2.
        const auto a = k % half;
        const auto b = (half - k) % half;
        // E = (Z[k] + conj Z[N/2-k]) / 2, O = (Z[k] - conj Z[N/2-k]) / 2, X = E - j w O, w = e^(-j 2 pi k/N)
        const auto er = 0.5 * (zr[a] + zr[b]);
        const auto ei = 0.5 * (zi[a] - zi[b]);
        const auto orr = 0.5 * (zr[a] - zr[b]);
        const auto oi = 0.5 * (zi[a] + zi[b]);
        const auto wr = tw->c[k];
        const auto wi = -tw->s[k];
        const auto pr = wr * orr - wi * oi; // w O
        const auto pi = wr * oi + wi * orr;
        out.re[k] = er + pi;                // E - j (pr + j pi) = E + pi - j pr
        out.im[k] = ei - pr;
    }
    return out;
}

std::vector<double> inverseRealFft (const RealSpectrum& bins, int n)
{
    if (n < 2 || ! isPowerOfTwo ((size_t) n))
        return {};
    const auto half = (size_t) n / 2;
    if (bins.re.size() < half + 1 || bins.im.size() < half + 1)
        return {};

    const auto tw = planFor<SplitTwiddles> ((size_t) n);
    std::vector<double> zr (half), zi (half);
    for (size_t k = 0; k < half; ++k)
    {
        // Needs no wrap: k = 0 pairs the first bin with the last, N/2. The bins 8 and -2 give back
        // 3 + 5j.
        const auto b = half - k;
        // Z = (X[k] + conj X[N/2-k]) / 2 + j w (X[k] - conj X[N/2-k]) / 2, w = e^(+j 2 pi k/N)
        const auto er = 0.5 * (bins.re[k] + bins.re[b]);
        const auto ei = 0.5 * (bins.im[k] - bins.im[b]);
        const auto dr = 0.5 * (bins.re[k] - bins.re[b]);
        const auto di = 0.5 * (bins.im[k] + bins.im[b]);
        const auto wr = tw->c[k];
        const auto wi = tw->s[k];
        const auto pr = wr * dr - wi * di; // w D
        const auto pi = wr * di + wi * dr;
        zr[k] = er - pi;                    // E + j (pr + j pi) = E - pi + j pr
        zi[k] = ei + pr;
    }
    runComplexFft (zr.data(), zi.data(), half, true);

    std::vector<double> x ((size_t) n);
    // The unscaled round trip over N/2 points multiplies by N/2, which this undoes.
    const auto scale = 2.0 / (double) n;
    for (size_t i = 0; i < half; ++i)
    {
        x[2 * i] = zr[i] * scale;
        x[2 * i + 1] = zi[i] * scale;
    }
    return x;
}
} // namespace vessarin::dsp
