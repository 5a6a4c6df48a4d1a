#include "framework/dsp/FastMathBlocks.h"

#include "framework/dsp/FastMathAvx2.h"

namespace qmfx::dsp
{
namespace
{
// Two lanes at a time, the last odd value alone.
template <typename Function>
void twoAtATime (const double* in, double* out, int count, Function&& f) noexcept
{
    int i = 0;
    for (; i + 2 <= count; i += 2)
        storePair (out + i, f (loadPair (in + i)));
    if (i < count)
        out[i] = f (in[i]);
}

#if QM_HAS_AVX2_KERNELS
// Four lanes where all four lie in the quick form's range; the two-lane form (which sends the
// others to the library) for the rest.
QM_AVX2_KERNEL void quickLogsAvx2 (const double* in, double* out, int count) noexcept
{
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m256d x = _mm256_loadu_pd (in + i);
        if (avx2::allWithin (x, DBL_MIN, DBL_MAX))
            _mm256_storeu_pd (out + i, avx2::quickLog (x));
        else
            twoAtATime (in + i, out + i, 4, [] (auto v) { return quickLog (v); });
    }
    twoAtATime (in + i, out + i, count - i, [] (auto v) { return quickLog (v); });
}

QM_AVX2_KERNEL void quickExpsAvx2 (const double* in, double* out, int count) noexcept
{
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m256d x = _mm256_loadu_pd (in + i);
        if (avx2::allWithin (x, fastmath::quickExpLow, fastmath::quickExpHigh))
            _mm256_storeu_pd (out + i, avx2::quickExp (x));
        else
            twoAtATime (in + i, out + i, 4, [] (auto v) { return quickExp (v); });
    }
    twoAtATime (in + i, out + i, count - i, [] (auto v) { return quickExp (v); });
}
#endif
} // namespace

void quickLogs (const double* in, double* out, int count, bool wide) noexcept
{
#if QM_HAS_AVX2_KERNELS
    if (wide)
    {
        quickLogsAvx2 (in, out, count);
        return;
    }
#endif
    (void) wide;
    twoAtATime (in, out, count, [] (auto v) { return quickLog (v); });
}

void quickExps (const double* in, double* out, int count, bool wide) noexcept
{
#if QM_HAS_AVX2_KERNELS
    if (wide)
    {
        quickExpsAvx2 (in, out, count);
        return;
    }
#endif
    (void) wide;
    twoAtATime (in, out, count, [] (auto v) { return quickExp (v); });
}
} // namespace qmfx::dsp
