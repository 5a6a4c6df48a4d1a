// The repair half of RepairStage: accepting queued events, least-squares autoregressive
// interpolation, band-shaped correction with a plausibility check, and the release of samples.
#include "RepairStage.h"

#include "StageMaths.h"

#include "framework/dsp/CpuFeatures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ostrel::dsp
{
namespace
{
constexpr int kModelOrder = 16;
constexpr int kLongestEvent = 64 * 4; // the merge limit at the highest rate class
constexpr int kGuardPositions = 1024; // x m: never repaired after a (re)start

// The interpolation context holds at most 64 x m samples a side, m at most 4.
constexpr int kLongestContext = 64 * 4;

// Four doubles as one value (8-byte aligned): each lane is the scalar IEEE operation, and with
// contraction off no multiply and add are fused.
using Double4 = double __attribute__ ((vector_size (32), aligned (8)));

// The model's sums walk x[t - k] for k = 0..16 at each t; over a reversed copy that walk is
// ascending, so the 17 (or the row's) running sums advance together, each still summing its products
// in order of t.
// The sums stay in registers through the walk (through the pointer they could alias the input).
QMFX_AVX2_CLONES void sumLagProducts (const double* reversed, int length, double* sums) noexcept
{
    static_assert (kModelOrder == 16);
    Double4 s0 = {}, s1 = {}, s2 = {}, s3 = {};
    double s16 = 0.0;
    for (int t = kModelOrder; t < length; ++t)
    {
        const double* lagged = reversed + (length - 1 - t); // lagged[k] = x[t - k]
        const double xt = lagged[0];
        const Double4 x4 = { xt, xt, xt, xt };
        s0 += x4 * *reinterpret_cast<const Double4*> (lagged);
        s1 += x4 * *reinterpret_cast<const Double4*> (lagged + 4);
        s2 += x4 * *reinterpret_cast<const Double4*> (lagged + 8);
        s3 += x4 * *reinterpret_cast<const Double4*> (lagged + 12);
        s16 += xt * lagged[16];
    }
    const Double4 all[4] = { s0, s1, s2, s3 };
    std::memcpy (sums, all, sizeof all);
    sums[16] = s16;
}

QMFX_AVX2_CLONES void accumulateProducts (const double* reversed, int length, double* r, double* v) noexcept
{
    for (int t = kModelOrder; t < length; ++t)
    {
        const double* lagged = reversed + (length - 1 - t); // lagged[k] = x[t - k]
        const double xt = lagged[0];
        for (int j = 1; j <= kModelOrder; ++j)
        {
            const double xj = lagged[j];
            v[j - 1] += xt * xj;
            double* row = r + (j - 1) * kModelOrder - 1;
            for (int k = j; k <= kModelOrder; ++k)
                row[k] += xj * lagged[k];
        }
    }
}

QMFX_AVX2_CLONES void addScaled (double* out, const float* row, int count, double scale) noexcept
{
    for (int k = 0; k < count; ++k)
        out[k] += (double) row[k] * scale;
}

/** The model's squared errors summed over t in [from, to): forward, r_t = sum over k of a_k
    x[t - k]; backward, r_t = sum over k of a_k x[t + k] (k = 0..16 in order). Four t at a time,
    each lane the scalar sum; the squares are then added in order of t. */
QMFX_AVX2_CLONES double sumSquaredErrors (const float* x, const double* a, int from, int to, bool backwardDirection) noexcept
{
    double errors[2 * kLongestContext];
    const int step = backwardDirection ? 1 : -1;
    int t = from;
    for (; t + 4 <= to; t += 4)
    {
        Double4 r = {};
        for (int k = 0; k <= kModelOrder; ++k)
        {
            const float* p = x + t + step * k;
            const Double4 v = { (double) p[0], (double) p[1], (double) p[2], (double) p[3] };
            const Double4 c = { a[k], a[k], a[k], a[k] };
            r += c * v;
        }
        for (int j = 0; j < 4; ++j)
            errors[t - from + j] = r[j];
    }
    for (; t < to; ++t)
    {
        double r = 0.0;
        for (int k = 0; k <= kModelOrder; ++k)
            r += a[k] * (double) x[t + step * k];
        errors[t - from] = r;
    }
    double sum = 0.0;
    for (int i = 0; i < to - from; ++i)
    {
        const double e = std::abs (errors[i]);
        sum += e * e;
    }
    return sum;
}

/** |x| at the ring positions [from, from + count), an unbroken stretch of the ring at a time. */
QMFX_AVX2_CLONES void magnitudesOf (const float* ring, int64_t mask, int64_t from, int count, float* out) noexcept
{
    while (count > 0)
    {
        const int64_t first = from & mask;
        const int n = (int) std::min<int64_t> (count, mask + 1 - first);
        for (int i = 0; i < n; ++i)
            out[i] = std::abs (ring[first + i]);
        out += n;
        from += n;
        count -= n;
    }
}

/** The largest of count magnitudes (not NaN), by their bit patterns, which order as they do. */
QMFX_AVX2_CLONES float largestOf (const float* values, int count) noexcept
{
    int32_t best = 0;
    for (int i = 0; i < count; ++i)
    {
        int32_t b;
        std::memcpy (&b, values + i, sizeof b);
        best = std::max (best, b);
    }
    float v;
    std::memcpy (&v, &best, sizeof v);
    return v;
}

/** How many of in - held - fresh exceed limit in magnitude (or are not numbers). */
QMFX_AVX2_CLONES int countOver (const float* in, const double* held, const double* fresh, int count, double limit) noexcept
{
    int over = 0;
    for (int i = 0; i < count; ++i)
        over += std::abs ((double) in[i] - held[i] - fresh[i]) <= limit ? 0 : 1;
    return over;
}
} // namespace

void RepairStage::repairEvents (int64_t budget) noexcept
{
    const int m = config.rateMultiplier;
    const int wide = config.searchWidths[0];
    const int length = config.kernelLength;

    while (queueRead < queueWrite)
    {
        const Event ev = eventQueue[(size_t) (queueRead % kQueueSize)];
        const int64_t s = ev.start, e = ev.end;
        if (e + 1 + wide > bandEnd || e + context + 1 > inputCount)
        {
            waitingSince = inputCount;
            return;
        }
        if (budget-- <= 0 && inputCount - std::max (ev.queuedAt, waitingSince) < repairSpread)
            return;

        auto bandSeen = [&] (int bit, int reach) {
            const int64_t from = std::max<int64_t> (s - reach, 0);
            for (int64_t p = from; p <= e + reach; ++p)
                if ((bandBits[(size_t) (p & mask)] & bit) != 0)
                    return true;
            return false;
        };

        bool accept = bandSeen (16, config.searchWidths[3]) && s >= (int64_t) kGuardPositions * m;
        int bandMask = 0;
        if (accept)
        {
            for (int i = 0; i < 4; ++i)
                if (bandSeen (1 << i, config.searchWidths[i]))
                    bandMask |= 1 << i;
            if (fillMaskHoles && bandMask != 0)
            {
                int low = 0, high = 3;
                while ((bandMask & (1 << low)) == 0)
                    ++low;
                while ((bandMask & (1 << high)) == 0)
                    --high;
                for (int i = low; i <= high; ++i)
                    bandMask |= 1 << i;
            }
            accept = bandMask != 0 && s - h >= emitted && e + h < emitted + ringSize
                     && e - s + 1 <= mergeLimit;
        }
        if (accept)
            accept = interpolateGap (s, e, gapValues.data());
        if (accept)
            accept = shapeAndCheck (s, (int) (e - s + 1), gapValues.data(),
                                    repairKernelTable.data() + (size_t) bandMask * (size_t) length);
        if (accept)
        {
            const int64_t first = s - h;
            const int span = (int) (e - s) + length;
            for (int k = 0; k < span; ++k)
                correction[(size_t) ((first + k) & mask)] += eventCorrection[(size_t) k];
            ++repairedCount;
        }
        ++queueRead;
    }
}

void RepairStage::accumulateSegment (const float* local, int first, int length, Model16& model) const noexcept
{
    if (length <= kModelOrder)
        return;
    const float* x = local + first;
    double reversed[kLongestContext];
    for (int t = 0; t < length; ++t)
        reversed[length - 1 - t] = (double) x[t];
    if (recursiveCovariance)
    {
        // S(j, k) = sum over t of x[t - j] x[t - k]: the 17 lag sums S(0, k) directly, the rest by
        // the shift S(j, k) = S(j - 1, k - 1) + x[16 - j] x[16 - k] - x[L - j] x[L - k].
        double s0[kModelOrder + 1];
        sumLagProducts (reversed, length, s0);
        const auto at = [] (int j, int k) { return (j - 1) * kModelOrder + (k - 1); };
        double r[kModelOrder * kModelOrder];
        const auto edge = [x, length] (int j, int k) {
            return (double) x[kModelOrder - j] * (double) x[kModelOrder - k] - (double) x[length - j] * (double) x[length - k];
        };
        for (int k = 1; k <= kModelOrder; ++k)
            r[at (1, k)] = s0[k - 1] + edge (1, k);
        for (int j = 2; j <= kModelOrder; ++j)
            for (int k = j; k <= kModelOrder; ++k)
                r[at (j, k)] = r[at (j - 1, k - 1)] + edge (j, k);
        for (int j = 1; j <= kModelOrder; ++j)
        {
            model.v[j - 1] += s0[j];
            for (int k = j; k <= kModelOrder; ++k)
                model.r[at (j, k)] += r[at (j, k)];
        }
        model.equations += length - kModelOrder;
        return;
    }
    accumulateProducts (reversed, length, model.r, model.v);
    model.equations += length - kModelOrder;
}

bool RepairStage::interpolateGap (int64_t s, int64_t e, float* values) noexcept
{
    const int f = (int) (e - s + 1);
    if (f < 1 || f > mergeLimit)
        return false;
    const int64_t b = std::max<int64_t> (s - context, 0);
    const int d = (int) (s - b);
    const int total = d + f + context;
    float* x = gapLocal.data();
    for (int i = 0; i < total; ++i)
        x[i] = (float) repairInputAt (b + i);

    Model16 model {};
    accumulateSegment (x, 0, d, model);
    accumulateSegment (x, d + f, context, model);
    if (model.equations < kModelOrder + 1)
        return false;
    for (int j = 0; j < kModelOrder; ++j)
        for (int k = 0; k < j; ++k)
            model.r[j * kModelOrder + k] = model.r[k * kModelOrder + j];
    double trace = 0.0;
    for (int j = 0; j < kModelOrder; ++j)
        trace += model.r[j * kModelOrder + j];
    const double loading = (trace / model.equations + 1e-20) * 1e-6;
    for (int j = 0; j < kModelOrder; ++j)
        model.r[j * kModelOrder + j] += loading;
    if (! std::isfinite (trace) || ! choleskySolve (model.r, model.v, kModelOrder, 1e-8))
        return false;

    double a[kModelOrder + 1];
    a[0] = 1.0;
    for (int k = 1; k <= kModelOrder; ++k)
        a[k] = -model.v[k - 1];

    if (! trimToClick)
        return solveGap (x, d, f, a, values);

    int first = 0, last = f - 1;
    if (! findClickCore (x, d, f, total, a, first, last))
        return false;
    for (int j = 0; j < f; ++j)
        values[j] = x[d + j];
    return solveGap (x, d + first, last - first + 1, a, values + first);
}

bool RepairStage::findClickCore (const float* x, int d, int f, int total, const double* a, int& first,
                                 int& last) const noexcept
{
    // A click breaks the model where it starts, seen by the forward prediction error from the
    // clean samples before it, and where it ends, seen by the backward error from those after it.
    // Limits in units of the model's own error next to the gap: a strong break opens the core, a
    // milder one right beside it (an edge sample the click only partly covers) widens it.
    constexpr double kBreak = 4.5, kEdge = 3.0;
    const auto forward = [x, a] (int t) {
        double r = 0.0;
        for (int k = 0; k <= kModelOrder; ++k)
            r += a[k] * (double) x[t - k];
        return std::abs (r);
    };
    const auto backward = [x, a] (int t) {
        double r = 0.0;
        for (int k = 0; k <= kModelOrder; ++k)
            r += a[k] * (double) x[t + k];
        return std::abs (r);
    };
    const int reach = 32 * config.rateMultiplier;
    const int lo = kModelOrder, hi = total - kModelOrder - 1; // where each error can be taken
    // The model's error on each side; the larger one sets the scale, so that the first samples of
    // a loud passage after a quiet one (a sudden fricative, a hit) are not taken for a click.
    const int beforeFrom = std::max (lo, d - reach), afterTo = std::min (hi, d + f + reach - 1) + 1;
    const int countBefore = std::max (d - beforeFrom, 0), countAfter = std::max (afterTo - (d + f), 0);
    const double before = countBefore > 0 ? sumSquaredErrors (x, a, beforeFrom, d, false) : 0.0;
    const double after = countAfter > 0 ? sumSquaredErrors (x, a, d + f, afterTo, true) : 0.0;
    if (countBefore == 0 || countAfter == 0)
    {
        first = 0;
        last = f - 1;
        return true;
    }
    const double sigma = std::sqrt (std::max (before / countBefore, after / countAfter));

    first = f;
    last = -1;
    for (int j = 0; j < f && first == f; ++j)
        if (d + j >= lo && forward (d + j) > kBreak * sigma)
            first = j;
    for (int j = f - 1; j >= 0 && last < 0; --j)
        if (d + j <= hi && backward (d + j) > kBreak * sigma)
            last = j;
    if (first > last)
        return false;
    while (first > 0 && d + first - 1 >= lo && forward (d + first - 1) > kEdge * sigma)
        --first;
    while (last < f - 1 && d + last + 1 <= hi && backward (d + last + 1) > kEdge * sigma)
        ++last;
    return true;
}

bool RepairStage::solveGap (const float* x, int d, int f, const double* a, float* values) noexcept
{
    double* g = gapMatrix.data();
    double* q = gapRhs.data();
    // The normal matrix is banded (a gap sample meets another only through a model of order 16):
    // only its band is cleared and factored.
    for (int r = 0; r < f; ++r)
        std::fill (g + r * f + std::max (0, r - kModelOrder), g + r * f + std::min (f, r + kModelOrder + 1), 0.0);
    std::fill (q, q + f, 0.0);
    double column[kLongestEvent];
    for (int t = std::max (d - kModelOrder, 0); t <= d + f - 1; ++t)
    {
        // E_t = sum_k a_k x[t + 16 - k]: split into the known part u and the gap coefficients.
        double u = 0.0;
        int lo = f, hi = -1;
        for (int k = 0; k <= kModelOrder; ++k)
        {
            const int idx = t + kModelOrder - k;
            const int j = idx - d;
            if (j >= 0 && j < f)
            {
                column[j] = a[k];
                lo = std::min (lo, j);
                hi = std::max (hi, j);
            }
            else
            {
                u += a[k] * (double) x[idx];
            }
        }
        for (int r = lo; r <= hi; ++r)
        {
            q[r] -= column[r] * u;
            for (int c = lo; c <= hi; ++c)
                g[r * f + c] += column[r] * column[c];
        }
    }
    if (! choleskySolveBanded (g, q, f, kModelOrder, 1e-8))
        return false;
    for (int j = 0; j < f; ++j)
    {
        if (! std::isfinite (q[j]))
            return false;
        values[j] = (float) q[j];
    }
    return true;
}

float RepairStage::referenceAt (int64_t p) const noexcept
{
    if (referenceRing != nullptr)
        return referenceRing[(size_t) ((p + referenceOffset) & referenceMask)];
    return input[(size_t) (p & mask)];
}

bool RepairStage::shapeAndCheck (int64_t s, int f, const float* values, const float* row) noexcept
{
    const int length = config.kernelLength;
    const int span = f + length - 1;
    double* ec = eventCorrection.data();
    std::fill (ec, ec + span, 0.0);
    for (int i = 0; i < f; ++i)
    {
        const double diff = repairInputAt (s + i) - (double) values[i];
        if (diff != 0.0)
            addScaled (ec + i, row, length, diff);
    }

    // The repaired span must stay within the largest |reference| over p - 64 m .. p + 64 m at
    // every p. That window always holds whole aligned blocks of 64 whose largest value bounds its
    // maximum from below: a sample under that bound passes, and only the few others need their
    // window's exact maximum (the same decision, at a fraction of the work).
    const int64_t first = s - h;
    const int reach = 2 * peakReach;
    const int total = span + reach;
    float* magnitude = peakMagnitude.data();
    const int64_t from = first - peakReach;
    if (referenceRing != nullptr)
        magnitudesOf (referenceRing, referenceMask, from + referenceOffset, total, magnitude);
    else
        magnitudesOf (input.data(), mask, from, total, magnitude);
    constexpr int block = 64; // the reach is 128 m, so a window holds at least one whole block
    float* blockPeak = peakBlocks.data();
    for (int b = 0; b * block < total; ++b)
        blockPeak[b] = largestOf (magnitude + b * block, std::min (block, total - b * block));

    for (int q = 0; q * block < span; ++q)
    {
        // For every p of block q the window [p, p + reach] holds blocks q + 1 .. q + reach / 64 - 1.
        float bound = 0.0f;
        for (int b = q + 1; b < q + reach / block; ++b)
            bound = std::max (bound, blockPeak[b]);
        const double limit = (double) bound * plausibilityFactor;
        for (int l = q * block, end = std::min ((q + 1) * block, span); l < end;)
        {
            const int64_t i0 = (first + l) & mask;
            const int n = (int) std::min<int64_t> (end - l, mask + 1 - i0);
            if (countOver (input.data() + i0, correction.data() + i0, ec + l, n, limit) > 0)
                for (int k = l; k < l + n; ++k)
                {
                    const auto i = (size_t) ((first + k) & mask);
                    const double repaired = (double) input[i] - correction[i] - ec[k];
                    if (! (std::abs (repaired) <= largestOf (magnitude + k, reach + 1) * plausibilityFactor))
                        return false;
                }
            l += n;
        }
    }
    return true;
}

int64_t RepairStage::updateSafeEnd() noexcept
{
    int64_t limit = (eventOpen ? openStart : groupPos) - queueMargin;
    if (pendingValid)
        limit = std::min (limit, pendingStart);
    if (queueRead < queueWrite)
        limit = std::min (limit, eventQueue[(size_t) (queueRead % kQueueSize)].start);
    limit = std::min (limit - h, inputCount);
    safeEnd = std::max (safeEnd, limit);
    return safeEnd;
}
} // namespace ostrel::dsp
