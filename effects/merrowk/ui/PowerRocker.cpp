/*
 * Draws and operates a two-paddle power switch with an indicator lamp on its upper edge. A click
 * anywhere on it flips the parameter, whichever paddle is hit. Painting builds up from the back:
 * chrome plate, dark well, the two paddle halves, their seam and marks, then the lamp, with the
 * parameter's value deciding which half is pressed and whether the lamp glows.
 */
#include "effects/merrowk/ui/PowerRocker.h"

#include "effects/merrowk/ui/PanelStyle.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/ToggleClick.h"

namespace merrowk::ui
{
PowerRocker::PowerRocker (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor)
    : ParamControl (parameter, valueBubble, anchor)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void PowerRocker::mouseDown (const juce::MouseEvent&)
{
    qmfx::ui::toggleClick (*this);
}

// The shading alone tells the two states apart. A pressed half is darkest at its outer edge, the
// top of the upper half or the bottom of the lower one, so it seems to tilt inwards away from the
// seam. A raised half runs from ivory to cream and gets a light line along its top edge.
void PowerRocker::drawHalf (juce::Graphics& g, juce::Rectangle<float> half, bool pressed, bool upper)
{
    const auto path = roundedRect (half.getX(), half.getY(), half.getWidth(), half.getHeight(), 2.5f);
    if (pressed)
    {
        const auto top = upper ? colours::cream.darker (0.25f) : colours::cream.darker (0.1f);
        const auto bottom = upper ? colours::cream.darker (0.05f) : colours::cream.darker (0.3f);
        g.setGradientFill (juce::ColourGradient (top, 0.0f, half.getY(), bottom, 0.0f, half.getBottom(), false));
        g.fillPath (path);
        return;
    }
    g.setGradientFill (juce::ColourGradient (colours::ivory, 0.0f, half.getY(), colours::cream, 0.0f, half.getBottom(), false));
    g.fillPath (path);
    g.setColour (withAlphaByte (juce::Colours::white, 178));
    drawLine (g, half.getX() + 2.5f, half.getY() + 0.9f, half.getRight() - 2.5f, half.getY() + 0.9f, 0.8f);
}

void PowerRocker::paint (juce::Graphics& g)
{
    const auto cx = (float) getWidth() / 2.0f;
    // The 44 px plate is centred vertically, so in the editor's 40 × 52 bounds it runs from y 4 to
    // y 48.
    const auto top = (float) getHeight() / 2.0f - 22.0f;
    const bool on = value > 0.5f;

    const auto plate = roundedRect (cx - 14.0f, top, 28.0f, 44.0f, 5.0f);
    qmfx::ui::drawPathShadow (g, plate, 1.0f, 2.2f, 3.0f, 0.55f);
    g.setGradientFill (chromeGradient (top, top + 44.0f));
    g.fillPath (plate);

    g.setColour (colours::well);
    g.fillPath (roundedRect (cx - 10.5f, top + 3.5f, 21.0f, 37.0f, 3.0f));

    const auto rx = cx - 9.0f, ry = top + 5.0f;
    // The halves get opposite `pressed` flags, so exactly one is in: the upper when on, the lower
    // when off. Each is 17 px high, and together they leave a 1.5 px rim of the well visible all
    // round.
    drawHalf (g, { rx, ry, 18.0f, 17.0f }, on, true);
    drawHalf (g, { rx, ry + 17.0f, 18.0f, 17.0f }, ! on, false);

    g.setColour (withAlphaByte (juce::Colours::black, 140));
    drawLine (g, rx + 1.0f, ry + 17.0f, rx + 17.0f, ry + 17.0f, 0.9f);

    // The marks, a bar for on and a ring for off, sit at the middle of their halves, 8.5 and 25.5
    // px below ry. They are drawn after the paddles, which would otherwise cover them.
    g.setColour (withAlphaByte (colours::ink, 217));
    drawLine (g, rx + 9.0f, ry + 4.0f, rx + 9.0f, ry + 13.0f, 1.4f);
    g.strokePath (circle (rx + 9.0f, ry + 25.5f, 3.8f), juce::PathStrokeType (1.3f));

    // The lamp is centred half a pixel above the plate's top edge and so overlaps it; it has to be
    // painted after the plate.
    const auto ly = top - 0.5f;
    if (on)
    {
        g.setGradientFill (juce::ColourGradient (withAlphaByte (colours::amber, 128), cx, ly, withAlphaByte (colours::amber, 0),
                                                 cx + 9.0f, ly, true));
        g.fillPath (circle (cx, ly, 9.0f));
    }
    const auto lensInner = on ? colours::paleAmber : juce::Colour (0xff7a4f18);
    const auto lensOuter = on ? colours::amber : juce::Colour (0xff35210a);
    g.setGradientFill (juce::ColourGradient (lensInner, cx - 1.0f, ly - 1.0f, lensOuter, cx + 3.6f, ly + 3.6f, true));
    const auto lens = circle (cx, ly, 3.6f);
    g.fillPath (lens);
    g.setColour (withAlphaByte (juce::Colours::black, 128));
    g.strokePath (lens, juce::PathStrokeType (0.6f));
    g.setColour (withAlphaByte (juce::Colours::white, 178));
    g.fillEllipse (cx - 1.9f, ly - 2.1f, 1.6f, 1.2f);
}
} // namespace merrowk::ui
