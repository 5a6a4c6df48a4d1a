#pragma once

#include <algorithm>
#include <cmath>

namespace sabrenne::dsp
{
/** Two cascaded one-pole stages towards a target: the second stage's output moves without the
    kink a single pole gives at the start of a change. Stops computing once both stages are within
    1e-10 (relative, at least absolute 1e-10) of the target, and then sits exactly on it. */
struct Smoothed
{
    double stage1 = 0.0;
    double stage2 = 0.0;
    double target = 0.0;
    double coefficient = 0.0;
    bool settled = true;

    static double coefficientFor (double samples) noexcept { return std::exp (-1.0 / std::max (samples, 1.0)); }

    void setTarget (double value) noexcept
    {
        if (value != target)
        {
            target = value;
            settled = false;
        }
    }

    void jump (double value) noexcept
    {
        stage1 = stage2 = target = value;
        settled = true;
    }

    double step() noexcept
    {
        if (! settled)
        {
            stage1 = (stage1 - target) * coefficient + target;
            stage2 = (stage2 - stage1) * coefficient + stage1;
            const double tolerance = std::max (std::abs (target), 1.0) * 1e-10;
            if (tolerance >= std::abs (stage1 - target) && tolerance >= std::abs (stage2 - target))
                jump (target);
        }
        return stage2;
    }

    double get() const noexcept { return stage2; }
};
} // namespace sabrenne::dsp
