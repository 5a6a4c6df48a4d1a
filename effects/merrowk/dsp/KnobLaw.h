#pragma once

#include <array>

namespace merrowk::dsp
{
/** A control law over the stepped knob positions 1 (slowest) to 7 (fastest): seven positive values,
    interpolated geometrically between neighbouring positions. */
struct KnobLaw
{
    std::array<double, 7> values {};

    /** The law at a position, clamped to 1..7. */
    double valueAt (double position) const noexcept;

    /** Attack charge rate d (per second). */
    static const KnobLaw attackRate;
    /** The release network's rates (per second): H refills the slow store's reservoir, L couples
        the reservoir into the slow store, C drains the slow store. */
    static const KnobLaw releaseH;
    static const KnobLaw releaseL;
    static const KnobLaw releaseC;
};
} // namespace merrowk::dsp
