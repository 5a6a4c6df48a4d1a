/*
 * Draws the panel's small controls in vector shapes and turns presses, double-clicks and wheel
 * steps into parameter changes. The parameter-bound controls hand each change to their framework
 * bases or helpers and raise the shared value bubble, while the plain button only runs a callback.
 * Painting derives its geometry from the component size and the current value or flags, and keeps
 * no state between calls. Layers go from back to front, shadow, then fills, then highlights, so
 * reordering the calls in a paint method changes the picture. Both button types share their face
 * rectangle, shadow and highlight line.
 */
#include "effects/umbrel/ui/Controls.h"

#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"
#include "framework/ui/ToggleClick.h"

#include <cmath>

namespace umbrel::ui
{
namespace
{
constexpr float degrees = juce::MathConstants<float>::pi / 180.0f;
const juce::Colour accent (0xffffb22e);

// Halving in float keeps the half pixel of odd sizes: a width of 25 gives 12.5, where integer
// division would shift the drawing to 12.
juce::Point<float> centreOf (const juce::Component& c) { return { c.getWidth() * 0.5f, c.getHeight() * 0.5f }; }

// Each RGB channel scaled (alpha kept).
juce::Colour scaledRgb (juce::Colour c, float k)
{
    // The clamp comes before the narrowing cast, so a factor above 1 saturates at 255 instead of
    // wrapping. The int cast drops the fraction: 255 x 20/31 = 164.5 becomes 164.
    auto f = [k] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0, 255, (int) ((float) v * k)); };
    return juce::Colour (f (c.getRed()), f (c.getGreen()), f (c.getBlue()), c.getAlpha());
}

// The lever's dimmed hub colours: RGB x 20/31, then saturation x 0.85.
juce::Colour dim (juce::Colour c)
{
    const auto d = scaledRgb (c, 20.0f / 31.0f);
    return d.withSaturation (juce::jmin (1.0f, d.getSaturation() * 0.85f));
}

// Call before filling the face, which then covers the shadow's middle. The 2.5 corner radius
// matches the one both buttons fill with.
void buttonShadow (juce::Graphics& g, juce::Rectangle<float> r)
{
    juce::Path p;
    p.addRoundedRectangle (r, 2.5f);
    qmfx::ui::drawPathShadow (g, p, 0.8f, 1.6f, 2.5f, 0.55f);
}

// The line is placed from the component's edges, not from the face: with the face inset by 1.5, it
// runs 1.2 below the face's top and stops 3 short of its sides.
void topHighlight (juce::Graphics& g, float width, juce::uint8 alpha)
{
    g.setColour (qmfx::ui::white (alpha));
    g.drawLine (4.5f, 2.7f, width - 4.5f, 2.7f, 0.8f);
}
} // namespace

juce::Rectangle<float> buttonFace (const juce::Component& c)
{
    // Both insets add up to 3 px per axis, so a 40 px width gives a face from 1.5 to 38.5. Below 3
    // px the size stops at 0 rather than turning negative.
    return { 1.5f, 1.5f, juce::jmax (0.0f, c.getWidth() - 3.0f), juce::jmax (0.0f, c.getHeight() - 3.0f) };
}

// ---- ScrewTrim

ScrewTrim::ScrewTrim (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& b, juce::Point<float> anchor)
    : VerticalDrag (parameter, b, anchor)
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

void ScrewTrim::mouseDoubleClick (const juce::MouseEvent&)
{
    // Typing needs both an entry field, which is optional and not owned here, and a float
    // parameter; otherwise the double-click falls through to the reset.
    if (entry != nullptr && dynamic_cast<juce::AudioParameterFloat*> (&param) != nullptr)
    {
        hovered = false;
        dragging = false;
        bubble.hideFor (this);
        entry->showFor (param, bubbleAnchor, 64.0f, 20.0f);
        return;
    }
    resetToDefault();
}

void ScrewTrim::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Horizontal movement counts only when there is no vertical movement. After the reversal only
    // the sign is used, so a fast flick and a slow notch both move one unit per event.
    float delta = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;
    if (wheel.isReversed)
        delta = -delta;
    if (delta == 0.0f)
        return;
    // The step is in the parameter's own units, not normalised. The sum is clamped but not
    // rounded: 17.5 asks for 18.5, and 23.5 asks for 24.
    setValueAsCompleteGesture (juce::jlimit (0.0f, 24.0f, value + (delta > 0.0f ? 1.0f : -1.0f)));
    hovered = true;
    showBubble();
}

