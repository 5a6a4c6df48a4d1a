#pragma once

#include <algorithm>
#include <cmath>

namespace gorvath::dsp
{
/** Two cascaded one-pole stages that stop exactly on their target, so a settled value compares
    equal to it and the engine can take its cheap paths again. */
struct SmoothedValue
{
    double stage = 0.0;
    double value = 0.0;
    double target = 0.0;
    bool moving = false;

    double advance (double coef) noexcept
    {
        if (! moving)
            return value;
        stage += (target - stage) * coef;
        value += (stage - value) * coef;
        const auto eps = std::max (std::abs (target), 1.0) * 1e-12;
        if (std::abs (target - stage) <= eps && std::abs (target - value) <= eps)
        {
            stage = value = target;
            moving = false;
        }
        return value;
    }

    void setTarget (double v) noexcept
    {
        if (v != target || std::isnan (v) || std::isnan (target))
        {
            target = v;
            moving = true;
        }
    }

    void setImmediate (double v) noexcept
    {
        stage = value = target = v;
        moving = false;
    }

    void set (double v, bool immediate) noexcept
    {
        if (immediate)
            setImmediate (v);
        else
            setTarget (v);
    }
};

/** Raised-cosine fade between two levels, used for the wet amount when the effect is switched. */
struct Crossfade
{
    static constexpr int defaultLength = 480;

    double from = 1.0;
    double to = 1.0;
    int remaining = 0;
    int length = defaultLength;

    double level() const noexcept
    {
        if (remaining <= 0)
            return to;
        constexpr double pi = 3.14159265358979323846;
        return to + (from - to) * (1.0 + std::cos (pi * (length - remaining) / length)) * 0.5;
    }

    void fadeTo (double newLevel) noexcept
    {
        if (newLevel == to)
            return;
        from = level();
        to = newLevel;
        remaining = length;
    }

    void settle (double newLevel) noexcept
    {
        from = to = newLevel;
        remaining = 0;
    }
};
} // namespace gorvath::dsp
