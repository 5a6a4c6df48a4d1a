/*
 * Draws and operates a round on/off lamp button. A click flips the parameter through the
 * framework's toggle helper, and painting works from two inputs: `value`, the parameter's state,
 * and `lit`, which the editor drives from the power state. The parameter alone decides whether the
 * lens is sunk, while the glow needs both, so a button that is on without power looks pressed but
 * dark.
 */
#include "effects/merrowk/ui/LampButton.h"

#include "effects/merrowk/ui/PanelStyle.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/ToggleClick.h"

namespace merrowk::ui
{
LampButton::LampButton (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor)
    : ParamControl (parameter, valueBubble, anchor)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void LampButton::mouseDown (const juce::MouseEvent&)
{
    qmfx::ui::toggleClick (*this);
}

void LampButton::paint (juce::Graphics& g)
{
    const auto cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f;
    const bool on = value > 0.5f;
    const bool glowing = on && lit;
    // The 0.6 px shift goes to the lens, its ribs and its highlight but not to the bezel or the
    // dark ring, which is what makes the lens look sunk.
    const auto t = on ? 0.6f : 0.0f;

    if (glowing)
    {
        g.setGradientFill (juce::ColourGradient (withAlphaByte (colours::amber, 102), cx, cy, withAlphaByte (colours::amber, 0),
                                                 cx + 21.0f, cy, true));
        // The halo spans 42 px, so the component needs bounds of at least 42 × 42; JUCE clips
        // painting to them.
        g.fillPath (circle (cx, cy, 21.0f));
    }

    const auto bezel = circle (cx, cy, 15.0f);
    qmfx::ui::drawPathShadow (g, bezel, 1.0f, 2.0f, 3.0f, 0.55f);
    juce::ColourGradient bezelFill (juce::Colour (0xfffbfcfd), cx - 9.0f, cy - 10.5f, juce::Colour (0xff5c646a), cx + 10.5f,
                                    cy + 12.0f, false);
    bezelFill.addColour (0.5, juce::Colour (0xffa8b0b6));
    g.setGradientFill (bezelFill);
    g.fillPath (bezel);

    g.setColour (withAlphaByte (juce::Colours::black, 115));
    g.strokePath (circle (cx, cy, 10.8f), juce::PathStrokeType (1.2f));

    const auto inner = glowing ? colours::paleAmber : juce::Colour (0xff8a5a1c);
    const auto outer = glowing ? colours::amber.darker (0.15f) : juce::Colour (0xff3b2408);
    g.setGradientFill (juce::ColourGradient (inner, cx - 2.79f, cy - 2.79f + t, outer, cx + 9.3f, cy + 9.3f + t, true));
    g.fillPath (circle (cx, cy + t, 9.3f));

    g.setColour (withAlphaByte (juce::Colours::white, glowing ? 46 : 18));
    for (int i = 0; i < 6; ++i)
    {
        // The ribs end at 8.835, 95 % of the lens radius of 9.3, and so stay inside its edge.
        const auto p = pointAt (cx, cy + t, (float) i * juce::MathConstants<float>::pi / 3.0f, 8.835f);
        drawLine (g, cx, cy + t, p.x, p.y, 0.5f);
    }

    g.setColour (withAlphaByte (juce::Colours::white, 166));
    g.fillEllipse (cx - 5.115f, cy - 5.58f + t, 4.185f, 2.976f);
}
} // namespace merrowk::ui
