#pragma once

#include "framework/dsp/CpuFeatures.h"
#include "framework/dsp/FastMath.h"

#include <cstring>

// Four-lane forms of quickLog, quickExp and fastCosTwoPi for AVX2 kernels: the operations,
// constants and order of the one-value forms (no fused multiply-add), so each lane gives the same
// bits. Include only from a .cpp whose kernels are marked QM_AVX2_KERNEL and chosen by cpuHasAvx2().
#if QM_HAS_AVX2_KERNELS
namespace qmfx::dsp::avx2
{
QM_AVX2_KERNEL inline __m256d c (double v) noexcept { return _mm256_set1_pd (v); }
QM_AVX2_KERNEL inline __m256d mul (__m256d a, __m256d b) noexcept { return _mm256_mul_pd (a, b); }
QM_AVX2_KERNEL inline __m256d add (__m256d a, __m256d b) noexcept { return _mm256_add_pd (a, b); }
QM_AVX2_KERNEL inline __m256d sub (__m256d a, __m256d b) noexcept { return _mm256_sub_pd (a, b); }

/** Four entries of a table of 64-bit values by the indices in slot's lanes: the indices through
    memory and four plain loads, which this unit turns around faster than a gather. */
template <typename T>
QM_AVX2_KERNEL inline __m256i lookUp (const T* table, __m256i slot) noexcept
{
    static_assert (sizeof (T) == 8);
    alignas (32) long long at[4];
    _mm256_store_si256 (reinterpret_cast<__m256i*> (at), slot);
    long long v[4];
    for (int lane = 0; lane < 4; ++lane)
        std::memcpy (v + lane, table + at[lane], 8);
    return _mm256_set_epi64x (v[3], v[2], v[1], v[0]);
}

/** True where every lane lies in [low, high] (false for NaN). */
QM_AVX2_KERNEL inline bool allWithin (__m256d x, double low, double high) noexcept
{
    const __m256d inside = _mm256_and_pd (_mm256_cmp_pd (x, c (low), _CMP_GE_OQ), _mm256_cmp_pd (x, c (high), _CMP_LE_OQ));
    return _mm256_movemask_pd (inside) == 0xF;
}

/** quickLog of four positive normal numbers. */
QM_AVX2_KERNEL inline __m256d quickLog (__m256d x) noexcept
{
    using namespace fastmath;
    // x = 2^k z, z in [0.6875, 1.375), and z's interval.
    const __m256i b = _mm256_castpd_si256 (x);
    const __m256i t = _mm256_sub_epi64 (b, _mm256_set1_epi64x ((long long) quickLogOffset));
    const __m256i slot = _mm256_and_si256 (_mm256_srli_epi64 (t, 52 - quickLogBits), _mm256_set1_epi64x ((1 << quickLogBits) - 1));
    const __m256d top = sub (_mm256_castsi256_pd (_mm256_or_si256 (_mm256_srli_epi64 (t, 52), _mm256_set1_epi64x (0x4330000000000000ll))),
                             c (4503599627370496.0)); // t's top 12 bits, unsigned
    const __m256d k = _mm256_blendv_pd (top, sub (top, c (4096.0)), _mm256_cmp_pd (top, c (2048.0), _CMP_GE_OQ));
    const __m256d z = _mm256_castsi256_pd (_mm256_sub_epi64 (b, _mm256_and_si256 (t, _mm256_set1_epi64x ((long long) (0xFFFull << 52)))));
    const __m256d r = sub (mul (z, _mm256_castsi256_pd (lookUp (quickLogTable.inverseCentre, slot))), c (1.0));
    const __m256d r2 = mul (r, r);
    const __m256d series = add (r, mul (r2, add (add (c (-0.5), mul (r, c (1.0 / 3.0))), mul (r2, add (c (-0.25), mul (r, c (0.2)))))));
    return add (add (mul (k, c (ln2)), _mm256_castsi256_pd (lookUp (quickLogTable.logCentre, slot))), series);
}

/** roughLog of four positive normal numbers: no table and no gather, one divide. */
QM_AVX2_KERNEL inline __m256d roughLog (__m256d x) noexcept
{
    using namespace fastmath;
    // x = 2^e m, m in [sqrt(1/2), sqrt(2)).
    const __m256i b = _mm256_castpd_si256 (x);
    const __m256d top = _mm256_castsi256_pd (_mm256_or_si256 (_mm256_srli_epi64 (b, 52), _mm256_set1_epi64x (0x4330000000000000ll)));
    __m256d e = sub (sub (top, c (4503599627370496.0)), c (1023.0));
    __m256d m = _mm256_castsi256_pd (_mm256_or_si256 (_mm256_and_si256 (b, _mm256_set1_epi64x (0x000FFFFFFFFFFFFFll)),
                                                      _mm256_set1_epi64x (0x3FF0000000000000ll)));
    const __m256d high = _mm256_cmp_pd (m, c (sqrt2), _CMP_GT_OQ);
    m = _mm256_blendv_pd (m, mul (m, c (0.5)), high);
    e = _mm256_blendv_pd (e, add (e, c (1.0)), high);
    const __m256d f = sub (m, c (1.0));
    const __m256d s = _mm256_div_pd (f, add (c (2.0), f));
    const __m256d z = mul (s, s);
    const __m256d p = add (c (1.0), mul (z, add (c (1.0 / 3.0), mul (z, add (c (1.0 / 5.0), mul (z, add (c (1.0 / 7.0), mul (z, c (1.0 / 9.0)))))))));
    return add (mul (e, c (ln2)), mul (mul (c (2.0), s), p));
}

/** quickExp of four numbers in [quickExpLow, quickExpHigh]. */
QM_AVX2_KERNEL inline __m256d quickExp (__m256d x) noexcept
{
    using namespace fastmath;
    const __m256d shifted = add (mul (x, c (quickExpScale)), c (roundMagic));
    const __m256d k = sub (shifted, c (roundMagic));
    // The low bits of shifted hold m = round (32 x / ln 2); 2^(m / 32) is the table's entry for
    // m's low five bits with the rest of m (a multiple of 32) moved into the exponent.
    const __m256i m = _mm256_castpd_si256 (shifted);
    const __m256i slot = _mm256_and_si256 (m, _mm256_set1_epi64x ((1 << quickExpBits) - 1));
    const __m256i exponent = _mm256_slli_epi64 (_mm256_sub_epi64 (m, slot), 52 - quickExpBits);
    const __m256i entry = lookUp (quickExpTable.bits, slot);
    const __m256d scale = _mm256_castsi256_pd (_mm256_add_epi64 (entry, exponent));
    const __m256d r = sub (x, mul (k, c (quickExpStep)));
    const __m256d r2 = mul (r, r);
    const __m256d series = add (add (c (1.0), r), mul (r2, add (add (c (0.5), mul (r, c (1.0 / 6.0))), mul (r2, add (c (1.0 / 24.0), mul (r, c (1.0 / 120.0)))))));
    return mul (series, scale);
}

/** fastCosTwoPi of four numbers. */
QM_AVX2_KERNEL inline __m256d cosTwoPi (__m256d u) noexcept
{
    const __m256d shift = c (6755399441055744.0);
    __m256d v = _mm256_andnot_pd (c (-0.0), sub (u, sub (add (u, shift), shift)));
    const __m256d upper = _mm256_cmp_pd (v, c (0.25), _CMP_GT_OQ);
    v = _mm256_blendv_pd (v, sub (c (0.5), v), upper);
    const __m256d sign = _mm256_blendv_pd (c (1.0), c (-1.0), upper);
    const __m256d xr = mul (c (6.283185307179586), v);
    const __m256d z = mul (xr, xr);
    const __m256d z2 = mul (z, z), z4 = mul (z2, z2), z8 = mul (z4, z4);
    const __m256d a0 = sub (c (1.0), mul (c (0.5), z)), a1 = sub (c (1.0 / 24.0), mul (z, c (1.0 / 720.0)));
    const __m256d a2 = sub (c (1.0 / 40320.0), mul (z, c (1.0 / 3628800.0)));
    const __m256d a3 = sub (c (1.0 / 479001600.0), mul (z, c (1.0 / 87178291200.0)));
    const __m256d a4 = sub (c (1.0 / 20922789888000.0), mul (z, c (1.0 / 6402373705728000.0)));
    const __m256d a5 = c (1.0 / 2432902008176640000.0);
    return mul (sign, add (add (add (a0, mul (z2, a1)), mul (z4, add (a2, mul (z2, a3)))), mul (z8, add (a4, mul (z2, a5)))));
}
} // namespace qmfx::dsp::avx2
#endif
