/*
 * Paints a lamp in layers: shadowed bezel, halo, lens, shine and rim. The owner's brightness
 * drives the halo's alpha and, clamped to 0..1, the two lens colours that paint() asks for, so a
 * new brightness shows only at the next repaint. A press on the component runs the callback if one
 * is set.
 */
#include "framework/ui/JewelLamp.h"

#include "framework/ui/DrawingHelpers.h"

namespace qmfx::ui
{
JewelLamp::JewelLamp (float lensDiameter, juce::Colour glow, juce::Colour lit, juce::Colour unlit)
    : diameter (lensDiameter),
      glowColour (glow),
      litColour (lit),
      unlitColour (unlit)
{
    setInterceptsMouseClicks (true, false);
}

JewelLamp::~JewelLamp() = default;

juce::Colour JewelLamp::lensCentreColour() const
{
    return unlitColour.interpolatedWith (glowColour, juce::jlimit (0.0f, 1.0f, brightness));
}

juce::Colour JewelLamp::lensEdgeColour() const
{
    return unlitColour.darker (0.4f).interpolatedWith (litColour, juce::jlimit (0.0f, 1.0f, brightness));
}

void JewelLamp::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void JewelLamp::paint (juce::Graphics& g)
{
    const float cx = (float) getWidth() / 2.0f;
    const float cy = (float) getHeight() / 2.0f;
    const float r = diameter / 2.0f;

    juce::Path bezel;
    // The bezel stands 2.5 px outside the lens whatever its size: a 20 px lens gets a 25 px ring.
    bezel.addEllipse (cx - r - 2.5f, cy - r - 2.5f, 2.0f * r + 5.0f, 2.0f * r + 5.0f);
    drawPathShadow (g, bezel, 1.0f, 1.8f, 2.5f, 0.45f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff6f8fa), cx - r, cy - r,
                                             juce::Colour (0xff6f777f), cx + r, cy + r, false));
    g.fillPath (bezel);

    if (hasHalo())
    {
        g.setGradientFill (juce::ColourGradient (glowColour.withAlpha (0.45f * brightness), cx, cy,
                                                 glowColour.withAlpha ((juce::uint8) 0), cx + 2.4f * r, cy, true));
        g.fillEllipse (cx - 2.4f * r, cy - 2.4f * r, 4.8f * r, 4.8f * r);
    }

    // The gradient's radius is about 1.87 r from its off-centre start, while the lens ends at most
    // 1.46 r from there, so the rim gets at most about 78 % of the way to the edge colour.
    g.setGradientFill (juce::ColourGradient (lensCentreColour(), cx - 0.3f * r, cy - 0.35f * r,
                                             lensEdgeColour(), cx + r, cy + r, true));
    g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);

    g.setColour (juce::Colour (0x8cffffff));
    g.fillEllipse (cx - 0.55f * r, cy - 0.6f * r, 0.55f * r, 0.4f * r);

    g.setColour (juce::Colour (0x80000000));
    g.drawEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r, 0.6f);
}
} // namespace qmfx::ui