void ScrewTrim::paint (juce::Graphics& g)
{
    const auto c = centreOf (*this);
    const auto head = qmfx::ui::circle (c.x, c.y, 7.5f);
    qmfx::ui::drawPathShadow (g, head, 0.8f, 1.4f, 2.0f, 0.6f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe9e6df), c.x - 4.5f, c.y - 4.5f, juce::Colour (0xff5d5a55), c.x + 5.25f, c.y + 5.25f, false));
    g.fillPath (head);
    g.setColour (qmfx::ui::black (0x80));
    g.strokePath (head, juce::PathStrokeType (0.7f));

    // Maps the normalised value to a 270 degree sweep centred on upright: 0 gives -135, 0.5 gives
    // 0 and 1 gives +135 degrees. With y pointing down, (sin, -cos) makes positive angles turn
    // clockwise.
    const float a = (normalisedValue() * 270.0f - 135.0f) * degrees;
    const juce::Point<float> d (std::sin (a) * 6.375f, -std::cos (a) * 6.375f);
    g.setColour (juce::Colour (0xff221e1a));
    g.drawLine ({ c - d, c + d }, 2.0f);
}

// ---- LeverSwitch

void LeverSwitch::mouseDown (const juce::MouseEvent&)
{
    qmfx::ui::toggleClick (*this);
    hovered = true;
    showBubble();
}

void LeverSwitch::paint (juce::Graphics& g)
{
    const auto c = centreOf (*this);
    const bool up = value > 0.5f;
    const float theta = up ? 0.0f : juce::MathConstants<float>::pi;
    // d points from the pivot to the tip and n lies across it; the shaft and ball are built from
    // these two, so theta alone flips the lever. Up gives d = (0, -1) and n = (1, 0); down
    // reverses both.
    const juce::Point<float> d (std::sin (theta), -std::cos (theta)), n (std::cos (theta), std::sin (theta));

    // Nut with its rings and hole.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff2f4f6), c.x - 5.32f, c.y - 5.32f, juce::Colour (0xff53575c), c.x + 5.32f, c.y + 5.32f, false));
    g.fillPath (qmfx::ui::circle (c.x, c.y, 7.6f));
    g.setColour (qmfx::ui::black (0x2e));
    // The two rings divide the 3.4 px band between the hole (4.2) and the rim (7.6) into thirds,
    // at about 5.33 and 6.47.
    for (float r : { 4.2f + 3.4f / 3.0f, 4.2f + 6.8f / 3.0f })
        g.strokePath (qmfx::ui::circle (c.x, c.y, r), juce::PathStrokeType (0.5f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0b0c0d), c.x - 2.1f, c.y - 2.1f, juce::Colour (0xff2a2d30), c.x + 4.2f, c.y + 4.2f, false));
    g.fillPath (qmfx::ui::circle (c.x, c.y, 4.2f));

    // Shaft and ball, with one shadow.
    const auto tip = c + d * 14.4f;
    juce::Path shaft;
    shaft.startNewSubPath (c + n * 1.5f);
    shaft.lineTo (tip + n * 2.2f);
    shaft.lineTo (tip - n * 2.2f);
    shaft.lineTo (c - n * 1.5f);
    // JUCE measures arc angles clockwise from twelve o'clock, hence atan2 (x, -y) applied to the
    // direction -d. With the lever up this is half a turn, so the arc rounds the shaft's lower end
    // from right to left.
    const float back = std::atan2 (-d.x, d.y); // the half circle on the far side from the tip
    shaft.addCentredArc (c.x, c.y, 1.5f, 1.5f, 0.0f, back - juce::MathConstants<float>::halfPi, back + juce::MathConstants<float>::halfPi);
    shaft.closeSubPath();
    const auto ball = qmfx::ui::circle (tip.x, tip.y, 4.2f);
    // Shaft and ball are joined in one path because two separate shadows would add up where they
    // overlap.
    juce::Path outline (shaft);
    outline.addPath (ball);
    qmfx::ui::drawPathShadow (g, outline, 2.5f, 3.5f, 3.0f, 0.65f);

    // Hub.
    juce::ColourGradient hub (dim (juce::Colours::white), c.x - 1.215f, c.y - 1.485f, dim (juce::Colour (0xff55595e)), c.x + 2.7f + 2.7f, c.y, true);
    hub.addColour (0.5, dim (juce::Colour (0xffc9ccd0)));
    g.setGradientFill (hub);
    const auto hubPath = qmfx::ui::circle (c.x, c.y, 2.7f);
    g.fillPath (hubPath);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x59050505), c, juce::Colour (0x00050505), c.translated (2.7f, 0.0f), true));
    g.fillPath (hubPath);
    g.setColour (qmfx::ui::black (0x59));
    g.strokePath (hubPath, juce::PathStrokeType (0.5f));
    g.setColour (qmfx::ui::white (0x38));
    g.fillEllipse (c.x - 1.6f, c.y + 0.2f, 1.4f, 0.9f);

    // Shaft fill across its width, edges stroked.
    juce::ColourGradient across (juce::Colour (0xff55595e), c + n * 1.3f, juce::Colour (0xff55595e), c - n * 1.3f, false);
    // The stops run from the +n side to the -n side, so the bright band at 0.4 sits 0.26 px
    // towards +n and changes sides when the lever flips.
    across.addColour (0.4, juce::Colours::white);
    across.addColour (0.62, juce::Colour (0xffc9ccd0));
    g.setGradientFill (across);
    g.fillPath (shaft);
    g.setColour (qmfx::ui::black (0x73));
    g.drawLine ({ c + n * 1.5f, tip + n * 2.2f }, 0.6f);
    g.drawLine ({ c - n * 1.5f, tip - n * 2.2f }, 0.6f);

    // Ball.
    juce::ColourGradient chrome (juce::Colours::white, tip.x - 2.1f, tip.y - 1.68f, juce::Colour (0xff33363a), tip.x + 4.2f, tip.y + 4.2f, true);
    // Unlike the shaft's, these offsets are in screen axes, so the ball is lit from the upper left
    // in both positions.
    chrome.addColour (0.45, juce::Colour (0xffc9ccd0));
    g.setGradientFill (chrome);
    g.fillPath (ball);
    g.setColour (qmfx::ui::black (0x73));
    g.strokePath (ball, juce::PathStrokeType (0.6f));
    g.setColour (qmfx::ui::white (0x8c));
    g.fillEllipse (tip.x - 2.6f, tip.y - 2.8f, 2.2f, 1.4f);
}

