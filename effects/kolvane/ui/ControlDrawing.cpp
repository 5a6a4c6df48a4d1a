/*
 * Paints the chrome toggle lever in two layers: drawLeverBase fills in a look and leaves the fixed
 * mount to the framework, while drawLever builds the moving part from its own paths. Both work
 * from a centre and a scale, so a caller draws the base first and then the lever over it with the
 * same values. Nothing is kept between calls.
 */
#include "effects/kolvane/ui/ControlDrawing.h"

#include "framework/ui/ChromeDrawing.h"
#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace kolvane::ui
{
namespace
{
// chromeStops is a namespace-scope const in the header, so this file has its own copy, initialised
// before these two lines read it.
const juce::Colour chromeDark = chromeStops.dark;
const juce::Colour chromeMid = chromeStops.mid;

using qmfx::ui::circle;
} // namespace

juce::ColourGradient chromeGradient (juce::Point<float> from, juce::Point<float> to)
{
    return qmfx::ui::chromeGradient (from.x, from.y, to.x, to.y, chromeStops);
}

void drawLeverBase (juce::Graphics& g, float cx, float cy, float s)
{
    qmfx::ui::LeverMountLook look;
    look.light = juce::Colours::white;
    look.mid = chromeMid;
    look.dark = chromeDark;
    look.shadowOpacity = 0.55f;
    look.plateOutlineAlpha = 0x80;
    look.nutOutlineAlpha = 0x8c;
    look.bore = juce::Colour (0xff22282c);
    look.boreHighlight = true;
    look.nutMidStop = true;
    qmfx::ui::drawLeverBase (g, cx, cy, s, look);
}

void drawLever (juce::Graphics& g, float cx, float cy, float angle, float length, float s)
{
    // Angle 0 points up and y grows downwards, hence plus sine and minus cosine. The ball's centre
    // sits at 0.6 of length: for 22 it is 13.2 px above the pivot at angle 0 and 13.2 px below it
    // at pi.
    const float sinA = std::sin (angle), cosA = std::cos (angle);
    const float tx = cx + 0.6f * length * sinA, ty = cy - 0.6f * length * cosA;
    const float b = 4.2f * s;

    juce::Path collar;
    collar.addEllipse (cx - 6.8f * s, cy - 6.8f * s, 13.6f * s, 13.6f * s);
    collar.addEllipse (cx - 5.4f * s, cy - 5.4f * s, 10.8f * s, 10.8f * s);
    // Even-odd filling keeps the inner ellipse open, so the collar is a ring from radius 5.4 to
    // 6.8 times s.
    collar.setUsingNonZeroWinding (false);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white, cx - 6.8f * s, cy - 6.8f * s, chromeDark.darker (0.2f), cx + 6.8f * s,
                                             cy + 6.8f * s, false));
    g.fillPath (collar);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
    g.strokePath (circle (cx, cy, 6.8f * s), juce::PathStrokeType (0.6f));

    // The shaft's sides run across the lever's direction: (cos, sin) is perpendicular to it.
    juce::Path shaft;
    shaft.startNewSubPath (cx + 1.5f * s * cosA, cy + 1.5f * s * sinA);
    shaft.lineTo (tx + 2.2f * s * cosA, ty + 2.2f * s * sinA);
    shaft.lineTo (tx - 2.2f * s * cosA, ty - 2.2f * s * sinA);
    shaft.lineTo (cx - 1.5f * s * cosA, cy - 1.5f * s * sinA);
    // Rounds the pivot end: the arc starts where the last line stopped, passes the side away from
    // the ball and ends at the path's first point.
    shaft.addCentredArc (cx, cy, 1.5f * s, 1.5f * s, 0.0f, angle - juce::MathConstants<float>::halfPi,
                         angle - juce::MathConstants<float>::halfPi - juce::MathConstants<float>::pi);
    shaft.closeSubPath();

    auto shadow = shaft;
    shadow.addEllipse (tx - b, ty - b, 2 * b, 2 * b);
    qmfx::ui::drawPathShadow (g, shadow, 2.5f, 3.5f, 3.0f, 0.45f);

    g.setGradientFill (juce::ColourGradient (juce::Colours::white, cx - 1.215f * s, cy - 1.485f * s, chromeDark, cx + 2.7f * s, cy + 2.7f * s, true));
    g.fillPath (circle (cx, cy, 2.7f * s));
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
    g.strokePath (circle (cx, cy, 2.7f * s), juce::PathStrokeType (0.5f));

    // The gradient runs across the shaft and turns with it, dark at both edges, so the flat shape
    // reads as a cylinder.
    juce::ColourGradient across (chromeDark, cx + 1.95f * s * cosA, cy + 1.95f * s * sinA, chromeDark, cx - 1.95f * s * cosA,
                                 cy - 1.95f * s * sinA, false);
    across.addColour (0.4, juce::Colours::white);
    across.addColour (0.62, chromeMid);
    g.setGradientFill (across);
    g.fillPath (shaft);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x73));
    g.drawLine (cx + 1.5f * s * cosA, cy + 1.5f * s * sinA, tx + 2.2f * s * cosA, ty + 2.2f * s * sinA, 0.6f);
    g.drawLine (cx - 1.5f * s * cosA, cy - 1.5f * s * sinA, tx - 2.2f * s * cosA, ty - 2.2f * s * sinA, 0.6f);

    // The ball comes last because its radius of 4.2 covers the shaft's square end, which is 2.2 to
    // each side.
    juce::ColourGradient ball (juce::Colours::white, tx - 0.4f * b, ty - 0.5f * b, chromeDark, tx + b, ty + b, true);
    ball.addColour (0.45, chromeMid);
    g.setGradientFill (ball);
    g.fillPath (circle (tx, ty, b));
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x73));
    g.strokePath (circle (tx, ty, b), juce::PathStrokeType (0.6f));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xcc));
    g.fillEllipse (tx - 0.55f * b, ty - 0.6f * b, 0.6f * b, 0.45f * b);
}
} // namespace kolvane::ui
