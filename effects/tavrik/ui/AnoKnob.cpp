/*
 * Draws a rotary knob and turns vertical drags and wheel steps into parameter changes. A press
 * stores the current proportion; each drag event then moves that stored proportion and sends the
 * plain value it maps to. Painting reuses a body image rendered at the pixel scale and adds the
 * changing parts around it: the halo beneath, the ring and pointer on top.
 */
#include "effects/tavrik/ui/AnoKnob.h"

#include "effects/tavrik/ui/ChromeDrawing.h"
#include "framework/ui/ArtworkCache.h"
#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace tavrik::ui
{
namespace
{
constexpr float dragPixels = 300.0f, fineDragPixels = 2000.0f;
} // namespace

AnoKnob::AnoKnob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor,
                  float diameterIn, juce::Colour colourIn)
    : GestureControl (parameter, valueBubble, anchor), diameter (diameterIn), colour (colourIn)
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

float AnoKnob::proportionOf (float plain) const
{
    return juce::jlimit (0.0f, 1.0f, param.getNormalisableRange().convertTo0to1 (snap (plain)));
}

void AnoKnob::pressed (const juce::MouseEvent& e)
{
    dragProportion = proportionOf (value);
    lastDragY = e.position.y;
}

void AnoKnob::dragged (const juce::MouseEvent& e)
{
    // Movement is taken from the previous event, not from the press, so shift can be pressed or
    // let go mid-drag without a jump.
    const float dy = e.position.y - lastDragY;
    lastDragY = e.position.y;
    // The running proportion is kept unsnapped, so moves smaller than one parameter step add up.
    // Moving 30 px up adds 0.1, or 0.015 with shift. Limiting it here makes a drag that went past
    // an end respond at once when it turns back.
    dragProportion = juce::jlimit (0.0f, 1.0f, dragProportion - dy / (e.mods.isShiftDown() ? fineDragPixels : dragPixels));
    sendDuringGesture (param.getNormalisableRange().convertFrom0to1 (dragProportion));
}

void AnoKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    stepWheel (e, wheel, wheelStep, fineWheelStep);
}

// Accepts a circle 4 px larger in radius than the knob, so the component's corners do not react: a
// 44 px knob answers within 26 px of its centre.
bool AnoKnob::hitTest (int x, int y)
{
    return juce::Point<float> ((float) x, (float) y).getDistanceFrom (localBoundsF (*this).getCentre()) <= diameter / 2.0f + 4.0f;
}

// Maps 0..1 to -150..150 degrees, in radians clockwise from straight up, so 0.5 points up.
// drawKnobScale uses the same two constants; ticks and pointer line up only while they agree.
float AnoKnob::pointerAngle() const
{
    return proportionOf (value) * 5.2359877f - 2.6179938f;
}

// Everything drawn here must stay independent of value, glow and colour, because paint keeps the
// picture and does not render it again when those change.
void AnoKnob::renderBody (juce::Graphics& g) const
{
    const auto centre = localBoundsF (*this).getCentre();
    const float cx = centre.x, cy = centre.y, r = diameter / 2.0f, c = 0.8f * r;

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0d0f11), cx - (r + 4), cy - (r + 4), juce::Colour (0xff2c3237), cx + r + 4,
                                             cy + r + 4, false));
    g.fillEllipse (cx - (r + 4), cy - (r + 4), 2 * (r + 4), 2 * (r + 4));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 140));
    g.drawEllipse (cx - (r + 4.6f), cy - (r + 4.6f), 2 * (r + 4.6f), 2 * (r + 4.6f), 0.8f);

    juce::Path body;
    body.addEllipse (cx - r, cy - r, 2 * r, 2 * r);
    qmfx::ui::drawPathShadow (g, body, 2.5f, 4.0f, 6.0f, 0.5f);
    juce::ColourGradient bodyFill (juce::Colour (0xff50565c), cx - 0.75f * r, cy - 0.85f * r, juce::Colour (0xff050607), cx + 0.7f * r,
                                   cy + 0.8f * r, false);
    bodyFill.addColour (0.35, juce::Colour (0xff4a4b4d));
    bodyFill.addColour (0.7, juce::Colour (0xff0b0c0e));
    g.setGradientFill (bodyFill);
    g.fillPath (body);

    for (int i = 0; i < 48; ++i)
    {
        const float phi = i / 48.0f * juce::MathConstants<float>::twoPi;
        const float sa = std::sin (phi), ca = std::cos (phi);
        g.setColour (juce::Colours::white.withAlpha (0.05f + 0.1f * std::max (0.0f, std::cos (phi + 2.356f))));
        g.drawLine (cx + (c + 1.6f) * sa, cy - (c + 1.6f) * ca, cx + (r - 0.7f) * sa, cy - (r - 0.7f) * ca, 0.6f);
    }
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 217));
    g.strokePath (body, juce::PathStrokeType (0.9f));

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff9aa3aa), cx - c, cy - c, juce::Colour (0xff1a1d20), cx + c, cy + c, false));
    g.fillEllipse (cx - (c + 1.2f), cy - (c + 1.2f), 2 * (c + 1.2f), 2 * (c + 1.2f));
    g.setColour (juce::Colour (0xff141618));
    g.fillEllipse (cx - c, cy - c, 2 * c, 2 * c);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 46), cx - 0.6f * c, cy - 0.7f * c,
                                             juce::Colours::white.withAlpha ((juce::uint8) 0), cx + 0.3f * c, cy + 0.4f * c, true));
    g.fillEllipse (cx - c, cy - c, 2 * c, 2 * c);
}

