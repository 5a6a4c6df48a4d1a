#include "framework/dsp/FastMath.h"

#include "framework/dsp/CpuFeatures.h"

namespace qmfx::dsp
{
namespace
{
// Whether every value lies in [low, high] (a count, not a branch, so it runs lanes side by side).
inline bool allWithin (const double* values, int count, double low, double high) noexcept
{
    int within = 0;
    for (int i = 0; i < count; ++i)
        within += (values[i] >= low) & (values[i] <= high);
    return within == count;
}

// The loops below hold no branch and no call for values in the core range, so the compiler runs
// them several lanes at a time (four with AVX2). Each lane does the scalar form's operations in
// the scalar form's order, and neither build fuses a multiply-add, so every value keeps the
// scalar form's bits.
QMFX_AVX2_CLONES bool quickExpInRange (double* values, int count) noexcept
{
    using namespace fastmath;
    if (! allWithin (values, count, quickExpLow, quickExpHigh))
        return false;
    for (int i = 0; i < count; ++i)
    {
        const double x = values[i];
        const double shifted = x * quickExpScale + roundMagic;
        const double k = shifted - roundMagic;
        // As quickExpScaleOf: m - index is a multiple of 32, so shifting it by 47 puts floor (m / 32)
        // into the exponent with the same bits as shifting by 5 and then by 52.
        const uint64_t m = bitsOf (shifted);
        const uint64_t index = m & ((1u << quickExpBits) - 1);
        const uint64_t scale = quickExpTable.bits[index] + ((m - index) << (52 - quickExpBits));
        values[i] = quickExpSeries (x - k * quickExpStep) * fromBits (scale);
    }
    return true;
}

QMFX_AVX2_CLONES bool fastLogInRange (double* values, int count) noexcept
{
    using namespace fastmath;
    if (! allWithin (values, count, DBL_MIN, DBL_MAX))
        return false;
    for (int i = 0; i < count; ++i)
    {
        // splitForLog, the exponent turned into a double through the bits of 2^52 + e + 1023.
        const uint64_t b = bitsOf (values[i]);
        // Both candidates, then a choice made on their bits (a choice of doubles would stay a
        // branch, which keeps the loop from running lanes side by side).
        const double e = (fromBits ((b >> 52) | 0x4330000000000000ull) - 4503599627370496.0) - 1023.0;
        const double m = fromBits ((b & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
        const uint64_t high = 0 - (uint64_t) (m > sqrt2);
        const auto choose = [high] (double above, double below) { return fromBits ((bitsOf (above) & high) | (bitsOf (below) & ~high)); };
        values[i] = logOfReduced (choose (m * 0.5, m), choose (e + 1.0, e));
    }
    return true;
}
} // namespace

void quickExpInPlace (double* values, int count) noexcept
{
    if (! quickExpInRange (values, count))
        for (int i = 0; i < count; ++i)
            values[i] = quickExp (values[i]);
}

void fastLogInPlace (double* values, int count) noexcept
{
    if (! fastLogInRange (values, count))
        for (int i = 0; i < count; ++i)
            values[i] = fastLog (values[i]);
}
} // namespace qmfx::dsp
