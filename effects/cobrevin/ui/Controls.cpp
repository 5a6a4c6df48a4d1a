/*
 * Paints the imager's knob and levers and handles the press on the lever that has no parameter.
 * The knob splits its work in two: the costly cream body is rendered through a cache, and the
 * pointer is stroked over it from the current value on every paint. Both lever classes share one
 * drawing routine and differ in where the up or down state comes from, a parameter for one and a
 * plain bool for the other. Angles run clockwise from straight up, in radians, and later shapes
 * cover earlier ones, so the drawing order matters throughout.
 */
#include "effects/cobrevin/ui/Controls.h"

#include "framework/ui/ChromeDrawing.h"
#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace cobrevin::ui
{
namespace
{
using qmfx::ui::black;
using qmfx::ui::circle;
using qmfx::ui::polar;
using qmfx::ui::white;

constexpr float twoPi = juce::MathConstants<float>::twoPi;
const juce::Colour creamLight (0xfffffaee), cream (0xffeee4cc), creamDark (0xffb4a382), ink (0xff17120d);
const juce::Colour chromeMid (qmfx::ui::steelPalette::chromeMid), chromeDark (qmfx::ui::steelPalette::chromeDark);

// Strokes a line along a radius from r1 to r2. The offset moves both ends equally, so a shifted
// copy stays parallel to the original and can serve as its highlight.
void strokeRadial (juce::Graphics& g, juce::Point<float> c, float angle, float r1, float r2, float thickness, juce::Colour colour,
                   juce::Point<float> offset = {})
{
    juce::Path p;
    p.startNewSubPath (polar (c, r1, angle) + offset);
    p.lineTo (polar (c, r2, angle) + offset);
    g.setColour (colour);
    g.strokePath (p, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

CreamKnob::CreamKnob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor, float d)
    : RotaryKnob (parameter, valueBubble, anchor, d)
{
}

CreamKnob::~CreamKnob() = default;

void CreamKnob::renderBody (juce::Graphics& g) const
{
    const auto c = getLocalBounds().toFloat().getCentre();
    // The cap radius m is worked out again in paint() with the same 0.72; change both together or
    // the pointer no longer meets the cap's edge.
    const float u = c.x, v = c.y, r = diameter / 2.0f, m = 0.72f * r;

    const auto bodyPath = circle (u, v, r);
    qmfx::ui::drawPathShadow (g, bodyPath, 2.5f, 4.5f, 7.0f, 0.5f);
    juce::ColourGradient bodyFill (creamLight, u - 0.8f * r, v - 0.9f * r, creamDark, u + 0.8f * r, v + 0.9f * r, false);
    bodyFill.addColour (0.45, cream);
    g.setGradientFill (bodyFill);
    g.fillPath (bodyPath);

    juce::Path bevel;
    bevel.addEllipse (u - r, v - r, 2.0f * r, 2.0f * r);
    bevel.addEllipse (u - r + 1.6f, v - r + 1.6f, 2.0f * r - 3.2f, 2.0f * r - 3.2f);
    // Even-odd filling leaves just the ring between the two circles, 1.6 units wide; with non-zero
    // winding the gradient could cover the whole disc.
    bevel.setUsingNonZeroWinding (false);
    g.setGradientFill (juce::ColourGradient (white (140), u - r, v - r, black (89), u + r, v + r, false));
    g.fillPath (bevel);
    g.setColour (juce::Colour (0x8c6d5c40));
    g.strokePath (bodyPath, juce::PathStrokeType (0.8f));

    // The cap: 24 shallow flutes.
    juce::Path cap;
    // 96 steps give four samples per flute, the fewest that hit each peak and trough: cos(24a)
    // runs 1, 0, -1, 0, so the radius goes 0.96 m, 0.98 m, m, 0.98 m. A step count that is not a
    // multiple of 48 would miss some of them.
    for (int i = 0; i <= 96; ++i)
    {
        const float a = (float) i / 96.0f * twoPi;
        const float radius = m * (1.0f - 0.04f * (0.5f + 0.5f * std::cos (24.0f * a)));
        const juce::Point<float> p (u + radius * std::sin (a), v - radius * std::cos (a));
        if (i == 0)
            cap.startNewSubPath (p);
        else
            cap.lineTo (p);
    }
    cap.closeSubPath();
    qmfx::ui::drawPathShadow (g, cap, 1.8f, 3.0f, 4.0f, 0.45f);
    juce::ColourGradient capFill (creamLight, u - m, v - m, creamDark.darker (0.15f), u + m, v + m, false);
    capFill.addColour (0.5, cream.darker (0.04f));
    g.setGradientFill (capFill);
    g.fillPath (cap);

    for (int j = 0; j < 24; ++j)
    {
        // The half step puts each line where cos(24a) is -1, on the widest part of a flute, and
        // ending at 0.985 m keeps it inside the outline.
        const float a = ((float) j + 0.5f) / 24.0f * twoPi;
        // Lines darken towards 135 degrees, the lower right, away from the light at the upper
        // left. At j = 8 the angle is 127.5 degrees and alpha is about 0.26; on the far side the
        // cosine is negative and alpha stays at 0.1.
        const float alpha = 0.1f + 0.16f * std::max (0.0f, std::cos (a - 2.356f));
        strokeRadial (g, c, a, 0.8f * m, 0.985f * m, 1.0f, juce::Colour (0xff4a3b24).withAlpha (alpha));
    }
    g.setColour (juce::Colour (0xb25d4c32));
    g.strokePath (cap, juce::PathStrokeType (0.8f));

    const float dc = 0.78f * m;
    g.setGradientFill (juce::ColourGradient (creamLight, u - 0.6f * dc, v - 0.7f * dc, cream.darker (0.08f), u + 0.5f * dc,
                                             v + 0.6f * dc, true));
    g.fillEllipse (u - dc, v - dc, 2.0f * dc, 2.0f * dc);
    g.setColour (juce::Colour (0x596d5c40));
    g.drawEllipse (u - dc, v - dc, 2.0f * dc, 2.0f * dc, 0.7f);
    // The highlight fills the whole dome, but its radial gradient reaches zero alpha close to the
    // upper left, so the rest of the dome is left as it was.
    g.setGradientFill (juce::ColourGradient (white (140), u - 0.45f * dc, v - 0.55f * dc, white (0), u - 0.05f * dc, v - 0.1f * dc,
                                             true));
    g.fillEllipse (u - dc, v - dc, 2.0f * dc, 2.0f * dc);
}

void CreamKnob::paint (juce::Graphics& g)
{
    body.draw (g, (float) getWidth(), (float) getHeight(), [this] (juce::Graphics& bg, float) { renderBody (bg); });

    const auto& range = getParameter().getNormalisableRange();
    // Snapping comes before the conversion, so the pointer stands at a value the parameter can
    // really take; the clamp keeps the angle within the knob's travel.
    const float t = juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (range.snapToLegalValue (value)));
    const float angle = pointerAngle (t);
    const auto c = getLocalBounds().toFloat().getCentre();
    const float r = diameter / 2.0f, m = 0.72f * r;
    // One stroke lies on the skirt between cap and rim, the other on the cap. For a diameter of
    // 60, r is 30 and m is 21.6, so they run from 23.1 to 28 and from about 6 to 15.6. The minimum
    // thicknesses keep small knobs readable: here 0.03 * 60 = 1.8 is raised to 2.
    const struct
    {
        float r1, r2, thickness;
    } strokes[] { { m + 1.5f, r - 2.0f, std::max (0.03f * diameter, 2.0f) }, { 0.28f * m, 0.72f * m, std::max (0.026f * diameter, 1.8f) } };
    for (const auto& s : strokes)
    {
        // The pale copy goes first, slightly wider and moved up and left, so the ink hides all of
        // it but a thin lit edge.
        strokeRadial (g, c, angle, s.r1, s.r2, s.thickness + 0.3f, white (0x59), { -0.4f, -0.5f });
        strokeRadial (g, c, angle, s.r1, s.r2, s.thickness, ink);
    }
}

// The scale s sets the thicknesses and radii but not the reach, which comes from length alone: a
// length of 34 puts the ball's centre 20.4 units from the pivot at any s.
void drawLever (juce::Graphics& g, float x, float y, float a, float length, float s)
{
    const juce::Point<float> pivot (x, y);
    const auto tip = polar (x, y, 0.6f * length, a);
    // Unit vector at right angles to the shaft: (1, 0) when the lever points up, (-1, 0) when it
    // points down. The shaft's sides are offset along it.
    const juce::Point<float> across (std::cos (a), std::sin (a));

    juce::Path collar;
    collar.addEllipse (x - 6.8f * s, y - 6.8f * s, 13.6f * s, 13.6f * s);
    collar.addEllipse (x - 5.4f * s, y - 5.4f * s, 10.8f * s, 10.8f * s);
    collar.setUsingNonZeroWinding (false);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white, x - 6.8f * s, y - 6.8f * s, chromeDark.darker (0.2f), x + 6.8f * s,
                                             y + 6.8f * s, false));
    g.fillPath (collar);
    g.setColour (black (0x80));
    g.strokePath (collar, juce::PathStrokeType (0.6f));

    // Shaft: from half-width 1.5 s at the pivot to 2.2 s at the tip, round at the pivot.
    juce::Path shaft;
    shaft.startNewSubPath (tip + across * (2.2f * s));
    shaft.lineTo (pivot + across * (1.5f * s));
    // The arc is turned by the lever's angle and runs from one side of the shaft, round behind the
    // pivot, to the other. It continues the open outline, so the line before it has to end where
    // the arc starts.
    shaft.addCentredArc (x, y, 1.5f * s, 1.5f * s, a, juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi * 3.0f);
    shaft.lineTo (tip - across * (2.2f * s));
    shaft.closeSubPath();
    const float R = 4.2f * s;
    // Shaft and ball cast their shadow as one path; two separate shadows would darken where they
    // overlap.
    juce::Path withBall (shaft);
    withBall.addEllipse (tip.x - R, tip.y - R, 2.0f * R, 2.0f * R);
    qmfx::ui::drawPathShadow (g, withBall, 2.5f, 3.5f, 3.0f, 0.5f);

    const float p = 2.7f * s;
    g.setGradientFill (juce::ColourGradient (juce::Colours::white, x - 0.45f * p, y - 0.55f * p, chromeDark, x + p, y + p, true));
    g.fillEllipse (x - p, y - p, 2.0f * p, 2.0f * p);
    g.setColour (black (0x59));
    g.drawEllipse (x - p, y - p, 2.0f * p, 2.0f * p, 0.5f);

    // The gradient runs across the shaft's width and turns with the lever, so the bright streak
    // follows the shaft at any angle.
    juce::ColourGradient across195 (chromeDark, x + 1.95f * s * std::cos (a), y + 1.95f * s * std::sin (a), chromeDark,
                                    x - 1.95f * s * std::cos (a), y - 1.95f * s * std::sin (a), false);
    across195.addColour (0.4, juce::Colours::white);
    across195.addColour (0.62, chromeMid);
    g.setGradientFill (across195);
    g.fillPath (shaft);
    g.setColour (black (0x73));
    // Just the two long sides are stroked, which avoids a line round the pivot end and across the
    // ball.
    for (const float side : { 1.0f, -1.0f })
    {
        juce::Path edge;
        edge.startNewSubPath (pivot + across * (1.5f * s * side));
        edge.lineTo (tip + across * (2.2f * s * side));
        g.strokePath (edge, juce::PathStrokeType (0.6f));
    }

    // Drawn after the shaft, so the ball hides its flat outer end.
    juce::ColourGradient ball (juce::Colours::white, tip.x - 0.4f * R, tip.y - 0.5f * R, chromeDark, tip.x + R, tip.y + R, true);
    ball.addColour (0.45, chromeMid);
    g.setGradientFill (ball);
    g.fillEllipse (tip.x - R, tip.y - R, 2.0f * R, 2.0f * R);
    g.setColour (black (0x73));
    g.drawEllipse (tip.x - R, tip.y - R, 2.0f * R, 2.0f * R, 0.6f);
    g.setColour (white (0xcc));
    g.fillEllipse (tip.x - 0.55f * R, tip.y - 0.6f * R, 0.6f * R, 0.45f * R);
}

