/*
 * Paints the lit buttons and the power lever from gradients and paths, and turns mouse events into
 * parameter flips or callbacks. The mouse handlers change state and ask for a repaint, while the
 * paint methods work out the look afresh from that state. Both button classes share one drawing
 * function and differ in when they act: the parameter controls on the press, the action button on
 * the release. Within each drawing function the order of calls is the stacking order, from glow or
 * shadow up to the highlights.
 */
#include "effects/harvine/ui/Buttons.h"

#include "effects/harvine/ui/Style.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"
#include "framework/ui/ToggleClick.h"

#include <cmath>

namespace harvine::ui
{
namespace
{
// Works in HSV so hue and saturation stay put; brightness is capped at 1 and alpha is kept.
juce::Colour scaledBrightness (juce::Colour c, float k)
{
    return juce::Colour::fromHSV (c.getHue(), c.getSaturation(), std::min (1.0f, c.getBrightness() * k), c.getFloatAlpha());
}

juce::Colour scaledSaturation (juce::Colour c, float k)
{
    return juce::Colour::fromHSV (c.getHue(), std::min (1.0f, c.getSaturation() * k), c.getBrightness(), c.getFloatAlpha());
}

// Scales red, green and blue separately and drops the fraction: 0x55 (85) times 5/6 is 70.8 and
// becomes 70. Alpha is unchanged.
juce::Colour scaledChannels (juce::Colour c, float k)
{
    const auto channel = [k] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0, 255, (int) ((float) v * k)); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

// The point at distance r from the centre, with angle 0 pointing up and growing clockwise. As y
// runs downward, angle 0 gives (cx, cy - r) and pi gives (cx, cy + r).
juce::Point<float> along (float cx, float cy, float angle, float r)
{
    return { cx + r * std::sin (angle), cy - r * std::cos (angle) };
}
} // namespace

void drawLitButton (juce::Graphics& g, juce::Rectangle<float> face, const ButtonCaption& caption, float lit, bool pressed)
{
    const float x = face.getX(), y = face.getY(), w = face.getWidth(), h = face.getHeight();
    const auto c = face.getCentre();
    const auto colour = caption.colour;

    // The glow comes first so that bezel and face cover its middle. Its gradient reaches zero
    // alpha at 0.85 w, exactly the ellipse's half width, so no edge shows at the sides.
    if (lit > 0.0f)
    {
        g.setGradientFill (juce::ColourGradient (colour.withAlpha (alphaOf (lit * 0.3f)), c.x, c.y, colour.withAlpha ((juce::uint8) 0), c.x + 0.85f * w,
                                                 c.y, true));
        g.fillEllipse (x - 0.35f * w, y - 0.9f * h, std::max (0.0f, 1.7f * w), std::max (0.0f, 2.8f * h));
    }

    juce::Path bezel;
    // A full plate reaching 2.2 beyond the face on each side; the face painted later leaves only
    // its rim visible.
    bezel.addRoundedRectangle (x - 2.2f, y - 2.2f, w + 4.4f, h + 4.4f, 3.4f);
    qmfx::ui::drawPathShadow (g, bezel, 1.2f, 2.0f, 2.2f, 0.55f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffeef0f1), x, y - 2.0f, juce::Colour (0xff50545a), x, y + h + 2.0f, false));
    g.fillPath (bezel);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
    g.strokePath (bezel, juce::PathStrokeType (0.6f));

    // Pressing moves the top edge down by 1.1 but the bottom up by only 0.1, so the face shrinks
    // and its centre drops by 0.5. The caption is placed from r and moves along.
    const auto r = pressed ? juce::Rectangle<float> (x + 0.6f, y + 1.1f, w - 1.2f, h - 1.2f) : face;
    juce::Path facePath;
    facePath.addRoundedRectangle (r, 2.2f);
    // The unlit face is the caption colour at 30% brightness and 75% saturation. Values of lit
    // between 0 and 1 blend from it to the full colour.
    const auto off = scaledSaturation (scaledBrightness (colour, 0.3f), 0.75f);
    const auto base = off.interpolatedWith (colour, lit);
    const auto top = off.interpolatedWith (colour.brighter (0.55f), lit);
    g.setGradientFill (juce::ColourGradient (top, r.getCentreX(), r.getCentreY(), base.darker (0.25f), r.getX(), r.getY(), true));
    g.fillPath (facePath);
    {
        // The two shading fills are plain rectangles, so they are clipped to the rounded face. The
        // scope ends before the outline is stroked, as the clip would cut off the stroke's outer
        // half.
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (facePath);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 0x4c), 0.0f, r.getY(),
                                                 juce::Colours::white.withAlpha ((juce::uint8) 0), 0.0f, r.getCentreY(), false));
        g.fillRect (r);
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha ((juce::uint8) 0), 0.0f, r.getCentreY(),
                                                 juce::Colours::black.withAlpha ((juce::uint8) 0x47), 0.0f, r.getBottom(), false));
        g.fillRect (r);
    }
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x99));
    g.strokePath (facePath, juce::PathStrokeType (0.6f));

    // The text turns dark on a lit face and pale on an unlit one, switching just above lit 0.5.
    if (caption.text.isNotEmpty())
        qmfx::ui::drawCentredText (g, caption.text, r.getCentreX(), r.getCentreY() + 0.4f, caption.fontHeight,
                                   juce::Colour (lit > 0.5f ? 0xd11a1206 : 0x9ee8e2d4), 0.1f);
}

