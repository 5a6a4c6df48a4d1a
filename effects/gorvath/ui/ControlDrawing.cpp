/*
 * Builds pointer and lever pictures from vector shapes, painted back to front so that later parts
 * hide the joints of earlier ones. Positions come from a centre, an angle and a radius through
 * polar(). The functions change the colour or fill of the graphics context and do not restore it,
 * so a caller sets its own before drawing on.
 */
#include "effects/gorvath/ui/ControlDrawing.h"

#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace gorvath::ui
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

using qmfx::ui::circle;
using qmfx::ui::polar;

void strokeLine (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, float width)
{
    juce::Path p;
    p.startNewSubPath (a);
    p.lineTo (b);
    // Rounded ends reach half the width past both points, so a 2.4 px line is 2.4 px longer than
    // its radii suggest.
    g.strokePath (p, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace


void drawPointerLine (juce::Graphics& g, float cx, float cy, float angle, float r1, float r2, float thickness)
{
    const auto a = polar (cx, cy, r1, angle), b = polar (cx, cy, r2, angle);
    const juce::Point<float> offset (0.4f, 0.6f);
    g.setColour (black (0x80));
    strokeLine (g, a + offset, b + offset, thickness + 0.4f);
    g.setColour (juce::Colour (colours::ivory));
    strokeLine (g, a, b, thickness);
}

void drawLeverBat (juce::Graphics& g, float cx, float cy, float angle, float length, float s)
{
    const juce::Point<float> pivot (cx, cy);
    // The ball sits at 0.6 of the length, 20.4 px from the pivot for a length of 34. The scale s
    // affects the thicknesses but not this distance.
    const auto ballCentre = polar (cx, cy, 0.6f * length, angle);
    // Unit vector at right angles to the bat: (1, 0) when it points up, (-1, 0) when it points
    // down.
    const juce::Point<float> across (std::cos (angle), std::sin (angle));
    const juce::Colour light (colours::chromeLight), mid (colours::chromeMid), dark (colours::chromeDark);

    juce::Path collar;
    collar.addEllipse (cx - 6.8f * s, cy - 6.8f * s, 13.6f * s, 13.6f * s);
    collar.addEllipse (cx - 5.4f * s, cy - 5.4f * s, 10.8f * s, 10.8f * s);
    // Even-odd filling leaves the inner ellipse open, which makes a ring; non-zero winding would
    // fill it.
    collar.setUsingNonZeroWinding (false);
    g.setGradientFill (juce::ColourGradient (light, cx - 6.8f * s, cy - 6.8f * s, scaled (dark, 5.0f / 6.0f),
                                             cx + 6.8f * s, cy + 6.8f * s, false));
    g.fillPath (collar);
    g.setColour (black (0x80));
    g.strokePath (collar, juce::PathStrokeType (0.6f));

    const auto w0 = 1.5f * s, w1 = 2.2f * s;
    juce::Path shaft;
    shaft.startNewSubPath (pivot + across * w0);
    shaft.lineTo (ballCentre + across * w1);
    shaft.lineTo (ballCentre - across * w1);
    shaft.lineTo (pivot - across * w0);
    // The heel: a half circle on the side away from the ball.
    shaft.addCentredArc (cx, cy, w0, w0, angle, -pi / 2.0f, -3.0f * pi / 2.0f, false);
    // The arc begins where the last line ended and runs round the heel to the first point, so
    // closing adds no visible edge.
    shaft.closeSubPath();
    qmfx::ui::drawPathShadow (g, shaft, 2.5f, 3.5f, 3.0f, 0.5f);

    const auto dome = circle (cx, cy, 2.7f * s);
    g.setGradientFill (juce::ColourGradient (light, cx - s, cy - s, dark, cx + 2.7f * s, cy + 2.7f * s, true));
    g.fillPath (dome);
    g.setColour (black (0x59));
    g.strokePath (dome, juce::PathStrokeType (0.5f));

    // The shading runs across the shaft and starts 20 % beyond its wide end's edges, so full dark
    // falls just outside the metal.
    juce::ColourGradient shade (dark, pivot + across * (1.2f * w1), dark, pivot - across * (1.2f * w1), false);
    shade.addColour (0.4, light);
    shade.addColour (0.62, mid);
    g.setGradientFill (shade);
    g.fillPath (shaft);
    g.setColour (black (0x73));
    // Just the two long sides are outlined; the ball, drawn next with a radius of 4.2 s against
    // 2.2 s, covers the shaft's flat end.
    strokeLine (g, pivot + across * w0, ballCentre + across * w1, 0.6f);
    strokeLine (g, pivot - across * w0, ballCentre - across * w1, 0.6f);

    const auto r = 4.2f * s;
    const auto ball = circle (ballCentre.x, ballCentre.y, r);
    juce::ColourGradient ballFill (light, ballCentre.x - 0.4f * r, ballCentre.y - 0.5f * r, dark, ballCentre.x + r,
                                   ballCentre.y + r, true);
    ballFill.addColour (0.45, mid);
    g.setGradientFill (ballFill);
    g.fillPath (ball);
    g.setColour (black (0x73));
    g.strokePath (ball, juce::PathStrokeType (0.6f));
    g.setColour (white (0xcc));
    g.fillEllipse (ballCentre.x - 0.6f * r, ballCentre.y - 0.65f * r, 0.6f * r, 0.45f * r);
}

} // namespace gorvath::ui
