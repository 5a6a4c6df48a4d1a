#pragma once

#include <cstdint>

namespace rusbane::dsp
{
/** The event state of one detection path: the open run of exceedances and the one repair span
    queued behind it. Positions are absolute sample counts since the detector's reset. */
struct EventTracker
{
    bool active = false;
    bool longEvent = false; // the open run is too long to be a click
    int64_t first = 0;      // first exceedance of the open run
    int64_t last = 0;       // last exceedance of the open run
    bool pending = false;
    int64_t pendingStart = 0; // queued span, inclusive sample positions
    int64_t pendingEnd = 0;
    int pendingKind = 0; // 0 edge touch-up of a long run, 1 long click, 2 click within the merge gap

    void clear() noexcept { *this = EventTracker(); }
};
} // namespace rusbane::dsp
