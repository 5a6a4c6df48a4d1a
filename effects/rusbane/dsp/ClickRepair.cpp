// The click repair: least-squares autoregressive interpolation of one span of the working copy.
// The model (order 24) is fitted on the 192 samples on each side (768 for a long span at 176.4/192
// kHz, where the lengthening is judged on the 768 before it too); the replacement minimises the
// model's squared prediction error over the whole stretch. Its normal equations form a symmetric
// positive-definite Toeplitz band of half-width 24, solved by banded Cholesky, so a repair costs
// in proportion to its length and a block's work stays linear in the block.

#include "effects/rusbane/dsp/Autoregression.h"
#include "effects/rusbane/dsp/ClickDetector.h"

#include <algorithm>
#include <cmath>

namespace rusbane::dsp
{
namespace
{
constexpr int order = modelOrder;
constexpr int side = fitWindow;
constexpr double extensionSigmas = 3.0;
constexpr double extensionHeadroom = 1.5; // a lengthened span may peak at 1.5 x its neighbourhood

constexpr int maxRuns = 32;
constexpr double noiseFloor = 1e-30;

// Splits y[from .. to) at the marked samples into the runs a model may be fitted on; returns the
// number of runs (runs no longer than the order give no prediction error and are left out).
int splitRuns (const double* y, const uint8_t* marked, int from, int to, const double** runs, int* lengths) noexcept
{
    int count = 0;
    int i = from;
    while (i < to && count < maxRuns)
    {
        while (i < to && marked[i] != 0)
            ++i;
        const int first = i;
        while (i < to && marked[i] == 0)
            ++i;
        if (i - first > order)
        {
            runs[count] = y + first;
            lengths[count] = i - first;
            ++count;
        }
    }
    return count;
}

// Forward prediction of the sample after y[count - 1]: -(sum over k = 1..24 of a_k y(count - k)).
double predictNext (const double* model, const double* y, int count) noexcept
{
    double p = 0.0;
    for (int k = 1; k <= order; ++k)
        p -= model[k] * y[count - k];
    return p;
}
} // namespace

double ClickDetector::otherClickLimit() const noexcept
{
    const double noise = std::max (lateSum / std::max (1.0, lateCount), noiseFloor);
    return detectionFactor * std::sqrt (noise);
}

int ClickDetector::markOtherClicks (int64_t start, int64_t end) noexcept
{
    const int side = contextNow;
    const int L = (int) (end - start + 1);
    const int total = L + 2 * side;
    int count = 0;
    for (int i = 0; i < total; ++i)
    {
        const auto at = slot (start - side + i);
        const bool other = (i < side || i >= side + L) && noiseFlags[at] == 0 && repairedFlags[at] == 0;
        otherClicks[(size_t) i] = other ? 1 : 0;
    }
    // After the span the late path has not judged yet, and a cluster's own energy can hide its
    // clicks from the early path's plain window: a difference that already exceeds the limit
    // against the late path's present noise marks the samples it spans too.
    const double limit = queuedLimit >= 0.0 ? queuedLimit : otherClickLimit();
    for (int i = side + L; i < total; ++i)
        if (std::abs (diffRing[slot (start - side + i)]) > limit)
            for (int k = std::max (side + L, i - 2 * lag); k <= i; ++k)
                if (repairedFlags[slot (start - side + k)] == 0)
                    otherClicks[(size_t) k] = 1;
    // The early marks of this very click run on from its edges: they are the span's own.
    for (int i = side - 1; i >= 0 && otherClicks[(size_t) i] != 0; --i)
        otherClicks[(size_t) i] = 0;
    for (int i = side + L; i < total && otherClicks[(size_t) i] != 0; ++i)
        otherClicks[(size_t) i] = 0;
    for (int i = 0; i < total; ++i)
        count += otherClicks[(size_t) i];
    return count;
}

void ClickDetector::interpolateSpan (int64_t start, int64_t end, double* out) noexcept
{
    const int L = (int) (end - start + 1);
    contextNow = contextFor (L);
    const int side = contextNow;
    const int total = L + 2 * side;
    double* y = segmentBuffer.data();
    for (int i = 0; i < total; ++i)
        y[i] = workRing[slot (start - side + i)];

    if (markOtherClicks (start, end) > 0)
    {
        interpolateAmongClicks (L, out);
        return;
    }

    double model[order + 1];
    const double* windows[2] = { y, y + side + L };
    if (side == fitWindow)
    {
        estimateModel (windows, 2, model);
    }
    else
    {
        const int lengths[2] = { side, side };
        estimateModelOnRuns (windows, lengths, 2, model);
    }

    double rho[order + 1];
    for (int k = 0; k <= order; ++k)
    {
        double s = 0.0;
        for (int m = 0; m + k <= order; ++m)
            s += model[m] * model[m + k];
        rho[k] = s;
    }

    double* v = systemVector.data();
    for (int r = 0; r < L; ++r)
    {
        const int centre = side + r;
        double s = 0.0;
        for (int k = std::max (0, centre - order); k < side; ++k) // known samples before the span
            s += rho[centre - k] * y[k];
        for (int k = side + L; k <= centre + order; ++k) // known samples after it
            s += rho[k - centre] * y[k];
        v[r] = -s;
    }

    if (solveBandedToeplitz (rho, order, v, L, systemMatrix.data()))
        std::copy (v, v + L, out);
    else
        std::fill (out, out + L, 0.0);
}

void ClickDetector::interpolateAmongClicks (int L, double* out) noexcept
{
    // The same least-squares interpolation with the other clicks' samples as further unknowns:
    // the model is fitted only where no prediction error touches them, and the span is solved
    // together with those within reach of a full model row (the rest stay as they are: they lie
    // too far from the span to pull on it).
    const int side = contextNow;
    const int total = L + 2 * side;
    const double* y = segmentBuffer.data();
    const double* runs[maxRuns];
    int lengths[maxRuns];
    int count = splitRuns (y, otherClicks.data(), 0, side, runs, lengths);
    count += splitRuns (y, otherClicks.data(), side + L, total, runs + count, lengths + count);
    double model[order + 1];
    estimateModelOnRuns (runs, lengths, count, model);

    double rho[order + 1];
    for (int k = 0; k <= order; ++k)
    {
        double s = 0.0;
        for (int m = 0; m + k <= order; ++m)
            s += model[m] * model[m + k];
        rho[k] = s;
    }

    // Other clicks join the unknowns within the plain context's reach only: a wide context
    // widens the fit, not the system, whose cost must stay within the block.
    const int from = std::max (order, side - (fitWindow - order));
    const int to = std::min (total - order, side + L + (fitWindow - order));
    int stretchCount = 0;
    int firstSpanRow = 0;
    int* all = stretchUnknowns.data();
    for (int i = 0; i < total; ++i)
    {
        const bool inSpan = i >= side && i < side + L;
        const bool unknown = inSpan || (otherClicks[(size_t) i] != 0 && i >= from && i < to);
        unknownFlags[(size_t) i] = unknown ? 1 : 0;
        if (unknown)
        {
            if (i == side)
                firstSpanRow = stretchCount;
            all[stretchCount++] = i;
        }
    }

    // Only the unknowns linked to the span through a chain of model rows are solved with it: an
    // unknown more than a row from every other one of the chain shares no error term with it, its
    // entries in the system are zero and it cannot move the span's values.
    int first = firstSpanRow, last = firstSpanRow + L - 1;
    while (first > 0 && all[first] - all[first - 1] <= order)
        --first;
    while (last + 1 < stretchCount && all[last + 1] - all[last] <= order)
        ++last;
    const int unknowns = last - first + 1;

    std::copy (all + first, all + last + 1, unknownPositions.begin());

    // Right-hand side: every unknown lies at least a model row inside the stretch, so each row
    // sums the 49 samples about it, the unknowns' taken as zero (adding an exact zero leaves the
    // sum as it was). The rows are summed side by side, each in ascending sample order.
    double* known = knownSamples.data();
    for (int i = unknownPositions[0] - order; i <= unknownPositions[(size_t) unknowns - 1] + order; ++i)
        known[i] = unknownFlags[(size_t) i] != 0 ? 0.0 : y[i];
    double* v = systemVector.data();
    std::fill (v, v + unknowns, 0.0);
    for (int t = -order; t <= order; ++t)
    {
        const double c = rho[std::abs (t)];
        for (int r = 0; r < unknowns; ++r)
            v[r] += c * known[unknownPositions[(size_t) r] + t];
    }
    for (int r = 0; r < unknowns; ++r)
        v[r] = -v[r];

    const int spanRow = firstSpanRow - first;
    if (solveBandedAt (rho, order, unknownPositions.data(), v, unknowns, systemMatrix.data()))
        std::copy (v + spanRow, v + spanRow + L, out);
    else
        std::fill (out, out + L, 0.0);
}

int64_t ClickDetector::extendSpan (int64_t start, int64_t end, const double* interpolation) noexcept
{
    // The continuation is judged on the span's own fitting context: at 176.4/192 kHz a model of
    // the 192 samples before a long span sees too little of a tone to tell its continuation from
    // a click, and would lengthen the span by the most it may every time.
    const int side = contextFor ((int) (end - start + 1));
    double before[wideContext];
    for (int i = 0; i < side; ++i)
        before[i] = workRing[slot (start - side + i)];
    double model[order + 1];
    double sigma = 0.0;
    contextNow = side;
    if (markOtherClicks (start, end) == 0)
    {
        const double* windows[1] = { before };
        if (side == fitWindow)
        {
            estimateModel (windows, 1, model);
        }
        else
        {
            const int lengths[1] = { side };
            estimateModelOnRuns (windows, lengths, 1, model);
        }

        double errorEnergy = 0.0;
        for (int n = order; n < side; ++n)
        {
            double e = 0.0;
            for (int k = 0; k <= order; ++k)
                e += model[k] * before[n - k];
            errorEnergy += e * e;
        }
        sigma = std::sqrt (errorEnergy / double (side - order)) + 1e-12;
    }
    else
    {
        // Fit and spread measured away from the other clicks before the span.
        const double* runs[maxRuns];
        int lengths[maxRuns];
        const int count = splitRuns (before, otherClicks.data(), 0, side, runs, lengths);
        estimateModelOnRuns (runs, lengths, count, model);
        double errorEnergy = 0.0;
        int rows = 0;
        for (int r = 0; r < count; ++r)
            for (int n = order; n < lengths[r]; ++n, ++rows)
            {
                double e = 0.0;
                for (int k = 0; k <= order; ++k)
                    e += model[k] * runs[r][n - k];
                errorEnergy += e * e;
            }
        sigma = std::sqrt (errorEnergy / double (std::max (rows, 1))) + 1e-12;
    }

    // The 24 samples before the span, the interpolation, then the predicted continuation.
    double y[order + maxRepair + 1];
    int count = 0;
    for (int i = side - order; i < side; ++i)
        y[count++] = before[i];
    const int L = (int) (end - start + 1);
    for (int i = 0; i < L; ++i)
        y[count++] = interpolation[i];

    int64_t t = end;
    for (;;)
    {
        const double p = predictNext (model, y, count);
        if (std::abs ((double) inputRing[slot (t + 1)] - p) <= extensionSigmas * sigma)
            return t;
        y[count++] = p;
        ++t;
        if (t - end >= maxExtensionNow)
            return t;
    }
}

void ClickDetector::repair (int64_t start, int64_t end, bool allowExtension) noexcept
{
    interpolateSpan (start, end, modelResult.data());
    const double* chosen = modelResult.data();

    if (allowExtension)
    {
        const int64_t e2 = extendSpan (start, end, modelResult.data());
        if (e2 > end)
        {
            interpolateSpan (start, e2, extendedResult.data());
            // interpolateSpan left the other clicks of this stretch marked: their peaks are no
            // measure of the neighbourhood.
            const int L2 = (int) (e2 - start + 1);
            const int near = contextNow;
            double neighbourhood = 0.0;
            for (int i = 0; i < near; ++i)
                if (otherClicks[(size_t) i] == 0)
                    neighbourhood = std::max (neighbourhood, std::abs (workRing[slot (start - near + i)]));
            for (int i = near + L2; i < L2 + 2 * near; ++i)
                if (otherClicks[(size_t) i] == 0)
                    neighbourhood = std::max (neighbourhood, std::abs (workRing[slot (start - near + i)]));
            double peak = 0.0;
            for (int i = 0; i <= (int) (e2 - start); ++i)
                peak = std::max (peak, std::abs (extendedResult[(size_t) i]));
            if (extensionHeadroom * neighbourhood >= peak)
            {
                chosen = extendedResult.data();
                end = e2;
            }
        }
    }

    const int L = (int) (end - start + 1);
    double chosenPeak = 0.0, clickPeak = 0.0;
    for (int i = 0; i < L; ++i)
    {
        chosenPeak = std::max (chosenPeak, std::abs (chosen[i]));
        clickPeak = std::max (clickPeak, (double) std::abs (inputRing[slot (start + i)]));
    }
    if (chosenPeak > clickPeak)
    {
        // An interpolation louder than the click itself is not a repair: bridge the span instead.
        const double w0 = workRing[slot (start - 1)];
        const double w1 = workRing[slot (end + 1)];
        for (int i = 0; i < L; ++i)
            lineResult[(size_t) i] = w0 + (w1 - w0) * double (i + 1) / double (L + 1);
        chosen = lineResult.data();
    }

    for (int i = 0; i < L; ++i)
    {
        workRing[slot (start + i)] = chosen[i];
        repairedFlags[slot (start + i)] = 1;
    }
    if (onRepair != nullptr)
        onRepair (onRepairContext, start, end);
}
} // namespace rusbane::dsp
