/*
 * Computes power-of-two complex transforms out of place by decimation in time. The constructor
 * tables the bit-reversed order and the twiddles of each pass; run then copies the input into out
 * in that order and works on out alone, with butterflies whose half-size doubles from 1 to n / 2.
 * Forward and inverse take the same path and differ in the twiddle table chosen and in the
 * optional final scaling. With SSE2 the first two passes are merged, and the passes from half-size
 * 4 on go either to the 128-bit loop or to widePasses, as the constructor's processor check
 * decided; without it a scalar loop does them all. The transforms only read the object's tables.
 */
#include "StageFft.h"

#include "framework/dsp/CpuFeatures.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
 #include <immintrin.h>
 #define OSTREL_FFT_SSE2 1
#else
 #define OSTREL_FFT_SSE2 0
#endif

#if OSTREL_FFT_SSE2
namespace ostrel::dsp
{
namespace
{
/** Two complex products b w as (br wr - bi wi, br wi + bi wr), lane by lane the scalar operations:
    x - y is x + (-y) exactly. */
inline __m128 complexProduct (__m128 b, __m128 w) noexcept
{
    // With b = (b0, b1), re holds b0r, b0r, b1r, b1r and im holds b0i, b0i, b1i, b1i; swapped
    // holds each twiddle as (wi, wr), so the im product gives bi wi, bi wr.
    const __m128 re = _mm_shuffle_ps (b, b, _MM_SHUFFLE (2, 2, 0, 0));
    const __m128 im = _mm_shuffle_ps (b, b, _MM_SHUFFLE (3, 3, 1, 1));
    const __m128 swapped = _mm_shuffle_ps (w, w, _MM_SHUFFLE (2, 3, 0, 1));
    // _mm_set_epi32 lists the highest lane first, so the sign bits land in lanes 0 and 2, the real
    // parts, where bi wi has to be subtracted.
    const __m128 negateEven = _mm_castsi128_ps (_mm_set_epi32 (0, (int) 0x80000000u, 0, (int) 0x80000000u));
    return _mm_add_ps (_mm_mul_ps (re, w), _mm_xor_ps (_mm_mul_ps (im, swapped), negateEven));
}

inline void butterfly (__m128& a, __m128& b, __m128 w) noexcept
{
    const __m128 t = complexProduct (b, w);
    // b is written first because both results need the old a, and t already holds all that is
    // needed of the old b.
    b = _mm_sub_ps (a, t);
    a = _mm_add_ps (a, t);
}

#if defined(__GNUC__) && defined(__x86_64__) && ! defined(__AVX__)
 #define OSTREL_FFT_AVX 1
/** Four butterflies b w, a + t, a - t at once, lane by lane as complexProduct and butterfly: AVX
    without FMA gives the same bits. */
QM_AVX_KERNEL inline void wideButterfly (__m256& a, __m256& b, __m256 w) noexcept
{
    // 256-bit shuffles work within each 128-bit half, so the selectors and sign pattern of
    // complexProduct serve here simply doubled.
    const __m256 negateEven = _mm256_castsi256_ps (_mm256_set_epi32 (0, (int) 0x80000000u, 0, (int) 0x80000000u,
                                                                     0, (int) 0x80000000u, 0, (int) 0x80000000u));
    const __m256 re = _mm256_shuffle_ps (b, b, _MM_SHUFFLE (2, 2, 0, 0));
    const __m256 im = _mm256_shuffle_ps (b, b, _MM_SHUFFLE (3, 3, 1, 1));
    const __m256 swapped = _mm256_shuffle_ps (w, w, _MM_SHUFFLE (2, 3, 0, 1));
    const __m256 t = _mm256_add_ps (_mm256_mul_ps (re, w), _mm256_xor_ps (_mm256_mul_ps (im, swapped), negateEven));
    b = _mm256_sub_ps (a, t);
    a = _mm256_add_ps (a, t);
}

/** The passes from half-size 4 on, four butterflies per step. Passes go two at a time where they
    can: the four quarters of a block of 4 half meet in registers, the pass of half-size half on
    each pair of neighbouring quarters, then the pass of 2 half across them; every butterfly is
    the one the single passes do, on the same values. */
QM_AVX_KERNEL void widePasses (float* data, int n, const std::complex<float>* twiddles) noexcept
{
    // Half-sizes 1 and 2 must already be done. A register holds four complex values, so steps of
    // four divide every half-size from 4 up without a remainder.
    int half = 4;
    // For n = 32 this loop does half-sizes 4 and 8 together and leaves 16 to the loop below; for n
    // = 64 it does 4 with 8, then 16 with 32, and nothing is left.
    for (; 4 * half <= n; half <<= 2)
    {
        // The passes before half-size half own 1 + 2 + 4 + ... = half - 1 table entries, so that
        // is where its own begin: entry 3 for half 4, entry 7 for half 8.
        const auto* inner = reinterpret_cast<const float*> (twiddles + (half - 1));
        const auto* outer = reinterpret_cast<const float*> (twiddles + (2 * half - 1));
        for (int start = 0; start < n; start += 4 * half)
        {
            float* p0 = data + 2 * start;
            float* p1 = p0 + 2 * half;
            float* p2 = p1 + 2 * half;
            float* p3 = p2 + 2 * half;
            for (int k = 0; k < half; k += 4)
            {
                __m256 a0 = _mm256_loadu_ps (p0 + 2 * k), a1 = _mm256_loadu_ps (p1 + 2 * k);
                __m256 a2 = _mm256_loadu_ps (p2 + 2 * k), a3 = _mm256_loadu_ps (p3 + 2 * k);
                const __m256 w = _mm256_loadu_ps (inner + 2 * k);
                wideButterfly (a0, a1, w);
                wideButterfly (a2, a3, w);
                wideButterfly (a0, a2, _mm256_loadu_ps (outer + 2 * k));
                // In the pass of 2 half, the second quarter holds positions half to 2 half - 1 of
                // the upper operand, hence the twiddles from k + half on.
                wideButterfly (a1, a3, _mm256_loadu_ps (outer + 2 * (k + half)));
                _mm256_storeu_ps (p0 + 2 * k, a0);
                _mm256_storeu_ps (p1 + 2 * k, a1);
                _mm256_storeu_ps (p2 + 2 * k, a2);
                _mm256_storeu_ps (p3 + 2 * k, a3);
            }
        }
    }
    // Runs at most once, with half = n / 2, when the number of passes from half-size 4 on is odd.
    for (; half < n; half <<= 1)
    {
        const auto* tw = reinterpret_cast<const float*> (twiddles + (half - 1));
        for (int start = 0; start < n; start += 2 * half)
        {
            float* pa = data + 2 * start;
            float* pb = pa + 2 * half;
            for (int k = 0; k < half; k += 4)
            {
                __m256 a = _mm256_loadu_ps (pa + 2 * k), b = _mm256_loadu_ps (pb + 2 * k);
                wideButterfly (a, b, _mm256_loadu_ps (tw + 2 * k));
                _mm256_storeu_ps (pa + 2 * k, a);
                _mm256_storeu_ps (pb + 2 * k, b);
            }
        }
    }
}
#else
 #define OSTREL_FFT_AVX 0
#endif
} // namespace
} // namespace ostrel::dsp
#endif

