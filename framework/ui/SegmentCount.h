#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

namespace qmfx::ui
{
/** Lit segments of a bar meter of `segments` over `floorDb`..0 dB: none at or below the floor,
    then one per step rounded up (a level just above the floor lights one, 0 dB lights all). */
inline int litSegments (float db, float floorDb, int segments)
{
    if (! (db > floorDb))
        return 0;
    return juce::jlimit (0, segments, (int) std::ceil ((db - floorDb) / -floorDb * (float) segments - 0.0001f));
}
} // namespace qmfx::ui
