/*
 * Draws a numbered key and keeps two flags that choose its look. The owner pushes the flags
 * through setState, which asks for a repaint only when one differs, and paint then reads them
 * back. Both files' drawing helpers supply the shadow, edge line and digit.
 */
#include "effects/dremmet/ui/BandButton.h"

#include "effects/dremmet/ui/ControlDrawing.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"

namespace dremmet::ui
{
BandButton::BandButton (int number) : bandNumber (number)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

BandButton::~BandButton() = default;

bool BandButton::setState (bool isLit, bool isSelected)
{
    // setState runs on every editor tick, so equal flags leave early and cost no repaint.
    if (isLit == lit && isSelected == selected)
        return false;
    lit = isLit;
    selected = isSelected;
    repaint();
    return true;
}

void BandButton::paint (juce::Graphics& g)
{
    const auto centre = getLocalBounds().toFloat().getCentre();
    const float x0 = centre.x - 14.0f, y0 = centre.y - 12.0f;
    const juce::Colour amber (colours::amber);

    if (selected)
    {
        // The frame is 36 by 32 around a 28 by 24 key, which leaves 4 pixels on each side.
        g.setColour (amber.withAlpha ((juce::uint8) 230));
        g.drawRoundedRectangle (x0 - 4.0f, y0 - 4.0f, 36.0f, 32.0f, 4.5f, 1.6f);
    }

    juce::Path key;
    key.addRoundedRectangle (x0, y0, 28.0f, 24.0f, 3.0f);
    qmfx::ui::drawPathShadow (g, key, 1.2f, 2.5f, 3.0f, 0.55f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff34373b), x0, y0, juce::Colour (0xff070708), x0, y0 + 24.0f, false));
    g.fillPath (key);
    g.setColour (qmfx::ui::white (56));
    strokeLine (g, { x0 + 3.0f, y0 + 1.0f }, { x0 + 25.0f, y0 + 1.0f }, 0.8f);
    g.setColour (qmfx::ui::black (178));
    g.strokePath (key, juce::PathStrokeType (0.8f));

    juce::Colour number (juce::Colour (0xffe6e2d8).withAlpha ((juce::uint8) 140));
    if (lit)
    {
        // The radial fade ends 11 pixels from the centre, the radius of the circle it fills, so
        // the glow has no visible edge.
        g.setGradientFill (juce::ColourGradient (amber.withAlpha ((juce::uint8) 115), centre, amber.withAlpha ((juce::uint8) 0),
                                                 centre.translated (11.0f, 0.0f), true));
        g.fillPath (qmfx::ui::circle (centre.x, centre.y, 11.0f));
        number = juce::Colour (colours::accent);
    }
    qmfx::ui::drawCentredText (g, juce::String (bandNumber), centre.x, centre.y + 0.5f, 15.0f, number, 0.0f);
}
} // namespace dremmet::ui