namespace ostrel::dsp
{
// n is declared before reversed in the class, and must stay so, since reversed takes its length
// from it. Order 0 gives n = 1 and empty twiddle tables.
StageFft::StageFft (int order)
    : n (1 << order), reversed ((size_t) n)
{
#if OSTREL_FFT_SSE2 && OSTREL_FFT_AVX
    wide = qmfx::dsp::cpuHasAvx();
#endif
    for (int i = 0; i < n; ++i)
    {
        int r = 0;
        // Bit b of i moves to bit order - 1 - b: for order 3, 1 (001) becomes 4 (100) and 6 (110)
        // becomes 3 (011).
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
            // A pass of half-size half needs every n / (2 half)-th root. For n = 8 the passes take
            // roots 0, then 0 and 2, then 0 to 3: n - 1 = 7 entries in all.
            const auto w = twiddles[(size_t) (k * (n / (2 * half)))];
            forwardTwiddles.push_back (w);
            inverseTwiddles.push_back (std::conj (w));
        }
}

void StageFft::run (const std::complex<float>* in, std::complex<float>* out, bool inverseDirection, bool scaled) const noexcept
{
    const auto* stageTwiddles = inverseDirection ? inverseTwiddles.data() : forwardTwiddles.data();
    auto* data = reinterpret_cast<float*> (out);
#if OSTREL_FFT_SSE2
    // Two butterflies per step, each lane doing the scalar butterfly's operations in its order.
    // The first two passes run together on each group of four: the input is read straight in
    // bit-reversed order (so the reordering costs no pass of its own), the pairs of neighbours
    // meet, then the pairs two apart.
    if (n >= 4)
    {
        // The first pass has a single twiddle, copied to both halves of the register. The double
        // types here only move 64 bits, one complex value, at a time; no arithmetic is done on
        // them as doubles.
        const auto w = _mm_castpd_ps (_mm_load1_pd (reinterpret_cast<const double*> (stageTwiddles)));
        const __m128 w2 = _mm_loadu_ps (reinterpret_cast<const float*> (stageTwiddles + 1));
        const auto* source = reinterpret_cast<const double*> (in);
        for (int start = 0; start < n; start += 4)
        {
            const int* r = reversed.data() + start;
            // For n = 8 the first group has r = 0, 4, 2, 6, so a = (in[0], in[2]) and b = (in[4],
            // in[6]): each lane pair is one butterfly of neighbours in reversed order.
            __m128 a = _mm_castpd_ps (_mm_loadh_pd (_mm_load_sd (source + r[0]), source + r[2]));
            __m128 b = _mm_castpd_ps (_mm_loadh_pd (_mm_load_sd (source + r[1]), source + r[3]));
            butterfly (a, b, w);
            // Regroups the results from (0, 2) and (1, 3) to (0, 1) and (2, 3), the operands of
            // the second pass and also the order in which they are stored. _mm_movehl_ps puts the
            // high half of its second argument lowest, hence b before a.
            __m128 low = _mm_movelh_ps (a, b), high = _mm_movehl_ps (b, a);
            butterfly (low, high, w2);
            float* p = data + 2 * start;
            _mm_storeu_ps (p, low);
            _mm_storeu_ps (p + 4, high);
        }
    }
    else if (n == 2)
    {
        // Bit reversal leaves two elements where they are. Only the low half of each register
        // carries data, so only that half is stored.
        out[0] = in[0];
        out[1] = in[1];
        __m128 a = _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (data)));
        __m128 b = _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (data + 2)));
        butterfly (a, b, _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (stageTwiddles))));
        _mm_store_sd (reinterpret_cast<double*> (data), _mm_castps_pd (a));
        _mm_store_sd (reinterpret_cast<double*> (data + 2), _mm_castps_pd (b));
    }
    else
    {
        out[0] = in[0];
    }
    // The 128-bit loop below runs for half-sizes from 4 up to this bound; lowering it to 4 empties
    // that loop and leaves those passes to widePasses, so no pass is done twice.
    int firstNarrowOnly = n;
 #if OSTREL_FFT_AVX
    if (wide)
        firstNarrowOnly = std::min (n, 4);
 #endif
    for (int half = 4; half < firstNarrowOnly; half <<= 1)
    {
        const auto* tw = reinterpret_cast<const float*> (stageTwiddles + (half - 1));
        for (int start = 0; start < n; start += 2 * half)
        {
            float* pa = data + 2 * start;
            float* pb = pa + 2 * half;
            for (int k = 0; k < half; k += 2)
            {
                __m128 a = _mm_loadu_ps (pa + 2 * k), b = _mm_loadu_ps (pb + 2 * k);
                butterfly (a, b, _mm_loadu_ps (tw + 2 * k));
                _mm_storeu_ps (pa + 2 * k, a);
                _mm_storeu_ps (pb + 2 * k, b);
            }
        }
    }
 #if OSTREL_FFT_AVX
    if (wide && n > 4)
        widePasses (data, n, stageTwiddles);
 #endif
