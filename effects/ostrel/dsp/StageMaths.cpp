#include "StageMaths.h"

#include "framework/dsp/CpuClones.h"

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

} // namespace

double robustLevel (const float* ring, int64_t mask, int64_t centre, int window, int step, float* scratch,
                    int32_t* lastMiddle) noexcept
{
    const int64_t half = window / 2;
    int64_t k = std::max<int64_t> (centre - half, 0);
    k = ((k + step - 1) / step) * step;
    int count = 0;
    for (; k < centre + half; k += step)
        scratch[count++] = std::abs (ring[k & mask]);
    if (count == 0)
        return 0.0;

    // The middle element by bisection over bit patterns: the smallest pattern with more than mid
    // values at or below it is the value a full sort puts at mid, exactly. Every step is a
    // branch-free count. A window that slid a little has its middle close to the last one, so the
    // search first tries a narrow bracket around that, which saves most of the steps.
    // The search runs over candidates[0, left), of which `below` lie under lo; rank counts from lo.
    const int mid = count / 2;
    const float* candidates = scratch;
    int left = count, below = 0, rank = mid;
    int32_t lo = 0, hi = 0x7fffffff;
    const auto narrow = [&] (int32_t probe) {
        if (probe < lo || probe >= hi)
            return false;
        const int atOrBelow = countAtMost (candidates, left, probe);
        const bool atOrAbove = atOrBelow - below > rank;
        if (atOrAbove)
        {
            hi = probe;
        }
        else
        {
            lo = probe + 1;
            rank -= atOrBelow - below;
            below = atOrBelow;
        }
        return atOrAbove;
    };
    if (lastMiddle != nullptr)
    {
        constexpr int32_t reach = 1 << 17; // about 1.5 % of the value
        const int32_t last = std::clamp (*lastMiddle, reach, 0x7fffffff - reach);
        if (narrow (last))
            narrow (last - reach);
        else
            narrow (last + reach);
        if (hi - lo <= 2 * reach)
        {
            // Few values lie that close to the middle: the rest of the search needs only them.
            float* kept = scratch + count;
            left = 0;
            for (int i = 0; i < count; ++i)
            {
                const int32_t b = bitsOf (scratch[i]);
                if (b >= lo && b <= hi)
                    kept[left++] = scratch[i];
            }
            candidates = kept;
            below = 0;
        }
    }
    while (lo < hi)
        narrow (lo + (hi - lo) / 2);
    if (lastMiddle != nullptr)
        *lastMiddle = lo;

    const float middle = floatOf (lo);
    double median = middle;
    if (count % 2 == 0)
    {
        // The element just below mid: the middle value again when it repeats there (rank counts
        // the equal values before mid), else the largest value under it.
        const float lower = rank > 0 ? middle : floatOf (largestBelow (scratch, count, lo));
        median = 0.5 * ((double) lower + (double) middle);
    }
    return median / 0.6744897501960817;
}
} // namespace ostrel::dsp
