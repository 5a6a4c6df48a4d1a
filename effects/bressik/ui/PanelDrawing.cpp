/*
 * Paints the panel's knobs, lamps, toggle levers and lettering from plain vector shapes, shaded as
 * if lit from the upper left. The functions keep no state and draw in the order of their calls, so
 * later layers cover earlier ones. A knob comes in two parts: drawKnobBody() paints everything
 * that does not depend on the value, ending with drawKnobCentre(), and renderKnobBody() puts that
 * into an image. drawKnobPointer() then adds the line for the current angle, which pointerAngle()
 * derives from a proportion.
 */
#include "effects/bressik/ui/PanelDrawing.h"

#include "framework/ui/BatLever.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace bressik::ui
{
namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;

juce::Colour white (int a) { return juce::Colours::white.withAlpha ((juce::uint8) a); }
juce::Colour black (int a) { return juce::Colours::black.withAlpha ((juce::uint8) a); }

void fillRadial (juce::Graphics& g, const juce::Path& p, juce::Colour inner, juce::Point<float> from, juce::Colour outer,
                 juce::Point<float> to)
{
    // With a radial gradient, the distance between the two points is the radius at which the outer
    // colour is reached.
    g.setGradientFill (juce::ColourGradient (inner, from, outer, to, true));
    g.fillPath (p);
}

juce::Path circle (float cx, float cy, float r)
{
    juce::Path p;
    p.addEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
    return p;
}
} // namespace

juce::Point<float> pointOnCircle (float cx, float cy, float r, float angle) noexcept
{
    // Angles are in radians, clockwise from the top: 0 gives the point above the centre and a
    // quarter turn the point to its right.
    return { cx + r * std::sin (angle), cy - r * std::cos (angle) };
}

// Maps 0 to 1 onto 300 degrees centred on the top: 0 gives -2.618, 0.5 gives 0 and 1 gives 2.618.
// Proportions outside the range stop at the ends.
float pointerAngle (float proportion) noexcept { return juce::jlimit (0.0f, 1.0f, proportion) * 5.236f - 2.618f; }

juce::Colour darkened (juce::Colour c, float factor)
{
    // Dividing by the factor darkens, so 232 at 1.5 becomes 155, and alpha is kept. The factor
    // must be 1 or more: a smaller one can push a channel past 255, which the 8-bit cast would
    // wrap.
    return juce::Colour ((juce::uint8) juce::roundToInt (c.getRed() / factor), (juce::uint8) juce::roundToInt (c.getGreen() / factor),
                         (juce::uint8) juce::roundToInt (c.getBlue() / factor), c.getAlpha());
}

void drawKnobCentre (juce::Graphics& g, float cx, float cy, float c)
{
    const auto disc = circle (cx, cy, c);
    juce::ColourGradient grad (juce::Colour (0xfffdf8ec), cx - 0.42f * c, cy - 0.52f * c, juce::Colour (0xffb4a586), cx + c, cy + c, true);
    grad.addColour (0.55, juce::Colour (0xffece1c6));
    g.setGradientFill (grad);
    g.fillPath (disc);
    g.setColour (white (0x73));
    g.fillEllipse (cx - 0.62f * c, cy - 0.66f * c, 0.62f * c, 0.42f * c);
    // The rim arcs sit 0.6 inside the edge, light on the left and brown on the right, and the dark
    // outline drawn last overlaps their outer side.
    const float ar = c - 0.6f;
    juce::Path upper, lower;
    upper.addCentredArc (cx, cy, ar, ar, 0.0f, -2.6f, -0.3f, true);
    lower.addCentredArc (cx, cy, ar, ar, 0.0f, 0.6f, 2.9f, true);
    g.setColour (white (0x8c));
    g.strokePath (upper, juce::PathStrokeType (0.9f));
    g.setColour (juce::Colour (0x735a4a30));
    g.strokePath (lower, juce::PathStrokeType (0.9f));
    g.setColour (black (0x99));
    g.strokePath (disc, juce::PathStrokeType (0.7f));
}

void drawKnobBody (juce::Graphics& g, float cx, float cy, float diameter)
{
    const float r = diameter / 2.0f;
    // One tooth per 3.6 px or so of circumference, with at least 36: a diameter of 100 gives 87
    // teeth, 1.75 deep.
    const int k = juce::jmax (36, juce::roundToInt (r * twoPi / 3.6f));
    const float t = juce::jmax (r * 0.035f, 1.4f);
    juce::Path outline;
    for (int j = 0; j <= 4 * k; ++j)
    {
        const int m = j % 4;
        // Four points make a tooth: crest at r, half depth, valley at r - t, half depth. The last
        // step, j = 4k, comes back to the first crest.
        const float radius = r - (m == 2 ? t : (m == 0 ? 0.0f : t / 2.0f));
        const auto p = pointOnCircle (cx, cy, radius, (float) j / (float) (4 * k) * twoPi);
        if (j == 0)
            outline.startNewSubPath (p);
        else
            outline.lineTo (p);
    }
    outline.closeSubPath();
    qmfx::ui::drawPathShadow (g, outline, diameter * 0.015f, diameter * 0.025f, juce::jmax (diameter * 0.035f, 2.0f), 0.42f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (knobRingTop), cx - r, cy - r, juce::Colour (0xff050505), cx + r, cy + r, false));
    g.fillPath (outline);
    for (int i = 0; i < k; ++i)
    {
        const float a = (float) i / (float) k * twoPi;
        // The cosine peaks at 45 degrees left of the top, so the crest lines fade from an alpha of
        // 0.13 there to 0.03 on the opposite side.
        const float level = (std::cos (a + 0.785f) * 0.5f + 0.5f) * 0.1f + 0.03f;
        g.setColour (juce::Colours::white.withAlpha (level));
        g.drawLine (juce::Line<float> (pointOnCircle (cx, cy, r - t - 3.0f, a), pointOnCircle (cx, cy, r - 0.6f, a)), 0.7f);
    }
    g.setColour (black (0xb2));
    g.strokePath (outline, juce::PathStrokeType (0.8f));

    const float rc = 0.82f * r;
    const auto cap = circle (cx, cy, rc);
    fillRadial (g, cap, juce::Colour (0xff2c2a28), { cx - 0.6f * rc, cy - 0.7f * rc }, juce::Colour (0xff0b0a0a), { cx + rc, cy + rc });
    juce::Path arc;
    arc.addCentredArc (cx, cy, rc - 0.8f, rc - 0.8f, 0.0f, -2.4f, -0.4f, true);
    g.setColour (white (0x29));
    g.strokePath (arc, juce::PathStrokeType (1.1f));
    g.setColour (black (0xcc));
    g.strokePath (cap, juce::PathStrokeType (0.8f));
    drawKnobCentre (g, cx, cy, 0.46f * r);
}