#else
    // Writing to the reversed index gives the same order as reading from it, because bit reversal
    // is its own inverse.
    for (int i = 0; i < n; ++i)
        out[reversed[(size_t) i]] = in[i];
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
#endif

    if (inverseDirection && scaled)
    {
        // n is a power of two, so this factor is exact in float; inverseScale returns the same
        // value to callers of inverseUnscaled.
        const float scale = 1.0f / (float) n;
        for (int i = 0; i < n; ++i)
            out[i] *= scale;
    }
}

void StageFft::multiply (const std::complex<float>* x, const std::complex<float>* y, std::complex<float>* out, int count) noexcept
{
    int i = 0;
#if OSTREL_FFT_SSE2
    const auto* xf = reinterpret_cast<const float*> (x);
    const auto* yf = reinterpret_cast<const float*> (y);
    auto* of = reinterpret_cast<float*> (out);
    // Both operands are loaded before the store, so out may be x or y itself, though not a shifted
    // overlap of them. With count 5 this loop does elements 0 to 3 and the scalar loop does the
    // last.
    for (; i + 2 <= count; i += 2)
        _mm_storeu_ps (of + 2 * i, complexProduct (_mm_loadu_ps (xf + 2 * i), _mm_loadu_ps (yf + 2 * i)));
#endif
    for (; i < count; ++i)
        out[i] = { x[i].real() * y[i].real() - x[i].imag() * y[i].imag(), x[i].real() * y[i].imag() + x[i].imag() * y[i].real() };
}
} // namespace ostrel::dsp
