#pragma once

#include <algorithm>

namespace qmfx::dsp
{
/** A linear fade between 0 (off, dry) and 1 (on, processed) that moves one step per sample, so a
    switch sounds the same at every host block size: the target may change at any block, the
    position only ever moves by `next()`. Power, bypass and mode switches ride on it.
    Audio thread, no allocation. */
class LinearFade
{
public:
    /** The fade's length; the position is kept. */
    void prepare (double sampleRate, double fadeMs) noexcept
    {
        step = 1.0 / std::max (sampleRate * fadeMs / 1000.0, 1.0);
    }

    void setTarget (bool on) noexcept { target = on ? 1.0 : 0.0; }
    bool getTarget() const noexcept { return target > 0.5; }

    /** Lands at the target (a transport reset, or the first block after prepare). */
    void snap() noexcept { position = target; }

    /** The position for this sample, then one step towards the target. */
    double next() noexcept
    {
        const double now = position;
        position = target > position ? std::min (position + step, target) : std::max (position - step, target);
        return now;
    }

    double get() const noexcept { return position; }
    bool isSettled() const noexcept { return position == target; }
    /** Fully off and staying there: the processed path may sleep. */
    bool isSilentlyOff() const noexcept { return position == 0.0 && target == 0.0; }

private:
    double step = 1.0 / 480.0, position = 1.0, target = 1.0;
};
} // namespace qmfx::dsp
