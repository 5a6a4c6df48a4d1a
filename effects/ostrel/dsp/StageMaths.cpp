#include "StageMaths.h"

#include "framework/dsp/CpuFeatures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ostrel::dsp
{
bool choleskySolveBanded (double* a, double* y, int n, int w, double relativeFloor) noexcept
{
    double largest = 0.0;
    for (int i = 0; i < n; ++i)
        largest = std::max (largest, a[i * n + i]);
    const double limit = relativeFloor * largest;

    // Lower factor G stored in the lower triangle of a. Outside the band every product in the
    // full factorisation's sums has a zero factor; the terms kept are summed in the same order.
    for (int i = 0; i < n; ++i)
    {
        double p = a[i * n + i];
        for (int k = std::max (0, i - w); k < i; ++k)
            p -= a[i * n + k] * a[i * n + k];
        if (! (p > limit))
            return false;
        const double g = std::sqrt (p);
        a[i * n + i] = g;
        const double inv = 1.0 / g;
        for (int r = i + 1; r < std::min (n, i + w + 1); ++r)
        {
            double v = a[r * n + i];
            for (int k = std::max (0, r - w); k < i; ++k)
                v -= a[r * n + k] * a[i * n + k];
            a[r * n + i] = v * inv;
        }
    }

    for (int i = 0; i < n; ++i)
    {
        double v = y[i];
        for (int k = std::max (0, i - w); k < i; ++k)
            v -= a[i * n + k] * y[k];
        y[i] = v / a[i * n + i];
    }
    for (int i = n - 1; i >= 0; --i)
    {
        double v = y[i];
        for (int k = i + 1; k < std::min (n, i + w + 1); ++k)
            v -= a[k * n + i] * y[k];
        y[i] = v / a[i * n + i];
    }
    return true;
}

bool choleskySolve (double* a, double* y, int n, double relativeFloor) noexcept
{
    // A band as wide as the matrix: every sum runs over all its terms.
    return choleskySolveBanded (a, y, n, std::max (n - 1, 0), relativeFloor);
}

namespace
{
int32_t bitsOf (float v) noexcept
{
    int32_t b;
    std::memcpy (&b, &v, sizeof b);
    return b;
}

float floatOf (int32_t b) noexcept
{
    float v;
    std::memcpy (&v, &b, sizeof v);
    return v;
}

// The windows hold magnitudes, whose bit patterns order as the values do (no sign bit, so no -0).
QMFX_AVX2_CLONES int countAtMost (const float* values, int count, int32_t limit) noexcept
{
    int c = 0;
    for (int i = 0; i < count; ++i)
        c += bitsOf (values[i]) <= limit ? 1 : 0;
    return c;
}

QMFX_AVX2_CLONES int32_t largestBelow (const float* values, int count, int32_t limit) noexcept
{
    int32_t best = 0;
    for (int i = 0; i < count; ++i)
    {
        const int32_t b = bitsOf (values[i]);
        best = std::max (best, b < limit ? b : 0);
    }
    return best;
}

/** Copies the values whose bit patterns lie in [lo, hi] to kept, in order; returns how many.
    Groups of eight with none of them are passed over after one vector test. */
QMFX_AVX2_CLONES int keepBetween (const float* values, int count, int32_t lo, int32_t hi, float* kept) noexcept
{
    const auto width = (uint32_t) hi - (uint32_t) lo;
    const auto inside = [lo, width] (float v) { return (uint32_t) bitsOf (v) - (uint32_t) lo <= width; };
    int left = 0, i = 0;
    for (; i + 8 <= count; i += 8)
    {
        int any = 0;
        for (int j = 0; j < 8; ++j)
            any |= inside (values[i + j]) ? 1 : 0;
        if (any == 0)
            continue;
        for (int j = 0; j < 8; ++j)
        {
            kept[left] = values[i + j];
            left += inside (values[i + j]) ? 1 : 0;
        }
    }
    for (; i < count; ++i)
    {
        kept[left] = values[i];
        left += inside (values[i]) ? 1 : 0;
    }
    return left;
}
} // namespace

double robustLevel (const float* ring, int64_t mask, int64_t centre, int window, int step, float* scratch,
                    int32_t* lastMiddle) noexcept
{
    const int64_t half = window / 2;
    int64_t k = std::max<int64_t> (centre - half, 0);
    k = ((k + step - 1) / step) * step;
    int count = 0;
    if (step == 1 && k < centre + half && (k & mask) + (centre + half - k) <= mask + 1)
    {
        // One unbroken stretch of the ring.
        const float* from = ring + (k & mask);
        count = (int) (centre + half - k);
        for (int i = 0; i < count; ++i)
            scratch[i] = std::abs (from[i]);
    }
    else
    {
        for (; k < centre + half; k += step)
            scratch[count++] = std::abs (ring[k & mask]);
    }
    if (count == 0)
        return 0.0;

    // The middle element by bisection over bit patterns: the smallest pattern with more than mid
    // values at or below it is the value a full sort puts at mid, exactly. Every step is a
    // branch-free count. A window that slid a little has its middle near the last one: the search
    // then brackets it by steps growing from there, keeps only the values inside the bracket and
    // selects among those few.
    const int mid = count / 2;
    int below = 0; // values under lo
    int32_t lo = 0, hi = 0x7fffffff;
    const auto narrow = [&] (int32_t probe) {
        const int atOrBelow = countAtMost (scratch, count, probe);
        if (atOrBelow > mid)
        {
            hi = probe;
            return true;
        }
        lo = probe + 1;
        below = atOrBelow;
        return false;
    };
    if (lastMiddle != nullptr)
    {
        const int32_t last = std::clamp (*lastMiddle, 0, 0x7fffffff - 1);
        int64_t reach = 1 << 15;
        if (narrow (last))
        {
            while (last - reach >= lo && narrow ((int32_t) (last - reach)))
                reach <<= 3;
        }
        else
        {
            while (last + reach < hi && ! narrow ((int32_t) (last + reach)))
                reach <<= 3;
        }
    }
    // Counting passes are cheap beside a selection, so the bracket is narrowed until few values
    // are left in it.
    while (hi - lo > (1 << 16))
        narrow (lo + (hi - lo) / 2);

    // The values in [lo, hi] hold the answer at rank mid - below among them.
    float* kept = scratch + count;
    const int left = keepBetween (scratch, count, lo, hi, kept);
    const int rank = mid - below;
    const auto byBits = [] (float x, float y) { return bitsOf (x) < bitsOf (y); };
    std::nth_element (kept, kept + rank, kept + left, byBits);
    const float middle = kept[rank];
    if (lastMiddle != nullptr)
        *lastMiddle = bitsOf (middle);

    double median = middle;
    if (count % 2 == 0)
    {
        // The element just below mid: the largest of those the selection put before it, or, when
        // it came first there, the largest value under the bracket.
        const float lower = rank > 0 ? *std::max_element (kept, kept + rank, byBits)
                                     : floatOf (largestBelow (scratch, count, bitsOf (middle)));
        median = 0.5 * ((double) lower + (double) middle);
    }
    return median / 0.6744897501960817;
}
} // namespace ostrel::dsp