void drawLeverBushing (juce::Graphics& g, float cx, float cy, float s)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0b0c0d), cx - s, cy - 1.5f * s, juce::Colour (0xff2a2d30), cx + 4 * s, cy + 4 * s, true));
    g.fillEllipse (cx - 5.4f * s, cy - 5.4f * s, 10.8f * s, 10.8f * s);

    juce::Path ring;
    ring.addEllipse (cx - 6.8f * s, cy - 6.8f * s, 13.6f * s, 13.6f * s);
    ring.addEllipse (cx - 5.4f * s, cy - 5.4f * s, 10.8f * s, 10.8f * s);
    // Even-odd filling makes the inner ellipse a hole. Otherwise the chrome would cover the dark
    // opening painted just before.
    ring.setUsingNonZeroWinding (false);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white, cx - 6.8f * s, cy - 6.8f * s, scaledChannels (juce::Colour (0xff55595e), 5.0f / 6.0f),
                                             cx + 6.8f * s, cy + 6.8f * s, false));
    g.fillPath (ring);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
    g.drawEllipse (cx - 6.8f * s, cy - 6.8f * s, 13.6f * s, 13.6f * s, 0.6f);

    juce::Path highlight;
    // Radius 6.1 is midway between the ring's edges at 5.4 and 6.8. The angles run clockwise from
    // the top, so -2.2 to -0.6 lies on the left and upper left.
    highlight.addCentredArc (cx, cy, 6.1f * s, 6.1f * s, 0.0f, -2.2f, -0.6f, true);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x73));
    g.strokePath (highlight, juce::PathStrokeType (0.7f * s, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void drawToggleLever (juce::Graphics& g, float cx, float cy, float a, float length, float s)
{
    // The ball's centre sits at 0.6 of the given length: 14.4 from the pivot for a length of 24.
    const auto tip = along (cx, cy, a, 0.6f * length);
    // Unit vector at right angles to the lever; at angle 0 it points right. Offsets along it give
    // the shaft's two sides at any angle.
    const juce::Point<float> across (std::cos (a), std::sin (a));
    const juce::Point<float> pivot (cx, cy);
    const float b = 4.2f * s, p = 2.7f * s;

    drawLeverBushing (g, cx, cy, s);

    juce::Path shaft;
    shaft.startNewSubPath (pivot + across * (1.5f * s));
    shaft.lineTo (tip + across * (2.2f * s));
    shaft.lineTo (tip - across * (2.2f * s));
    shaft.lineTo (pivot - across * (1.5f * s));
    // Rounds off the pivot end. The arc starts where the last line ended and sweeps around the
    // side away from the tip, back to the first point.
    shaft.addCentredArc (cx, cy, 1.5f * s, 1.5f * s, a, -juce::MathConstants<float>::halfPi, -3.0f * juce::MathConstants<float>::halfPi);
    shaft.closeSubPath();

    // Shaft and ball cast their shadow before either is painted, so it falls on the bushing and
    // panel but not on the lever.
    juce::Path shadow (shaft);
    shadow.addEllipse (tip.x - b, tip.y - b, 2 * b, 2 * b);
    qmfx::ui::drawPathShadow (g, shadow, 2.5f, 3.5f, 3.0f, 0.65f);

    const auto desaturate = [] (juce::Colour c) { return scaledSaturation (c, 0.85f); };
    // The pivot is painted before the shaft, which then covers its middle.
    juce::ColourGradient pivotFill (desaturate (juce::Colour (0xffa4a4a4)), cx - 0.45f * p, cy - 0.55f * p,
                                    desaturate (scaledChannels (juce::Colour (0xff55595e), 20.0f / 31.0f)), cx + p, cy + p, true);
    pivotFill.addColour (0.5, desaturate (juce::Colour (0xff818386)));
    g.setGradientFill (pivotFill);
    g.fillEllipse (cx - p, cy - p, 2 * p, 2 * p);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x59050505), cx - p, cy - p, juce::Colour (0x00050505), cx, cy, false));
    g.fillEllipse (cx - p, cy - p, 2 * p, 2 * p);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
    g.drawEllipse (cx - p, cy - p, 2 * p, 2 * p, 0.5f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x38));
    g.fillEllipse (cx - 0.85f * p, cy + 0.05f * p, 0.38f * p, 0.3f * p);

    // The gradient runs across the shaft and turns with it. Its ends at 1.95 lie between the half
    // widths 1.5 at the pivot and 2.2 at the tip; beyond them the dark end colour continues.
    const auto e1 = pivot + across * (1.95f * s), e2 = pivot - across * (1.95f * s);
    juce::ColourGradient shaftFill (juce::Colour (0xff55595e), e1.x, e1.y, juce::Colour (0xff55595e), e2.x, e2.y, false);
    shaftFill.addColour (0.4, juce::Colours::white);
    shaftFill.addColour (0.62, juce::Colour (0xffc9ccd0));
    g.setGradientFill (shaftFill);
    g.fillPath (shaft);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x73));
    g.drawLine (juce::Line<float> (pivot + across * (1.5f * s), tip + across * (2.2f * s)), 0.6f);
    g.drawLine (juce::Line<float> (pivot - across * (1.5f * s), tip - across * (2.2f * s)), 0.6f);

    // The ball's highlight is offset in screen directions, so it stays at the upper left whichever
    // way the lever points.
    juce::ColourGradient ball (juce::Colours::white, tip.x - 0.4f * b, tip.y - 0.5f * b, juce::Colour (0xff33363a), tip.x + b, tip.y + b, true);
    ball.addColour (0.45, juce::Colour (0xffc9ccd0));
    g.setGradientFill (ball);
    g.fillEllipse (tip.x - b, tip.y - b, 2 * b, 2 * b);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x73));
    g.drawEllipse (tip.x - b, tip.y - b, 2 * b, 2 * b, 0.6f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x8c));
    g.fillEllipse (tip.x - 0.55f * b, tip.y - 0.6f * b, 0.6f * b, 0.45f * b);
}

