#include "framework/dsp/FastMathBlocks.h"

#include "framework/dsp/FastMathAvx2.h"

namespace qmfx::dsp
{
namespace
{
// A quick form's one-value (or pair) and four-lane versions, and the range the four-lane one takes.
struct LogForm
{
    static constexpr double low = DBL_MIN, high = DBL_MAX;
    template <typename T>
    static T one (T v) noexcept { return quickLog (v); }
#if QM_HAS_AVX2_KERNELS
    QM_AVX2_KERNEL static __m256d four (__m256d v) noexcept { return avx2::quickLog (v); }
#endif
};

struct ExpForm
{
    static constexpr double low = fastmath::quickExpLow, high = fastmath::quickExpHigh;
    template <typename T>
    static T one (T v) noexcept { return quickExp (v); }
#if QM_HAS_AVX2_KERNELS
    QM_AVX2_KERNEL static __m256d four (__m256d v) noexcept { return avx2::quickExp (v); }
#endif
};

// Two lanes at a time, the last odd value alone.
template <typename Form>
void twoAtATime (const double* in, double* out, int count) noexcept
{
    int i = 0;
    for (; i + 2 <= count; i += 2)
        storePair (out + i, Form::one (loadPair (in + i)));
    if (i < count)
        out[i] = Form::one (in[i]);
}

#if QM_HAS_AVX2_KERNELS
// Four lanes where all four lie in the form's range; the two-lane form (which sends the others to
// the library) for the rest.
template <typename Form>
QM_AVX2_KERNEL void fourAtATime (const double* in, double* out, int count) noexcept
{
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m256d x = _mm256_loadu_pd (in + i);
        if (avx2::allWithin (x, Form::low, Form::high))
            _mm256_storeu_pd (out + i, Form::four (x));
        else
            twoAtATime<Form> (in + i, out + i, 4);
    }
    twoAtATime<Form> (in + i, out + i, count - i);
}
#endif

template <typename Form>
void block (const double* in, double* out, int count, bool wide) noexcept
{
#if QM_HAS_AVX2_KERNELS
    if (wide)
    {
        fourAtATime<Form> (in, out, count);
        return;
    }
#endif
    (void) wide;
    twoAtATime<Form> (in, out, count);
}
} // namespace

void quickLogs (const double* in, double* out, int count, bool wide) noexcept { block<LogForm> (in, out, count, wide); }

void quickExps (const double* in, double* out, int count, bool wide) noexcept { block<ExpForm> (in, out, count, wide); }
} // namespace qmfx::dsp
