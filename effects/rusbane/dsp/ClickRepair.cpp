// The click repair: least-squares autoregressive interpolation of one span of the working copy.
// The model (order 24) is fitted on the 192 samples on each side; the replacement minimises the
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

// Forward prediction of the sample after y[count - 1]: -(sum over k = 1..24 of a_k y(count - k)).
double predictNext (const double* model, const double* y, int count) noexcept
{
    double p = 0.0;
    for (int k = 1; k <= order; ++k)
        p -= model[k] * y[count - k];
    return p;
}
} // namespace

void ClickDetector::interpolateSpan (int64_t start, int64_t end, double* out) noexcept
{
    const int L = (int) (end - start + 1);
    double* y = segmentBuffer.data();
    for (int i = 0; i < L + 2 * side; ++i)
        y[i] = workRing[slot (start - side + i)];

    double model[order + 1];
    const double* windows[2] = { y, y + side + L };
    estimateModel (windows, 2, model);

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

int64_t ClickDetector::extendSpan (int64_t start, int64_t end, const double* interpolation) noexcept
{
    double before[side];
    for (int i = 0; i < side; ++i)
        before[i] = workRing[slot (start - side + i)];
    double model[order + 1];
    const double* windows[1] = { before };
    estimateModel (windows, 1, model);

    double errorEnergy = 0.0;
    for (int n = order; n < side; ++n)
    {
        double e = 0.0;
        for (int k = 0; k <= order; ++k)
            e += model[k] * before[n - k];
        errorEnergy += e * e;
    }
    const double sigma = std::sqrt (errorEnergy / double (side - order)) + 1e-12;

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
            double neighbourhood = 0.0;
            for (int64_t p = start - side; p < start; ++p)
                neighbourhood = std::max (neighbourhood, std::abs (workRing[slot (p)]));
            for (int64_t p = e2 + 1; p <= e2 + side; ++p)
                neighbourhood = std::max (neighbourhood, std::abs (workRing[slot (p)]));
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
