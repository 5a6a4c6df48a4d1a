/*
 * Turns decibels into needle angles and component bounds into the arc those angles are drawn on.
 * The level goes through gain to a scale fraction and then to an angle, which pointOnArc places on
 * the geometry.
 */
#include "effects/vessarin/ui/VuScale.h"

#include <algorithm>
#include <cmath>

namespace vessarin::ui
{
float decibelsToGain (float dB)
{
    return std::pow (10.0f, dB / 20.0f);
}

float vuFraction (float dB)
{
    const float level = std::clamp (dB, -28.0f, 4.0f);
    const float bottom = decibelsToGain (-20.0f);
    const float top = decibelsToGain (3.0f);
    // 0 dB gives (1 - 0.1) / (1.4125 - 0.1) = 0.686, an angle of about 0.30. At the clamped ends,
    // -28 dB gives -0.046 and +4 dB gives 1.13, so the final clamp sets the needle's stops.
    const float fraction = (decibelsToGain (level) - bottom) / (top - bottom);
    return std::clamp (fraction, -0.03f, 1.06f);
}

float vuAngle (float dB)
{
    return vuFraction (dB) * 1.6f - 0.8f;
}

MeterGeometry meterGeometry (juce::Rectangle<float> bounds)
{
    MeterGeometry m;
    m.windowX = bounds.getX() + 6.0f;
    m.windowY = bounds.getY() + 6.0f;
    m.windowWidth = std::max (bounds.getWidth() - 12.0f, 0.0f);
    m.windowHeight = std::max (bounds.getHeight() - 12.0f, 0.0f);
    // Bounds of 212 x 132 leave a 200 x 120 window: the width allows 92 / sin 0.8 = 128.2, the
    // height 122.4, and the smaller wins.
    m.radius = std::min ((m.windowWidth / 2.0f - 8.0f) / std::sin (0.8f), 1.02f * m.windowHeight);
    m.centreX = m.windowX + m.windowWidth / 2.0f;
    m.centreY = m.windowY + 0.3f * m.windowHeight + m.radius;
    return m;
}

juce::Point<float> pointOnArc (const MeterGeometry& geometry, float radius, float angle)
{
    // Screen y grows downwards, hence the minus before the cosine.
    return { geometry.centreX + radius * std::sin (angle), geometry.centreY - radius * std::cos (angle) };
}
} // namespace vessarin::ui
