#pragma once

#include "framework/dsp/CpuFeatures.h"

#include <cmath>
#include <complex>
#include <type_traits>
#include <utility>
#include <vector>

namespace qmfx::dsp
{
/** k with its low `bits` bits in reverse order: the position of sample k in a radix-2 transform's
    reordered input. */
inline int reverseBits (int k, int bits) noexcept
{
    int r = 0;
    for (int b = 0; b < bits; ++b)
        if ((k >> b) & 1)
            r |= 1 << (bits - 1 - b);
    return r;
}

/** In-place radix-2 decimation-in-time transform of a power-of-two size over `std::complex<T>`,
    unscaled in both directions (callers divide after an inverse). Tables are filled by prepare,
    in T; transform never allocates or locks, so it may run on the audio thread. */
template <typename T>
class Fft
{
public:
    /** Sizes the twiddle and bit-reversal tables for n, a power of two of at least 2. */
    void prepare (int n)
    {
        size = n;
        int bits = 0;
        while ((1 << bits) < n)
            ++bits;

        twiddles.resize ((size_t) (n / 2));
        for (int j = 0; j < n / 2; ++j)
        {
            const T angle = (T) -2.0 * (T) M_PI * (T) j / (T) n;
            twiddles[(size_t) j] = { std::cos (angle), std::sin (angle) };
        }

        bitReverse.resize ((size_t) n);
        for (int k = 0; k < n; ++k)
            bitReverse[(size_t) k] = reverseBits (k, bits);

        if constexpr (std::is_same_v<T, double>)
            wideButterflies = cpuHasAvx2();
    }

    /** data holds `size` values in natural order; the inverse uses conjugated twiddles and is not
        scaled. */
    void transform (std::complex<T>* data, bool inverse) const noexcept
    {
        for (int i = 0; i < size; ++i)
            if (i < bitReverse[(size_t) i])
                std::swap (data[i], data[bitReverse[(size_t) i]]);
        transformReordered (data, inverse);
    }

    /** The butterflies alone, for data already in bit-reversed order (a caller that reorders
        while it fills). */
    void transformReordered (std::complex<T>* data, bool inverse) const noexcept
    {
        const int n = size;
        // std::complex<T> is two Ts; plain arithmetic avoids the library's NaN-checking
        // multiplication. The first stage needs no twiddles.
        auto* d = reinterpret_cast<T*> (data);
        for (int p = 0; p < 2 * n; p += 4)
        {
            const T ar = d[p], ai = d[p + 1], br = d[p + 2], bi = d[p + 3];
            d[p] = ar + br;
            d[p + 1] = ai + bi;
            d[p + 2] = ar - br;
            d[p + 3] = ai - bi;
        }
        transformAfterFirstStage (data, inverse);
    }

    /** The stages after the first, for data in bit-reversed order whose pairs (2m, 2m + 1) a
        caller has already replaced by their sum and difference while filling. */
    void transformAfterFirstStage (std::complex<T>* data, bool inverse) const noexcept
    {
        const int n = size;
        auto* d = reinterpret_cast<T*> (data);

       #if QM_HAS_AVX2_KERNELS
        if constexpr (std::is_same_v<T, double>)
            if (wideButterflies)
            {
                butterfliesAvx2 (d, n, reinterpret_cast<const double*> (twiddles.data()), inverse);
                return;
            }
       #endif
        const T sign = inverse ? (T) -1 : (T) 1;
        const auto* tw = reinterpret_cast<const T*> (twiddles.data());
        for (int span = 4; span <= n; span <<= 1)
        {
            const int half = span / 2;
            const int stride = n / span;
            for (int p = 0; p < n; p += span)
            {
                T* lo = d + 2 * p;
                T* hi = d + 2 * (p + half);
                for (int i = 0; i < half; ++i)
                {
                    const T wr = tw[2 * i * stride], wi = sign * tw[2 * i * stride + 1];
                    const T br = hi[2 * i], bi = hi[2 * i + 1];
                    const T tr = wr * br - wi * bi, ti = wr * bi + wi * br;
                    hi[2 * i] = lo[2 * i] - tr;
                    hi[2 * i + 1] = lo[2 * i + 1] - ti;
                    lo[2 * i] += tr;
                    lo[2 * i + 1] += ti;
                }
            }
        }
    }

