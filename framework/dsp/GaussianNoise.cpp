#include "framework/dsp/GaussianNoise.h"

#include "framework/dsp/CpuFeatures.h"
#include "framework/dsp/FastMathAvx2.h"

namespace qmfx::dsp
{
namespace
{
// Both streams' uniforms for one draw, as the one-stream form takes them: u1 then u2 from each.
struct DrawUniforms
{
    double a1, b1, a2, b2;
};

inline DrawUniforms nextUniforms (std::uint64_t& a, std::uint64_t& b) noexcept
{
    DrawUniforms u;
    u.a1 = GaussianNoise::uniform (a);
    u.b1 = GaussianNoise::uniform (b);
    u.a2 = GaussianNoise::uniform (a);
    u.b2 = GaussianNoise::uniform (b);
    return u;
}

// The draws two lanes at a time (the scalar formula per lane). The uniforms and the math share
// one loop: the math of a draw depends on nothing but its own uniforms, so it runs beside the
// chain of the next ones instead of after the whole chain.
void drawsTwoLanes (std::uint64_t& a, std::uint64_t& b, double* out, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const auto u = nextUniforms (a, b);
        storePair (out + 2 * i, GaussianNoise::fromUniforms (Pair (u.a1, u.b1), Pair (u.a2, u.b2)));
    }
}

#if QM_HAS_AVX2_KERNELS
// The same draws four lanes (two draws of both streams) at a time, each lane the same bits. The
// uniforms are normal numbers below 1, inside quickLog's range.
QM_AVX2_KERNEL void drawsFourLanes (std::uint64_t& a, std::uint64_t& b, double* out, int count) noexcept
{
    using namespace avx2;
    int i = 0;
    for (; i + 2 <= count; i += 2)
    {
        const auto u = nextUniforms (a, b), v = nextUniforms (a, b);
        auto x = _mm256_set_pd (v.b1, v.a1, u.b1, u.a1);
        x = _mm256_blendv_pd (x, c (1e-300), _mm256_cmp_pd (x, c (1e-300), _CMP_LT_OQ)); // max (u1, 1e-300) as std::max
        const __m256d radius = _mm256_sqrt_pd (mul (c (-2.0), quickLog (x)));
        _mm256_storeu_pd (out + 2 * i, mul (radius, cosTwoPi (_mm256_set_pd (v.b2, v.a2, u.b2, u.a2))));
    }
    drawsTwoLanes (a, b, out + 2 * i, count - i);
}
#endif
} // namespace

GaussianNoisePair::GaussianNoisePair() noexcept : wideKernel (cpuHasAvx2()) {}

void GaussianNoisePair::useWideKernel (bool wide) noexcept { wideKernel = wide && cpuHasAvx2(); }

void GaussianNoisePair::draw (double* out, int count) noexcept
{
    count = std::clamp (count, 0, maxDraws);
    auto a = state[0], b = state[1];
#if QM_HAS_AVX2_KERNELS
    if (wideKernel)
        drawsFourLanes (a, b, out, count);
    else
#endif
        drawsTwoLanes (a, b, out, count);
    state[0] = a;
    state[1] = b;
}
} // namespace qmfx::dsp
