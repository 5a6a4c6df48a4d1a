/*
 * Implements a two-state parameter button drawn as a coloured lens in a chrome frame. A press
 * flips the value and sends it as one complete gesture. Painting and hit testing start from the
 * same centred rectangle, so the component can be larger than the button and leave room for the
 * glow.
 */
#include "effects/gorvath/ui/LitButton.h"

#include "effects/gorvath/ui/ControlDrawing.h"
#include "framework/ui/DrawingHelpers.h"

namespace gorvath::ui
{
LitButton::LitButton (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble,
                      juce::Point<float> anchor, float w, float h, juce::Colour lit, juce::Colour glow, juce::Colour dark)
    : ParamControl (parameter, valueBubble, anchor), width (w), height (h), litColour (lit), glowColour (glow),
      darkColour (dark)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

LitButton::~LitButton() = default;

void LitButton::setGlowEnabled (bool enabled)
{
    if (enabled != glowEnabled)
    {
        glowEnabled = enabled;
        repaint();
    }
}

juce::Rectangle<float> LitButton::buttonBounds() const
{
    return juce::Rectangle<float> (width, height).withCentre (getLocalBounds().toFloat().getCentre());
}

void LitButton::mouseDown (const juce::MouseEvent&)
{
    // Above 0.5 counts as on: 1 goes to 0, while exactly 0.5 goes to 1.
    setValueAsCompleteGesture (value > 0.5f ? 0.0f : 1.0f);
    showBubble();
}

bool LitButton::hitTest (int x, int y)
{
    // Only the body and 2 px around it take clicks, so a press on the outer glow does not toggle
    // the parameter.
    return buttonBounds().expanded (2.0f).contains ((float) x, (float) y);
}

void LitButton::paint (juce::Graphics& g)
{
    const auto body = buttonBounds();
    const auto lit = isLit();
    if (lit)
    {
        const auto c = body.getCentre();
        // The gradient runs out at the ellipse's left and right ends: 52 px from the centre for a
        // 60 px button.
        g.setGradientFill (juce::ColourGradient (litColour.withAlpha ((juce::uint8) 0x4c), c, litColour.withAlpha (0.0f),
                                                 c.translated (width / 2.0f + 22.0f, 0.0f), true));
        g.fillEllipse (juce::Rectangle<float> (width + 44.0f, height + 44.0f).withCentre (c));
    }

    juce::Path outline;
    outline.addRoundedRectangle (body, 5.0f);
    qmfx::ui::drawPathShadow (g, outline, 2.0f, 3.0f, 4.0f, 0.55f);
    g.setGradientFill (chromeGradient (body.getX(), body.getY(), body.getRight(), body.getBottom()));
    g.fillPath (outline);
    g.setColour (black (0x8c));
    g.strokePath (outline, juce::PathStrokeType (0.7f));

    drawLitLens (g, body.reduced (4.5f), lit ? 1.0f : 0.0f, 3.0f, litColour, glowColour, darkColour);
}
} // namespace gorvath::ui