// ---- SlideSwitch

SlideSwitch::SlideSwitch (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& b, juce::Point<float> anchor)
    : ParamControl (parameter, b, anchor)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void SlideSwitch::mouseDown (const juce::MouseEvent&)
{
    const float v = value > 0.5f ? 0.0f : 1.0f;
    // The interceptor is asked before anything changes; if it returns true, the parameter, the
    // hover flag and the bubble stay untouched here. The first test matters because calling an
    // empty std::function throws.
    if (interceptor && interceptor (v))
        return;
    setValueAsCompleteGesture (v);
    hovered = true;
    showBubble();
}

void SlideSwitch::paint (juce::Graphics& g)
{
    const bool on = value > 0.5f;
    const float w = juce::jmax (0.0f, getWidth() - 4.0f), h = juce::jmax (0.0f, getHeight() - 4.0f);
    juce::Path body;
    body.addRoundedRectangle (2.0f, 2.0f, w, h, 4.0f);
    qmfx::ui::drawPathShadow (g, body, 1.0f, 2.0f, 3.0f, 0.5f);
    g.setColour (juce::Colour (0xff0d0b0a));
    g.fillPath (body);
    g.setColour (qmfx::ui::white (0x1f));
    g.strokePath (body, juce::PathStrokeType (0.8f));

    const float s = h - 8.0f;
    g.setColour (juce::Colour (on ? 0xffff5a22 : 0xff2a1a14));
    g.fillRoundedRectangle (6.0f, 6.0f, s, s, 1.5f);
    if (on)
    {
        g.setColour (juce::Colour (0x99ff8a50));
        g.fillRoundedRectangle (7.5f, 7.5f, juce::jmax (s - 3.0f, 0.0f), juce::jmax (s * 0.35f, 0.0f), 1.0f);
    }

    // The slot starts 4 px after the indicator and ends 3 px before the body's right edge. At 60 x
    // 24: w = 56, h = 20, s = 12, so x0 = 22, sw = 33 and the slot ends at 55 in a body ending at
    // 58.
    const float x0 = s + 10.0f, sw = (w + 2.0f) - (s + 6.0f) - 7.0f;
    g.setColour (juce::Colour (0xff050404));
    g.fillRoundedRectangle (x0, 5.0f, sw, h - 6.0f, 2.0f);

    // The thumb fills half the slot, so switching on moves it by exactly its own width; its grip
    // lines at eighths of the slot fall on the thumb's quarters.
    const float thumbX = on ? x0 + sw - sw / 2.0f : x0;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a4542), 0, 4.0f, juce::Colour (0xff121010), 0, h, false));
    g.fillRoundedRectangle (thumbX, 4.0f, sw / 2.0f, h - 4.0f, 2.0f);
    g.setColour (qmfx::ui::white (0x26));
    for (int k = 1; k <= 3; ++k)
        g.drawLine (thumbX + (float) k * sw / 8.0f, 7.0f, thumbX + (float) k * sw / 8.0f, h - 3.0f, 0.8f);
}

