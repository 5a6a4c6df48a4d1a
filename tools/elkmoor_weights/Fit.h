#pragma once

#include "FrameSet.h"

namespace elkmoor::weights
{
struct FitOptions
{
    double breathTarget = 55.0;   // targets either side of the breathy threshold 40
    double otherTarget = 30.0;
    double l2 = 0.02;             // penalty on the fitted weights
    int iterations = 200;         // fixed: the result does not depend on a tolerance
    uint64_t seed = 20261118;     // start: small seeded weights
    int threads = 4;              // does not change the result: sums run over fixed chunks in order
};

struct FitResult
{
    dsp::ScoreWeights weights {};
    double finalLoss = 0.0;
};

/** Least squares of the network's output against the targets, each class weighted equally, the
    given rows held at their printed values, by full-batch L-BFGS in double precision. */
FitResult fitWeights (const FrameSet& frames, const FitOptions& options);
} // namespace elkmoor::weights
