/*
 * Small geometry and colour helpers shared by the panel drawing code, plus the knurled ring, which
 * places its ridges with the same clockwise-from-the-top angles.
 */
#include "effects/parrindel/ui/Knurl.h"

#include <cmath>

namespace parrindel::ui
{
juce::Point<float> pointAt (juce::Point<float> centre, float angle, float distance)
{
    // Screen y grows downwards, hence the minus: angle 0 lands straight above the centre.
    return { centre.x + distance * std::sin (angle), centre.y - distance * std::cos (angle) };
}

juce::Colour mixTowards (juce::Colour from, juce::Colour to, float t)
{
    // Float arithmetic allows a falling channel: 90 towards 63 at t = 1/3 gives 81. t isn't
    // clamped, so callers keep it within 0..1.
    const auto lerp = [t] (juce::uint8 a, juce::uint8 b) { return (juce::uint8) juce::roundToInt ((float) a + ((float) b - (float) a) * t); };
    return juce::Colour (lerp (from.getRed(), to.getRed()), lerp (from.getGreen(), to.getGreen()), lerp (from.getBlue(), to.getBlue()),
                         lerp (from.getAlpha(), to.getAlpha()));
}

void drawKnurl (juce::Graphics& g, juce::Point<float> centre, float innerRadius, float outerRadius, int ridges, juce::Colour colour)
{
    g.setColour (colour.darker (0.25f));
    // Fills the whole disc, so whatever belongs inside innerRadius must be drawn afterwards.
    g.fillEllipse (centre.x - outerRadius, centre.y - outerRadius, 2.0f * outerRadius, 2.0f * outerRadius);
    const auto light = colour.brighter (0.35f), dark = colour.darker (0.55f);
    for (int i = 0; i < ridges; ++i)
    {
        const float a = juce::MathConstants<float>::twoPi * (float) i / (float) ridges;
        // Peaks at 1 for a = -45 degrees, the upper left, and falls to 0 opposite, scaling
        // brightness between 1.15 and 0.65.
        const float lit = 0.5f + 0.5f * std::cos (a + 2.356f - juce::MathConstants<float>::halfPi);
        const auto base = (i % 2 == 0) ? light : dark;
        const auto ridge = base.withBrightness (juce::jmin (1.0f, base.getBrightness() * (0.65f + 0.5f * lit)));
        g.setColour (ridge);
        g.drawLine ({ pointAt (centre, a, innerRadius), pointAt (centre, a, outerRadius - 0.3f) }, 0.9f);
    }
}
} // namespace parrindel::ui
