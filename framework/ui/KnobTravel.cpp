/*
 * Maps a knob's value to travel and back, and travel to a pointer angle.
 */
#include "framework/ui/KnobTravel.h"

#include <algorithm>

namespace qmfx::ui
{
namespace
{
bool hasCentre (float m)
{
    // Leaving out 0 and 1 keeps valueToTravel from dividing by zero.
    return m > 0.0f && m < 1.0f;
}
} // namespace

float valueToTravel (float centreValue, float value)
{
    const float x = std::clamp (value, 0.0f, 1.0f);
    const float m = centreValue;
    if (! hasCentre (m))
        return x;
    // With m = 0.25, a value of 0.1 gives travel 0.2, and travelToValue turns 0.2 back into 0.1.
    if (x < m)
        return x * 0.5f / m;
    return (x - m) * 0.5f / (1.0f - m) + 0.5f;
}

float travelToValue (float centreValue, float travel)
{
    const float t = std::clamp (travel, 0.0f, 1.0f);
    const float m = centreValue;
    if (! hasCentre (m))
        return t;
    if (t < 0.5f)
        return 2.0f * t * m;
    return (t - 0.5f) * 2.0f * (1.0f - m) + m;
}

float travelToAngle (float travel)
{
    return travel * 5.236f - 2.618f;
}
} // namespace qmfx::ui
