/*
 * Implements a square push button that flips its parameter on a mouse press and paints itself as a
 * chrome frame around a lens. The press goes through toggleParamControl, a free function so that
 * other controls can share the rule. Painting derives a single 0 or 1 from isLit and uses it to
 * blend the lens colours and to switch the glows, so a change of value or glowEnabled shows only
 * after a repaint.
 */
#include "effects/ostrel/ui/LitSquare.h"

#include "effects/ostrel/ui/Palette.h"
#include "framework/ui/DrawingHelpers.h"

namespace ostrel::ui
{
using namespace palette;

void toggleParamControl (qmfx::ui::ParamControl& control)
{
    // Exactly 0.5 counts as off here, just as in isLit, so the press and the painted state agree
    // on the boundary.
    control.setValueAsCompleteGesture (control.getValue() > 0.5f ? 0.0f : 1.0f);
}

LitSquare::LitSquare (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor,
                      float side)
    : ParamControl (parameter, valueBubble, anchor), size (side)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

LitSquare::~LitSquare() = default;

void LitSquare::mouseDown (const juce::MouseEvent&)
{
    toggleParamControl (*this);
}

bool LitSquare::hitTest (int x, int y)
{
    const auto c = getLocalBounds().toFloat().getCentre();
    // The component is larger than the square to leave room for the glow, so presses on that
    // surplus are turned away. A side of 40 accepts 22 pixels either way from the centre, 2 beyond
    // the frame.
    const float half = 0.5f * (size + 4.0f);
    return std::abs ((float) x - c.x) <= half && std::abs ((float) y - c.y) <= half;
}

void LitSquare::paint (juce::Graphics& g)
{
    const auto c = getLocalBounds().toFloat().getCentre();
    const float cx = c.x, cy = c.y, s = size;
    const float lit = isLit() ? 1.0f : 0.0f;
    if (lit > 0.0f)
    {
        // The glow reaches 24 pixels past the square's half side, so the bounds need at least size
        // + 48 in both directions or it is clipped; a side of 40 needs 88.
        g.setGradientFill (juce::ColourGradient (amber.withAlpha ((juce::uint8) 76), cx, cy, amber.withAlpha ((juce::uint8) 0),
                                                 cx + 0.5f * s + 24.0f, cy, true));
        g.fillEllipse (cx - 0.5f * (s + 48.0f), cy - 0.5f * (s + 48.0f), s + 48.0f, s + 48.0f);
    }

    const juce::Rectangle<float> bezelBox (cx - 0.5f * s, cy - 0.5f * s, s, s);
    juce::Path bezel;
    bezel.addRoundedRectangle (bezelBox, 4.0f);
    qmfx::ui::drawPathShadow (g, bezel, 2.0f, 3.0f, 4.0f, 0.55f);
    g.setGradientFill (chromeGradient (bezelBox.getX(), bezelBox.getY(), bezelBox.getRight(), bezelBox.getBottom()));
    g.fillPath (bezel);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 140));
    g.strokePath (bezel, juce::PathStrokeType (0.7f));

    // The lens is inset 5.5 on both sides, hence 11: a side of 40 leaves 29. The clamp keeps a
    // very small square from producing a negative size.
    const float inner = juce::jmax (s - 11.0f, 0.0f);
    g.setColour (juce::Colour (0xff050607));
    // The dark recess shows as a 1.4 pixel rim around the lens, which is drawn over it.
    g.fillRoundedRectangle (cx - 0.5f * s + 4.1f, cy - 0.5f * s + 4.1f, inner + 2.8f, inner + 2.8f, 2.6f);

    const juce::Rectangle<float> lens (cx - 0.5f * s + 5.5f, cy - 0.5f * s + 5.5f, inner, inner);
    g.setGradientFill (juce::ColourGradient (towardsWhite (lampOff, 0.625f).interpolatedWith (towardsWhite (amber, 0.8f), lit),
                                             lens.getX(), lens.getY(),
                                             lampOff.interpolatedWith (scaled (amber, 0.8f), lit), lens.getRight(),
                                             lens.getBottom(), false));
    g.fillRoundedRectangle (lens, 2.2f);
    if (lit > 0.0f)
    {
        g.setGradientFill (juce::ColourGradient (amberLight.withAlpha ((juce::uint8) 153), lens.getCentreX(), lens.getCentreY(),
                                                 amberLight.withAlpha ((juce::uint8) 0), lens.getCentreX() + 0.55f * inner,
                                                 lens.getCentreY(), true));
        g.fillRoundedRectangle (lens, 2.2f);
    }
    // The gloss fades out at the lens centre, and its shape stops 0.6 above that, so it covers
    // only the upper half.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 97), 0.0f, lens.getY(),
                                             juce::Colours::white.withAlpha ((juce::uint8) 0), 0.0f, lens.getCentreY(), false));
    g.fillRoundedRectangle (lens.getX() + 1.0f, lens.getY() + 0.6f, juce::jmax (inner - 2.0f, 0.0f),
                            juce::jmax (0.5f * inner - 1.2f, 0.0f), 2.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 153));
    g.drawRoundedRectangle (lens, 2.2f, 0.7f);
}
} // namespace ostrel::ui
