/*
 * Shows and flips a two-state parameter. A press writes 0 or 1 through the parameter control base
 * and shows the value bubble, while paint() reads the current value together with the glow flag
 * and draws halo, chrome and lens. The button sits centred in a component that needs 22 px around
 * it for the whole halo, and hitTest() keeps most of that margin from taking clicks.
 */
#include "framework/ui/LensButton.h"

#include "framework/ui/ChromeDrawing.h"
#include "framework/ui/LensDrawing.h"
#include "framework/ui/DrawingHelpers.h"

namespace qmfx::ui
{
LensButton::LensButton (juce::RangedAudioParameter& parameter, ValueBubble& valueBubble,
                      juce::Point<float> anchor, float w, float h, juce::Colour lit, juce::Colour glow, juce::Colour dark)
    : ParamControl (parameter, valueBubble, anchor), width (w), height (h), litColour (lit), glowColour (glow),
      darkColour (dark)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

LensButton::~LensButton() = default;

void LensButton::setGlowEnabled (bool enabled)
{
    if (enabled != glowEnabled)
    {
        glowEnabled = enabled;
        repaint();
    }
}

juce::Rectangle<float> LensButton::buttonBounds() const
{
    return juce::Rectangle<float> (width, height).withCentre (getLocalBounds().toFloat().getCentre());
}

void LensButton::mouseDown (const juce::MouseEvent&)
{
    // Tests the value and not isLit(), so a press still flips the parameter while the glow is
    // disabled; exactly 0.5 counts as off and goes to 1.
    setValueAsCompleteGesture (value > 0.5f ? 0.0f : 1.0f);
    showBubble();
}

bool LensButton::hitTest (int x, int y)
{
    return buttonBounds().expanded (2.0f).contains ((float) x, (float) y);
}

void LensButton::paint (juce::Graphics& g)
{
    const auto body = buttonBounds();
    const auto lit = isLit();
    if (lit)
    {
        const auto c = body.getCentre();
        g.setGradientFill (juce::ColourGradient (litColour.withAlpha ((juce::uint8) 0x4c), c, litColour.withAlpha (0.0f),
                                                 c.translated (width / 2.0f + 22.0f, 0.0f), true));
        g.fillEllipse (juce::Rectangle<float> (width + 44.0f, height + 44.0f).withCentre (c));
    }

    juce::Path outline;
    outline.addRoundedRectangle (body, 5.0f);
    drawPathShadow (g, outline, 2.0f, 3.0f, 4.0f, 0.55f);
    g.setGradientFill (steelChromeGradient (body.getX(), body.getY(), body.getRight(), body.getBottom()));
    g.fillPath (outline);
    g.setColour (black (0x8c));
    g.strokePath (outline, juce::PathStrokeType (0.7f));

    // The lens paints its own dark surround 1.4 px beyond this rectangle, so 3.1 px of the 4.5 px
    // chrome border stays visible.
    drawLitLens (g, body.reduced (4.5f), lit ? 1.0f : 0.0f, 3.0f, litColour, glowColour, darkColour);
}
} // namespace qmfx::ui
