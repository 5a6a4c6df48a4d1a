#include "framework/dsp/GaussianNoise.h"

#include "framework/dsp/CpuFeatures.h"
#include "framework/dsp/FastMathAvx2.h"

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
// The same draws four lanes at a time, each lane the same bits. The uniforms are normal numbers
// below 1, inside quickLog's range.
QM_AVX2_KERNEL void drawsOfUniformsAvx2 (const double* u1, const double* u2, double* out, int values) noexcept
{
    using namespace avx2;
    int i = 0;
    for (; i + 4 <= values; i += 4)
    {
        auto x = _mm256_loadu_pd (u1 + i);
        x = _mm256_blendv_pd (x, c (1e-300), _mm256_cmp_pd (x, c (1e-300), _CMP_LT_OQ)); // max (u1, 1e-300) as std::max
        const __m256d radius = _mm256_sqrt_pd (mul (c (-2.0), quickLog (x)));
        _mm256_storeu_pd (out + i, mul (radius, cosTwoPi (_mm256_loadu_pd (u2 + i))));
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
