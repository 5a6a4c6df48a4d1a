/*
 * Draws a round jewel lamp whose look follows one lit amount. setLit stores the amount and asks
 * for a repaint; paint clamps it to 0..1 and builds the lamp from back to front: halo, shadowed
 * chrome bezel, lens, highlight and rim.
 */
#include "effects/gorvath/ui/Lamp.h"

#include "effects/gorvath/ui/ControlDrawing.h"
#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace gorvath::ui
{
Lamp::Lamp (float size, juce::Colour coreIn, juce::Colour glowIn, juce::Colour offIn)
    : qmfx::ui::JewelLamp (size, glowIn, coreIn, offIn), core (coreIn), glow (glowIn), off (offIn)
{
}

Lamp::~Lamp() = default;

void Lamp::setLit (float amount)
{
    // A change too small to pass is not stored either, so a slow fade still adds up against the
    // last stored amount and gets through.
    if (std::abs (amount - brightness) > 0.001f)
    {
        brightness = amount;
        repaint();
    }
}

void Lamp::paint (juce::Graphics& g)
{
    const auto c = getLocalBounds().toFloat().getCentre();
    const auto r = getDiameter() / 2.0f;
    const auto lit = juce::jlimit (0.0f, 1.0f, brightness);

    if (lit > 0.01f)
    {
        // The halo fades out 12 px beyond the lens, so a 20 px lens gets a 44 px disc.
        g.setGradientFill (juce::ColourGradient (glow.withAlpha (0.35f * lit), c, glow.withAlpha (0.0f),
                                                 c.translated (r + 12.0f, 0.0f), true));
        g.fillEllipse (c.x - r - 12.0f, c.y - r - 12.0f, 2.0f * r + 24.0f, 2.0f * r + 24.0f);
    }

    juce::Path bezel;
    bezel.addEllipse (c.x - r - 2.5f, c.y - r - 2.5f, 2.0f * r + 5.0f, 2.0f * r + 5.0f);
    qmfx::ui::drawPathShadow (g, bezel, 1.2f, 2.0f, 2.5f, 0.5f);
    g.setGradientFill (chromeGradient (c.x - r, c.y - r, c.x + r, c.y + r));
    g.fillPath (bezel);

    // Unlit, both lens colours derive from `off`; at 0.5 each is halfway to its lit colour.
    const auto centreColour = lightened (off, 5.0f / 7.0f).interpolatedWith (core, lit);
    const auto edgeColour = off.interpolatedWith (scaled (glow, 10.0f / 13.0f), lit);
    g.setGradientFill (juce::ColourGradient (centreColour, c.x - 0.4f * r, c.y - 0.5f * r, edgeColour, c.x + r, c.y + r,
                                             true));
    g.fillEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
    g.setColour (white (0x73));
    g.fillEllipse (c.x - 0.55f * r, c.y - 0.6f * r, 0.55f * r, 0.4f * r);
    g.setColour (black (0x99));
    g.drawEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r, 0.7f);
}
} // namespace gorvath::ui
