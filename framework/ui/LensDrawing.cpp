/*
 * Supplies steel variants of shared chrome drawing and paints a glass lens. The lens is built up
 * in order: dark surround, diagonal body, centre glow, shine over the upper half, outline; later
 * layers cover earlier ones, so the order matters. The lit amount blends the body colours and sets
 * the glow's strength, so a lens can also be partly lit.
 */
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
    // Only the look is set up here; drawLeverBase does the drawing at the given centre and scale.
    LeverMountLook steel;
    steel.light = juce::Colour (steelPalette::chromeLight);
    steel.mid = juce::Colour (steelPalette::chromeMid);
    steel.dark = juce::Colour (steelPalette::chromeDark);
    steel.shadowOpacity = 0.6f;
    steel.plateOutlineAlpha = 0x80;
    steel.nutOutlineAlpha = 0x8c;
    steel.bore = juce::Colour (0xff22282c);
    steel.boreHighlight = true;
    drawLeverBase (g, cx, cy, s, steel);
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

    // The glow fades to nothing at 0.45 of the width from the centre, just inside the left and
    // right edges; near 0 it would be invisible and is skipped.
    if (lit > 0.01f)
    {
        const auto c = rect.getCentre();
        g.setGradientFill (juce::ColourGradient (glowColour.withAlpha (0.6f * lit), c, glowColour.withAlpha (0.0f),
                                                 c.translated (0.45f * rect.getWidth(), 0.0f), true));
        g.fillRoundedRectangle (rect, corner);
    }

    // For a lens 20 px high the shine runs from 0.6 to 9.4 px below the top, ending just above the
    // middle.
    const juce::Rectangle<float> shine (rect.getX() + 1.0f, rect.getY() + 0.6f, rect.getWidth() - 2.0f,
                                        rect.getHeight() / 2.0f - 1.2f);
    g.setGradientFill (juce::ColourGradient (white (0x61), shine.getTopLeft(), white (0), shine.getBottomLeft(), false));
    g.fillRoundedRectangle (shine, 0.9f * corner);
    g.setColour (black (0x99));
    g.drawRoundedRectangle (rect, corner, 0.7f);
}
} // namespace qmfx::ui
