#pragma once

namespace qmfx::ui
{
/** Knob travel 0..1 of a normalised value. With a centre value m inside (0, 1) the travel is
    piecewise linear so that m lands at twelve o'clock (travel 0.5); otherwise the sweep is plain
    linear. The value is clamped into 0..1 first. */
float valueToTravel (float centreValue, float value);

/** The inverse of `valueToTravel`; the travel is clamped into 0..1 first. */
float travelToValue (float centreValue, float travel);

/** Pointer angle of a travel, radians clockwise from twelve o'clock: a 300 degree sweep from
    -2.618 to +2.618. */
float travelToAngle (float travel);
} // namespace qmfx::ui