// ---- LitButton

LitButton::LitButton (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& b, juce::Point<float> anchor, int choiceIndex,
                      const char* caption)
    : RadioKey (parameter, b, anchor, choiceIndex, caption, false, 10.5f)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void LitButton::mouseDown (const juce::MouseEvent& e)
{
    RadioKey::mouseDown (e);
    hovered = true;
    showBubble();
}

void LitButton::paint (juce::Graphics& g)
{
    const auto r = buttonFace (*this);
    const bool selected = isSelected();
    buttonShadow (g, r);
    juce::Colour text;
    if (selected && lit)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffffe2a0), 0, r.getY(), scaledRgb (accent, 20.0f / 23.0f), 0, r.getBottom(), false));
        g.fillRoundedRectangle (r, 2.5f);
        g.setColour (accent.withAlpha ((juce::uint8) 0x59));
        // The glow follows the full bounds and stays in the margin around the inset face, so it
        // does not cover the gradient.
        g.drawRoundedRectangle (getLocalBounds().toFloat(), 3.5f, 2.0f);
        text = juce::Colour (0xff3a2208);
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3b2d22), 0, r.getY(), juce::Colour (0xff1a130e), 0, r.getBottom(), false));
        g.fillRoundedRectangle (r, 2.5f);
        // A selected button that is not lit keeps the dark face and differs from an unselected one
        // only by its stronger caption, so the choice stays readable.
        text = juce::Colour (0xffb9ac93).withAlpha ((juce::uint8) (selected ? 0xcc : 0x8c));
    }
    qmfx::ui::drawCentredText (g, label, r.getCentreX(), r.getCentreY() + 0.5f, labelHeight, text, 0.048f);
    topHighlight (g, (float) getWidth(), qmfx::ui::alphaByte (selected && lit ? 0.45f : 0.1f));
}

// ---- PlainButton

PlainButton::PlainButton (const juce::String& buttonText) : text (buttonText)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void PlainButton::mouseDown (const juce::MouseEvent&)
{
    // The press does not change `on`. It is a plain field, so whoever sets it must also trigger a
    // repaint for the lighter face to appear.
    if (onClick)
        onClick();
}

void PlainButton::paint (juce::Graphics& g)
{
    const auto r = buttonFace (*this);
    buttonShadow (g, r);
    g.setGradientFill (juce::ColourGradient (juce::Colour (on ? 0xff5a4636 : 0xff3b2d22), 0, r.getY(), juce::Colour (0xff1a130e), 0, r.getBottom(), false));
    g.fillRoundedRectangle (r, 2.5f);
    qmfx::ui::drawCentredText (g, text, r.getCentreX(), r.getCentreY() + 0.5f, 10.0f, juce::Colour (0xffeadfc8).withAlpha ((juce::uint8) 0xd9), 0.064f);
    topHighlight (g, (float) getWidth(), 0x1f);
}
} // namespace umbrel::ui