ChromeLever::ChromeLever (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor, float on)
    : qmfx::ui::ChromeLever (parameter, valueBubble, anchor, on, ClickBubble::none)
{
}

ChromeLever::~ChromeLever() = default;

void ChromeLever::paint (juce::Graphics& g)
{
    const auto c = getLocalBounds().toFloat().getCentre();
    drawLeverBase (g, c.x, c.y, 1.0f);
    // Up is angle 0 and down is pi, with no positions between; the mount is painted first because
    // the lever lies over it.
    drawLever (g, c.x, c.y, isUp() ? 0.0f : juce::MathConstants<float>::pi, 34.0f, 1.0f);
}

PlainLever::PlainLever()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

PlainLever::~PlainLever() = default;

// Does not call onClick, so an owner can set the lever from stored state without triggering its
// own handler.
void PlainLever::setState (bool up)
{
    if (up != state)
    {
        state = up;
        repaint();
    }
}

// Acts on the press, not the release. The state changes before the callback runs, so getState()
// inside the handler agrees with the argument; the check is needed because calling an empty
// std::function throws.
void PlainLever::mouseDown (const juce::MouseEvent&)
{
    state = ! state;
    repaint();
    if (onClick != nullptr)
        onClick (state);
}

void PlainLever::paint (juce::Graphics& g)
{
    const auto c = getLocalBounds().toFloat().getCentre();
    drawLeverBase (g, c.x, c.y, 1.0f);
    drawLever (g, c.x, c.y, state ? 0.0f : juce::MathConstants<float>::pi, 34.0f, 1.0f);
}
} // namespace cobrevin::ui
