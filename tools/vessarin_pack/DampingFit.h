#pragma once

#include <vector>

namespace vessarin::pack
{
/** A damping law as the tail voicing applies it: shelf ratio = decay ratio^p, shelf corner =
    corner frequency * decay ratio^q, frequency factor k. */
struct ShelfLaw
{
    double k = 1, p = 1, q = 0;
    double rmsError = 0;   // RMS of the natural-log error of the decay ratio over the fit grid
};

/** Least-squares fit (coarse-to-fine grid search) of a law so that one representative damped
    delay line decays, band by band, the way the controls promise: the decay-time ratio moves from
    1 to the set ratio through a second-order transition centred on the corner frequency.
    `ratios` are the decay ratios fitted over; `withQ` false keeps q at 0. */
ShelfLaw fitHighLaw (const std::vector<double>& ratios, bool withQ);
ShelfLaw fitLowLaw (const std::vector<double>& ratios);
} // namespace vessarin::pack