//==============================================================================
LitToggle::LitToggle (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor, ButtonCaption captionIn)
    : ParamControl (parameter, valueBubble, anchor), caption (std::move (captionIn))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void LitToggle::mouseDown (const juce::MouseEvent&)
{
    // Runs before the parameter flips, so the callback comes ahead of the change. It is optional:
    // calling an empty std::function would throw.
    if (onTouch)
        onTouch();
    pressed = true;
    qmfx::ui::toggleClick (*this);
    repaint();
}

void LitToggle::mouseUp (const juce::MouseEvent&)
{
    // Only the look changes here. The flip happened on the press, so releasing elsewhere does not
    // cancel it.
    pressed = false;
    repaint();
}

void LitToggle::paint (juce::Graphics& g)
{
    // The 7 pixel inset leaves room inside the component for the bezel, its shadow and part of the
    // glow.
    drawLitButton (g, getLocalBounds().toFloat().reduced (7.0f), caption, isLit() ? 1.0f : 0.0f, pressed);
}

ActionButton::ActionButton (ButtonCaption captionIn) : caption (std::move (captionIn))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void ActionButton::mouseDown (const juce::MouseEvent&)
{
    // Nothing is triggered yet, so dragging off the button before releasing cancels the click.
    pressed = true;
    repaint();
}

void ActionButton::mouseUp (const juce::MouseEvent& e)
{
    pressed = false;
    repaint();
    const auto p = e.position;
    // The release arrives here even when the pointer has left, hence the bounds test; the right
    // and bottom limits are exclusive. The callback comes last, after the button's own state is
    // settled.
    if (p.x >= 0 && p.y >= 0 && p.x < (float) getWidth() && p.y < (float) getHeight() && onClick)
        onClick();
}

void ActionButton::paint (juce::Graphics& g)
{
    drawLitButton (g, getLocalBounds().toFloat().reduced (7.0f), caption, isLit() ? 1.0f : 0.0f, pressed);
}

PowerLever::PowerLever (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor)
    : ParamControl (parameter, valueBubble, anchor)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void PowerLever::mouseDown (const juce::MouseEvent&)
{
    // No pressed state is kept, because the lever's position follows from the parameter value
    // alone.
    qmfx::ui::toggleClick (*this);
}

void PowerLever::paint (juce::Graphics& g)
{
    // Angle 0 is up and pi is down. The ball reaches 14.4 + 4.2 = 18.6 pixels from the centre,
    // which the component's half height must hold to avoid clipping.
    drawToggleLever (g, (float) getWidth() / 2, (float) getHeight() / 2, isUp() ? 0.0f : juce::MathConstants<float>::pi, 24.0f, 1.0f);
}
} // namespace harvine::ui
