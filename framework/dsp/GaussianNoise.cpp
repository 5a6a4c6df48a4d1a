#include "framework/dsp/GaussianNoise.h"

#include "framework/dsp/CpuFeatures.h"

namespace qmfx::dsp
{
namespace
{
// Uniforms in [1e-300, 1) and [0, 1) to draws, two lanes at a time (the scalar formula per lane).
void drawsOfUniforms (const double* u1, const double* u2, double* out, int values) noexcept
{
    for (int i = 0; i < values; i += 2)
        storePair (out + i, GaussianNoise::fromUniforms (loadPair (u1 + i), loadPair (u2 + i)));
}

#if QM_HAS_AVX2_KERNELS
QM_AVX2_KERNEL inline __m256d c (double v) noexcept { return _mm256_set1_pd (v); }
QM_AVX2_KERNEL inline __m256d mul (__m256d a, __m256d b) noexcept { return _mm256_mul_pd (a, b); }
QM_AVX2_KERNEL inline __m256d add (__m256d a, __m256d b) noexcept { return _mm256_add_pd (a, b); }
QM_AVX2_KERNEL inline __m256d sub (__m256d a, __m256d b) noexcept { return _mm256_sub_pd (a, b); }

// The same draws four lanes at a time: quickLog, the square root and fastCosTwoPi written out
// with the operations, constants and order the two-lane path uses (no fused multiply-add), so each
// lane gives the same bits. The uniforms are normal numbers below 1, inside quickLog's table range.
QM_AVX2_KERNEL void drawsOfUniformsAvx2 (const double* u1, const double* u2, double* out, int values) noexcept
{
    using namespace fastmath;
    int i = 0;
    for (; i + 4 <= values; i += 4)
    {
        // max (u1, 1e-300) as std::max picks it.
        auto x = _mm256_loadu_pd (u1 + i);
        x = _mm256_blendv_pd (x, c (1e-300), _mm256_cmp_pd (x, c (1e-300), _CMP_LT_OQ));

        // quickLog: x = 2^k z, z in [0.6875, 1.375), and z's interval.
        const __m256i b = _mm256_castpd_si256 (x);
        const __m256i t = _mm256_sub_epi64 (b, _mm256_set1_epi64x ((long long) quickLogOffset));
        const __m256i slot = _mm256_and_si256 (_mm256_srli_epi64 (t, 52 - quickLogBits), _mm256_set1_epi64x ((1 << quickLogBits) - 1));
        const __m256d top = sub (_mm256_castsi256_pd (_mm256_or_si256 (_mm256_srli_epi64 (t, 52), _mm256_set1_epi64x (0x4330000000000000ll))),
                                 c (4503599627370496.0)); // t's top 12 bits, unsigned
        const __m256d k = _mm256_blendv_pd (top, sub (top, c (4096.0)), _mm256_cmp_pd (top, c (2048.0), _CMP_GE_OQ));
        const __m256d z = _mm256_castsi256_pd (_mm256_sub_epi64 (b, _mm256_and_si256 (t, _mm256_set1_epi64x ((long long) (0xFFFull << 52)))));
        const __m256d r = sub (mul (z, _mm256_i64gather_pd (quickLogTable.inverseCentre, slot, 8)), c (1.0));
        const __m256d r2 = mul (r, r);
        const __m256d series = add (r, mul (r2, add (add (c (-0.5), mul (r, c (1.0 / 3.0))), mul (r2, add (c (-0.25), mul (r, c (0.2)))))));
        const __m256d logOfX = add (add (mul (k, c (ln2)), _mm256_i64gather_pd (quickLogTable.logCentre, slot, 8)), series);
        const __m256d radius = _mm256_sqrt_pd (mul (c (-2.0), logOfX));

        // cos (2 pi u2) as fastmath::cosTwoPi.
        const __m256d u = _mm256_loadu_pd (u2 + i);
        const __m256d shift = c (6755399441055744.0);
        __m256d v = _mm256_andnot_pd (c (-0.0), sub (u, sub (add (u, shift), shift)));
        const __m256d upper = _mm256_cmp_pd (v, c (0.25), _CMP_GT_OQ);
        v = _mm256_blendv_pd (v, sub (c (0.5), v), upper);
        const __m256d sign = _mm256_blendv_pd (c (1.0), c (-1.0), upper);
        const __m256d xr = mul (c (6.283185307179586), v);
        const __m256d zz = mul (xr, xr);
        const __m256d z2 = mul (zz, zz), z4 = mul (z2, z2), z8 = mul (z4, z4);
        const __m256d a0 = sub (c (1.0), mul (c (0.5), zz)), a1 = sub (c (1.0 / 24.0), mul (zz, c (1.0 / 720.0)));
        const __m256d a2 = sub (c (1.0 / 40320.0), mul (zz, c (1.0 / 3628800.0)));
        const __m256d a3 = sub (c (1.0 / 479001600.0), mul (zz, c (1.0 / 87178291200.0)));
        const __m256d a4 = sub (c (1.0 / 20922789888000.0), mul (zz, c (1.0 / 6402373705728000.0)));
        const __m256d a5 = c (1.0 / 2432902008176640000.0);
        const __m256d p = add (add (add (a0, mul (z2, a1)), mul (z4, add (a2, mul (z2, a3)))), mul (z8, add (a4, mul (z2, a5))));
        _mm256_storeu_pd (out + i, mul (radius, mul (sign, p)));
    }
    drawsOfUniforms (u1 + i, u2 + i, out + i, values - i);
}
#endif
} // namespace

GaussianNoisePair::GaussianNoisePair() noexcept : wideKernel (cpuHasAvx2()) {}

void GaussianNoisePair::useWideKernel (bool wide) noexcept { wideKernel = wide && cpuHasAvx2(); }

void GaussianNoisePair::draw (double* out, int count) noexcept
{
    count = std::clamp (count, 0, maxDraws);
    alignas (32) double u1[2 * maxDraws], u2[2 * maxDraws];
    auto a = state[0], b = state[1];
    for (int i = 0; i < count; ++i)
    {
        u1[2 * i] = GaussianNoise::uniform (a);
        u1[2 * i + 1] = GaussianNoise::uniform (b);
        u2[2 * i] = GaussianNoise::uniform (a);
        u2[2 * i + 1] = GaussianNoise::uniform (b);
    }
    state[0] = a;
    state[1] = b;
#if QM_HAS_AVX2_KERNELS
    if (wideKernel)
    {
        drawsOfUniformsAvx2 (u1, u2, out, 2 * count);
        return;
    }
#endif
    drawsOfUniforms (u1, u2, out, 2 * count);
}
} // namespace qmfx::dsp