juce::Image renderKnobBody (juce::Rectangle<float> box, float scale, float diameter)
{
    // The size is in physical pixels, rounded up and at least 1 by 1. The body is drawn at the
    // box's own centre while the image starts at 0, 0, so the box needs its origin there, plus
    // room for the shadow round the knob.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, (int) std::ceil (box.getWidth() * scale)),
                       juce::jmax (1, (int) std::ceil (box.getHeight() * scale)), true);
    juce::Graphics ig (image);
    ig.addTransform (juce::AffineTransform::scale (scale));
    drawKnobBody (ig, box.getCentreX(), box.getCentreY(), diameter);
    return image;
}

void drawKnobPointer (juce::Graphics& g, juce::Point<float> c, float diameter, float angle)
{
    const float r = diameter / 2.0f;
    // The line runs between the centre disc, which ends at 0.46 r, and the cap's edge at 0.82 r.
    const auto from = pointOnCircle (c.x, c.y, 0.52f * r, angle), to = pointOnCircle (c.x, c.y, 0.78f * r, angle);
    const bool large = diameter > 80.0f;
    g.setColour (black (0x99));
    g.drawLine (juce::Line<float> (from.translated (0.4f, 0.6f), to.translated (0.4f, 0.6f)), large ? 3.4f : 3.6f);
    g.setColour (juce::Colour (creamText));
    g.drawLine (juce::Line<float> (from, to), large ? 2.6f : 3.0f);
}

void drawLamp (juce::Graphics& g, float x, float y, float r, bool lit)
{
    const juce::Colour amber (amberAccent);
    // The glow reaches 2.4 times the radius and goes first, so that the dark socket and the bulb
    // cover its middle.
    if (lit)
        fillRadial (g, circle (x, y, 2.4f * r), amber.withAlpha ((juce::uint8) 0x8c), { x, y }, amber.withAlpha (0.0f), { x + 2.4f * r, y });
    g.setColour (juce::Colour (0xff0a0807));
    g.fillPath (circle (x, y, r + 1.6f));
    fillRadial (g, circle (x, y, r), lit ? juce::Colour (0xffffe2a0) : juce::Colour (0xff5a3812), { x - 0.35f * r, y - 0.4f * r },
                lit ? darkened (amber, 1.1f) : juce::Colour (0xff1e1206), { x + r, y + r });
    g.setColour (juce::Colours::white.withAlpha (lit ? 0.7f : 0.3f));
    g.fillEllipse (x - 0.55f * r, y - 0.6f * r, 0.55f * r, 0.4f * r);
}

void drawToggleLever (juce::Graphics& g, float x, float y, float c, float length, float k)
{
    // Bright chrome over blued steel.
    const juce::Colour chrome (0xffe8eaec), steel (0xff5d6268), mid (0xffd9dcdf);
    qmfx::ui::BatLeverLook look;
    look.ringLight = chrome;
    look.ringDark = darkened (steel, 1.2f);
    look.pivotLight = darkened (chrome, 1.5f);
    look.pivotDark = darkened (steel, 1.6f);
    look.shaftEdge = steel;
    look.shaftLight = chrome;
    look.shaftMid = mid;
    look.tipLight = juce::Colours::white;
    look.tipMid = mid;
    look.tipDark = steel;
    look.tipHighlightAlpha = 0xb2;
    qmfx::ui::drawBatLever (g, x, y, c, length, k, look);
}

void drawLegend (juce::Graphics& g, const juce::String& text, float x, float y, float height, juce::Colour colour, float kerning)
{
    // The shadow copy goes down first, slightly right and below, so that the coloured text stays
    // on top.
    qmfx::ui::drawCentredText (g, text, x + 0.7f, y + 0.9f, height, black (0x61), kerning);
    qmfx::ui::drawCentredText (g, text, x, y, height, colour, kerning);
}

void drawPanelLegend (juce::Graphics& g, const juce::String& text, float x, float y)
{
    drawLegend (g, text, x, y, 13.0f, juce::Colour (creamText), 0.1f);
}
} // namespace bressik::ui