    int size = 0;
    std::vector<std::complex<T>> twiddles; // entry j: e^(-2 pi i j / n), j < n/2
    std::vector<int> bitReverse;           // entry k: k with its log2(n) low bits reversed
    bool wideButterflies = false;          // double transforms on a processor with AVX2

private:
   #if QM_HAS_AVX2_KERNELS
    struct TwiddlePair
    {
        __m256d re, im; // each twiddle's cosine or sine twice
    };

    /** Twiddles j and j + stride of the table, the sines' signs flipped by `sign`. */
    QM_AVX2_KERNEL __attribute__ ((always_inline)) static TwiddlePair twiddlesAt (const double* tw, int j, int stride, __m256d sign) noexcept
    {
        const __m256d w = stride == 1 ? _mm256_loadu_pd (tw + 2 * j) : _mm256_loadu2_m128d (tw + 2 * (j + stride), tw + 2 * j);
        return { _mm256_movedup_pd (w), _mm256_xor_pd (_mm256_permute_pd (w, 0xF), sign) };
    }

    /** w * b for two complex values: (wr br - wi bi, wr bi + wi br). */
    QM_AVX2_KERNEL __attribute__ ((always_inline)) static __m256d times (const TwiddlePair& w, __m256d b) noexcept
    {
        return _mm256_addsub_pd (_mm256_mul_pd (w.re, b), _mm256_mul_pd (w.im, _mm256_permute_pd (b, 0x5)));
    }

    /** The stages from span 4 up, two butterflies per 256-bit vector and two stages per pass over
        the data (each group of four values goes through both before it is stored): the same
        products, sums and differences as the plain loop, each rounded once, so the bits match it.
        The inverse's twiddle sines are negated exactly, as the plain loop's multiplication by -1
        does. */
    QM_AVX2_KERNEL static void butterfliesAvx2 (double* d, int n, const double* tw, bool inverse) noexcept
    {
        const __m256d sign = _mm256_set1_pd (inverse ? -0.0 : 0.0);

        int span = 4;
        for (; 2 * span <= n; span <<= 2)
        {
            const int half = span / 2;
            const int stride = n / span, stride2 = stride / 2;
            for (int p = 0; p < n; p += 2 * span)
            {
                double* d0 = d + 2 * p;
                double* d1 = d0 + 2 * half;
                double* d2 = d0 + 2 * span;
                double* d3 = d2 + 2 * half;
                for (int i = 0; i < half; i += 2)
                {
                    const __m256d a0 = _mm256_loadu_pd (d0 + 2 * i), a1 = _mm256_loadu_pd (d1 + 2 * i);
                    const __m256d a2 = _mm256_loadu_pd (d2 + 2 * i), a3 = _mm256_loadu_pd (d3 + 2 * i);
                    const auto w = twiddlesAt (tw, i * stride, stride, sign);
                    const __m256d t = times (w, a1), u = times (w, a3);
                    const __m256d b0 = _mm256_add_pd (a0, t), b1 = _mm256_sub_pd (a0, t);
                    const __m256d b2 = _mm256_add_pd (a2, u), b3 = _mm256_sub_pd (a2, u);
                    const __m256d v = times (twiddlesAt (tw, i * stride2, stride2, sign), b2);
                    const __m256d x = times (twiddlesAt (tw, (half + i) * stride2, stride2, sign), b3);
                    _mm256_storeu_pd (d0 + 2 * i, _mm256_add_pd (b0, v));
                    _mm256_storeu_pd (d2 + 2 * i, _mm256_sub_pd (b0, v));
                    _mm256_storeu_pd (d1 + 2 * i, _mm256_add_pd (b1, x));
                    _mm256_storeu_pd (d3 + 2 * i, _mm256_sub_pd (b1, x));
                }
            }
        }
        if (span <= n) // one stage left
        {
            const int half = span / 2;
            const int stride = n / span;
            for (int p = 0; p < n; p += span)
            {
                double* lo = d + 2 * p;
                double* hi = lo + 2 * half;
                for (int i = 0; i < half; i += 2)
                {
                    const __m256d a = _mm256_loadu_pd (lo + 2 * i);
                    const __m256d t = times (twiddlesAt (tw, i * stride, stride, sign), _mm256_loadu_pd (hi + 2 * i));
                    _mm256_storeu_pd (hi + 2 * i, _mm256_sub_pd (a, t));
                    _mm256_storeu_pd (lo + 2 * i, _mm256_add_pd (a, t));
                }
            }
        }
    }
   #endif
};
} // namespace qmfx::dsp