void AnoKnob::paint (juce::Graphics& g)
{
    const float s = std::max (0.25f, qmfx::ui::devicePixelScale (g));
    // A scale difference up to 0.01 keeps the old image. bodyImageScale therefore holds the scale
    // the image was really made at, and that one, not s, is passed on when drawing it.
    if (! bodyImage.isValid() || std::abs (s - bodyImageScale) > 0.01f)
    {
        bodyImageScale = s;
        bodyImage = qmfx::ui::makeArtworkImage ((float) getWidth(), (float) getHeight(), s);
        juce::Graphics ig (bodyImage);
        ig.addTransform (juce::AffineTransform::scale (s));
        renderBody (ig);
    }

    const auto centre = localBoundsF (*this).getCentre();
    const float cx = centre.x, cy = centre.y, r = diameter / 2.0f;
    if (glow > 0.01f)
    {
        juce::ColourGradient halo (colour.withAlpha (0.42f * glow), cx, cy, colour.withAlpha (0.0f), cx + r + 13, cy, true);
        // Holds the halo at full strength up to the body's edge, then lets it fade over the last
        // 13 px; for r = 22 the stop lies at 22/35, about 0.63.
        halo.addColour (r / (r + 13), colour.withAlpha (0.42f * glow));
        g.setGradientFill (halo);
        g.fillEllipse (cx - (r + 13), cy - (r + 13), 2 * (r + 13), 2 * (r + 13));
    }
    qmfx::ui::drawArtworkImage (g, bodyImage, bodyImageScale);

    juce::Path ring;
    ring.addEllipse (cx - (r + 2.8f), cy - (r + 2.8f), 2 * (r + 2.8f), 2 * (r + 2.8f));
    ring.addEllipse (cx - (r + 0.4f), cy - (r + 0.4f), 2 * (r + 0.4f), 2 * (r + 0.4f));
    // Even-odd filling leaves the inner ellipse open, giving a band 2.4 px wide around the body.
    ring.setUsingNonZeroWinding (false);
    const auto dim = colour.withMultipliedBrightness (0.28f).withMultipliedSaturation (0.7f);
    const auto pale = towardsWhite (colour, 0.8695652f);
    g.setColour (dim.interpolatedWith (pale, glow));
    g.fillPath (ring);

    const float angle = pointerAngle();
    const auto at = [cx, cy, angle] (float d) { return juce::Point<float> (cx + d * std::sin (angle), cy - d * std::cos (angle)); };
    const auto inner = at (0.24f * r), outer = at (0.768f * r);
    const bool thick = diameter > 44.0f;
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 128));
    g.drawLine (inner.x + 0.4f, inner.y + 0.6f, outer.x + 0.4f, outer.y + 0.6f, thick ? 2.8f : 2.4f);
    g.setColour (juce::Colour (0xfff4f6f7));
    g.drawLine (inner.x, inner.y, outer.x, outer.y, thick ? 2.4f : 2.0f);
}
} // namespace tavrik::ui
