#pragma once

namespace ostrel::dsp
{
/** Piecewise-linear lookup: ys[0] at or below xs[0], ys[count - 1] above xs[count - 1]. */
double interpolateCurve (double x, const double* xs, const double* ys, int count) noexcept;

/** Reduction control 0..100 to repair amount 0..1. */
struct ReductionCurve
{
    static constexpr int count = 9;
    double reduction[count];
    double amount[count];
};

/** Threshold control 0..100 (higher finds more) to the detection level and confirmation factor. */
struct ThresholdCurves
{
    static constexpr int count = 11;
    double threshold[count];
    double detectionLevel[count];
    double confirmationFactor[count];
};

extern const ReductionCurve kReductionCurve;
extern const ThresholdCurves kThresholdCurves;

double repairAmountFor (double reduction) noexcept;
double detectionLevelFor (double threshold) noexcept;
double confirmationFactorFor (double threshold) noexcept;
} // namespace ostrel::dsp
