#include "framework/ui/LensDrawing.h"

#include "framework/ui/ChromeDrawing.h"
#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace qmfx::ui
{
namespace
{
juce::Colour blend (juce::Colour a, juce::Colour b, float t)
{
    return a.interpolatedWith (b, juce::jlimit (0.0f, 1.0f, t));
}
} // namespace

juce::ColourGradient steelChromeGradient (float x1, float y1, float x2, float y2)
{
    juce::ColourGradient grad (juce::Colour (steelPalette::chromeLight), x1, y1, juce::Colour (steelPalette::chromeDark), x2, y2,
                               false);
    grad.addColour (0.45, juce::Colour (steelPalette::chromeMid));
    return grad;
}

void drawSteelLeverBase (juce::Graphics& g, float cx, float cy, float s)
{
    const auto plate = circle (cx, cy, 11.0f * s);
    qmfx::ui::drawPathShadow (g, plate, 1.5f, 2.5f, 3.5f, 0.6f);
    g.setGradientFill (steelChromeGradient (cx - 11.0f * s, cy - 11.0f * s, cx + 11.0f * s, cy + 11.0f * s));
    g.fillPath (plate);
    g.setColour (black (0x80));
    g.strokePath (plate, juce::PathStrokeType (0.7f));

    juce::Path nut;
    for (int k = 0; k < 6; ++k)
    {
        // Corners at 30 + k 60 degrees from the x axis: two point straight up and down.
        const auto a = juce::degreesToRadians (30.0f + 60.0f * (float) k);
        const juce::Point<float> p (cx + 7.5f * s * std::cos (a), cy + 7.5f * s * std::sin (a));
        if (k == 0)
            nut.startNewSubPath (p);
        else
            nut.lineTo (p);
    }
    nut.closeSubPath();
    g.setGradientFill (juce::ColourGradient (juce::Colour (steelPalette::chromeLight), cx - 6.0f * s, cy - 6.0f * s,
                                             juce::Colour (steelPalette::chromeDark), cx + 6.0f * s, cy + 6.0f * s, false));
    g.fillPath (nut);
    g.setColour (black (0x8c));
    g.strokePath (nut, juce::PathStrokeType (0.7f));

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff030405), cx - s, cy - 1.5f * s, juce::Colour (0xff22282c),
                                             cx + 4.0f * s, cy + 4.0f * s, true));
    g.fillPath (circle (cx, cy, 5.4f * s));
    juce::Path arc;
    arc.addCentredArc (cx, cy, 5.4f * s, 5.4f * s, 0.0f, 1.2f, 3.6f, true);
    g.setColour (white (0x80));
    g.strokePath (arc, juce::PathStrokeType (0.6f));
}

void drawLitLens (juce::Graphics& g, juce::Rectangle<float> rect, float lit, float corner, juce::Colour litColour,
                  juce::Colour glowColour, juce::Colour darkColour)
{
    g.setColour (juce::Colour (0xff050607));
    g.fillRoundedRectangle (rect.expanded (1.4f), corner + 0.4f);

    const auto topLeft = blend (brightenedBy (darkColour, 0.625f), brightenedBy (litColour, 0.8f), lit);
    const auto bottomRight = blend (darkColour, darkenedBy (litColour, 0.8f), lit);
    g.setGradientFill (juce::ColourGradient (topLeft, rect.getTopLeft(), bottomRight, rect.getBottomRight(), false));
    g.fillRoundedRectangle (rect, corner);

    if (lit > 0.01f)
    {
        const auto c = rect.getCentre();
        g.setGradientFill (juce::ColourGradient (glowColour.withAlpha (0.6f * lit), c, glowColour.withAlpha (0.0f),
                                                 c.translated (0.45f * rect.getWidth(), 0.0f), true));
        g.fillRoundedRectangle (rect, corner);
    }

    const juce::Rectangle<float> shine (rect.getX() + 1.0f, rect.getY() + 0.6f, rect.getWidth() - 2.0f,
                                        rect.getHeight() / 2.0f - 1.2f);
    g.setGradientFill (juce::ColourGradient (white (0x61), shine.getTopLeft(), white (0), shine.getBottomLeft(), false));
    g.fillRoundedRectangle (shine, 0.9f * corner);
    g.setColour (black (0x99));
    g.drawRoundedRectangle (rect, corner, 0.7f);
}
} // namespace qmfx::ui
