#include "framework/dsp/FastMathBlocks.h"

#include "framework/dsp/FastMathAvx2.h"

#include <cstring>

namespace qmfx::dsp
{
namespace
{
// A quick form's one-value (or pair) and four-lane versions, and the range the four-lane one takes.
struct LogForm
{
    template <typename T>
    static T one (T v) noexcept { return quickLog (v); }
#if QM_HAS_AVX2_KERNELS
    QM_AVX2_KERNEL static void four (double* p) noexcept { avx2::quickLogFour (p); }
#endif
};

struct ExpForm
{
    template <typename T>
    static T one (T v) noexcept { return quickExp (v); }
#if QM_HAS_AVX2_KERNELS
    QM_AVX2_KERNEL static void four (double* p) noexcept { avx2::quickExpFour (p); }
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
// Four lanes at a time (the pair form where a lane lies outside the four-lane form's range), the
// two-lane form for the rest.
template <typename Form>
QM_AVX2_KERNEL void fourAtATime (const double* in, double* out, int count) noexcept
{
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        if (in != out)
            std::memcpy (out + i, in + i, 4 * sizeof (double));
        Form::four (out + i);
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
