/*
 * Maps the two 0 to 100 controls to the numbers the engine works with, by straight lines between
 * table points. The three named lookups share one search and differ only in their table columns.
 */
#include "CrackleCurves.h"

namespace ostrel::dsp
{
// Reduction up to 2 repairs nothing and 16 already repairs fully. A setting of 12 gives 0.77 +
// 0.17 * 2 / 3, about 0.883.
const ReductionCurve kReductionCurve {
    { 0.0, 2.0, 3.0, 5.0, 7.0, 10.0, 13.0, 16.0, 100.0 },
    { 0.0, 0.0, 0.01, 0.15, 0.32, 0.77, 0.94, 1.0, 1.0 }
};

const ThresholdCurves kThresholdCurves {
    { 0.0, 30.0, 40.0, 50.0, 60.0, 70.0, 80.0, 85.0, 90.0, 95.0, 100.0 },
    { 24.493, 23.331, 16.331, 14.581, 12.25, 11.40025, 11.1945, 10.366, 9.48125, 8.248625, 6.47 },
    { 14.0, 14.0, 14.0, 14.0, 14.0, 12.0, 10.0, 10.0, 10.0, 10.0, 10.0 }
};

double interpolateCurve (double x, const double* xs, const double* ys, int count) noexcept
{
    if (x <= xs[0])
        return ys[0];
    // Needs ascending xs. The first point at or above x ends the search, so the divisor is never
    // 0.
    for (int i = 1; i < count; ++i)
        if (x <= xs[i])
            return ys[i - 1] + (ys[i] - ys[i - 1]) * (x - xs[i - 1]) / (xs[i] - xs[i - 1]);
    return ys[count - 1];
}

double repairAmountFor (double reduction) noexcept
{
    return interpolateCurve (reduction, kReductionCurve.reduction, kReductionCurve.amount, ReductionCurve::count);
}

double detectionLevelFor (double threshold) noexcept
{
    return interpolateCurve (threshold, kThresholdCurves.threshold, kThresholdCurves.detectionLevel,
                             ThresholdCurves::count);
}

double confirmationFactorFor (double threshold) noexcept
{
    return interpolateCurve (threshold, kThresholdCurves.threshold, kThresholdCurves.confirmationFactor,
                             ThresholdCurves::count);
}
} // namespace ostrel::dsp
