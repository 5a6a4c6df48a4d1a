/*
 * Paints a toggle lever directly into the caller's graphics context, back to front: bushing ring,
 * drop shadow, pivot ball, shaft, then tip ball. Later layers cover parts of earlier ones, so the
 * order of the blocks decides what shows. The lever's points come from two unit vectors, one along
 * it and one across it, so turning it needs no transform. Nothing is kept between calls, and the
 * look supplies only colours and optional touches.
 */
#include "framework/ui/BatLever.h"

#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace qmfx::ui
{
void drawBatLever (juce::Graphics& g, float x, float y, float c, float length, float k, const BatLeverLook& look)
{
    // d points from pivot to tip and q is d turned a quarter clockwise. At c = 0 they are (0, -1)
    // and (1, 0), because y grows downwards.
    const juce::Point<float> pivot (x, y), d (std::sin (c), -std::cos (c)), q (std::cos (c), std::sin (c));
    const auto tip = pivot + d * (0.6f * length);
    const float w0 = 1.5f * k, w1 = 2.2f * k, rb = 4.2f * k;

    juce::Path collar;
    collar.addEllipse (x - 6.8f * k, y - 6.8f * k, 13.6f * k, 13.6f * k);
    collar.addEllipse (x - 5.4f * k, y - 5.4f * k, 10.8f * k, 10.8f * k);
    // Even-odd filling cuts the inner ellipse out of the outer one, leaving a ring 1.4 k wide.
    collar.setUsingNonZeroWinding (false);
    g.setGradientFill (juce::ColourGradient (look.ringLight, x - 6.8f * k, y - 6.8f * k, look.ringDark, x + 6.8f * k, y + 6.8f * k, false));
    g.fillPath (collar);
    g.setColour (black (0x80));
    g.drawEllipse (x - 6.8f * k, y - 6.8f * k, 13.6f * k, 13.6f * k, 0.6f);
    if (look.ringHighlight)
    {
        juce::Path arc;
        arc.addCentredArc (x, y, 6.1f * k, 6.1f * k, 0.0f, -2.2f, -0.6f, true);
        g.setColour (white (0x73));
        g.strokePath (arc, juce::PathStrokeType (0.7f * k));
    }

    juce::Path bat;
    bat.startNewSubPath (pivot + q * w0);
    bat.lineTo (tip + q * w1);
    bat.lineTo (tip - q * w1);
    bat.lineTo (pivot - q * w0);
    // The angle falls from -90 to -270 degrees, so the arc starts at the left edge just reached
    // and rounds the heel to the right edge.
    bat.addCentredArc (x, y, w0, w0, c, -juce::MathConstants<float>::halfPi, -3.0f * juce::MathConstants<float>::halfPi);
    bat.closeSubPath();
    // The ball is added to a copy for the shadow alone; bat stays without it for the shaft fill
    // below.
    auto silhouette = bat;
    silhouette.addEllipse (tip.x - rb, tip.y - rb, 2.0f * rb, 2.0f * rb);
    drawPathShadow (g, silhouette, 2.5f, 3.5f, 3.0f, 0.65f);

    const float rh = 2.7f * k;
    juce::ColourGradient pivotFill (look.pivotLight, x - 0.45f * rh, y - 0.55f * rh, look.pivotDark, x + rh, y + rh, true);
    if (look.pivotMidStop)
        pivotFill.addColour (0.5, look.pivotMid);
    g.setGradientFill (pivotFill);
    g.fillPath (circle (x, y, rh));
    if (look.pivotShade)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x59050505), x - rh, y - rh, juce::Colour (0x00050505), x, y, false));
        g.fillPath (circle (x, y, rh));
    }
    g.setColour (black (0x59));
    g.drawEllipse (x - rh, y - rh, 2.0f * rh, 2.0f * rh, 0.5f);
    if (look.pivotShade)
    {
        g.setColour (white (0x38));
        g.fillEllipse (x - 0.85f * rh, y + 0.05f * rh, 0.38f * rh, 0.3f * rh);
    }

    // The blend runs along q, so it turns with the lever. Beyond 1.95 k from the axis, as near the
    // wider tip, the edge colour simply continues.
    juce::ColourGradient across (look.shaftEdge, pivot + q * (1.3f * w0), look.shaftEdge, pivot - q * (1.3f * w0), false);
    across.addColour (0.4, look.shaftLight);
    across.addColour (0.62, look.shaftMid);
    g.setGradientFill (across);
    g.fillPath (bat);
    g.setColour (black (0x73));
    g.drawLine (juce::Line<float> (pivot + q * w0, tip + q * w1), 0.6f);
    g.drawLine (juce::Line<float> (pivot - q * w0, tip - q * w1), 0.6f);

    juce::ColourGradient ball (look.tipLight, tip.x - 0.4f * rb, tip.y - 0.5f * rb, look.tipDark, tip.x + rb, tip.y + rb, true);
    ball.addColour (0.45, look.tipMid);
    g.setGradientFill (ball);
    g.fillEllipse (tip.x - rb, tip.y - rb, 2.0f * rb, 2.0f * rb);
    g.setColour (black (0x73));
    g.drawEllipse (tip.x - rb, tip.y - rb, 2.0f * rb, 2.0f * rb, 0.6f);
    g.setColour (white (look.tipHighlightAlpha));
    g.fillEllipse (tip.x - 0.55f * rb, tip.y - 0.6f * rb, 0.6f * rb, 0.45f * rb);
}
} // namespace qmfx::ui
