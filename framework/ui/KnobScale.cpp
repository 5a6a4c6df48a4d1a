/*
 * Draws a knob's printed scale through the style's callbacks: plain ticks first, then labels, with
 * a heavier tick for an emphasised one. The style's callbacks must be set before they are needed,
 * since calling an empty std::function throws.
 */
#include "framework/ui/KnobScale.h"

#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace qmfx::ui
{
juce::String scaleNumberText (double v)
{
    // 2.5 prints as "2.5", but 2.96 is not whole and prints as "3.0".
    return std::abs (v - std::round (v)) <= 1e-9 ? juce::String ((int) std::round (v)) : juce::String (v, 1);
}

void drawKnobScale (juce::Graphics& g, float cx, float cy, float diameter, const std::function<float (double)>& mapping,
                    const std::vector<double>& ticks, const std::vector<double>& labels, const std::vector<double>& emphasised,
                    const KnobScaleStyle& style, const std::function<juce::String (double)>& labelText)
{
    const auto r = diameter / 2.0f;
    // A mapped 0, 0.5 or 1 gives -150, 0 or +150 degrees; values mapped outside 0..1 pile up at
    // the ends.
    const auto angleOf = [&] (double v)
    { return juce::jlimit (0.0f, 1.0f, mapping (v)) * juce::degreesToRadians (300.0f) - juce::degreesToRadians (150.0f); };
    for (const auto v : ticks)
        style.tick (g, cx, cy, r + 3.0f, r + 8.0f, angleOf (v), 1.2f, style.tickColour);
    for (const auto v : labels)
    {
        bool big = false;
        for (const auto e : emphasised)
            big = big || std::abs (v - e) <= 1e-9;
        const auto a = angleOf (v);
        if (big)
            style.tick (g, cx, cy, r + 2.0f, r + 10.0f, a, 2.2f, style.emphasisColour);
        const auto p = polar (cx, cy, r + (big ? style.emphasisLabelRadius : style.labelRadius), a);
        style.text (g, labelText != nullptr ? labelText (v) : scaleNumberText (v), p.x, p.y,
                    big ? style.emphasisLabelHeight : style.labelHeight, big ? style.emphasisColour : style.labelColour, 0.02f);
    }
}
} // namespace qmfx::ui
