/*
 * Draws a metal lever in two parts, a fixed mount and a turning arm, from paths and gradients.
 * Neither part keeps anything between calls, so both have to be given the same centre, and the
 * mount has to be drawn first for the arm to lie over it. Washer, nut, collar and ball run from
 * pale at the upper left to dark at the lower right, which keeps the light in one place whatever
 * the arm's angle.
 */
#include "effects/elkmoor/ui/ControlDrawing.h"

#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace elkmoor::ui
{
namespace
{
const juce::Colour nickelLight (0xfffbfaf5), nickelDark (0xff55524a), nickelMid (0xffc4c2bb);

/** An arc around (cx, cy) from angle a0 to a1 (radians, clockwise from twelve o'clock). */
juce::Path arc (float cx, float cy, float r, float a0, float a1)
{
    juce::Path p;
    p.addCentredArc (cx, cy, r, r, 0.0f, a0, a1, true);
    return p;
}
} // namespace

juce::ColourGradient nickelGradient (juce::Point<float> a, juce::Point<float> b)
{
    juce::ColourGradient gradient (nickelLight, a, nickelDark, b, false);
    gradient.addColour (0.45, nickelMid);
    return gradient;
}

void drawLeverBase (juce::Graphics& g, float cx, float cy)
{
    juce::Path washer;
    washer.addEllipse (cx - 11.0f, cy - 11.0f, 22.0f, 22.0f);
    qmfx::ui::drawPathShadow (g, washer, 1.5f, 2.5f, 3.5f, 0.45f);
    g.setGradientFill (nickelGradient ({ cx - 11.0f, cy - 11.0f }, { cx + 11.0f, cy + 11.0f }));
    g.fillPath (washer);
    g.setColour (juce::Colour (0x73000000));
    g.strokePath (washer, juce::PathStrokeType (0.7f));

    juce::Path nut;
    for (int i = 0; i < 6; ++i)
    {
        // Corners lie at 30, 90, 150 degrees and so on, so one corner points straight down, one
        // straight up, and the left and right sides are flat.
        const float b = juce::MathConstants<float>::pi / 6.0f + (float) i * juce::MathConstants<float>::pi / 3.0f;
        const juce::Point<float> p (cx + 7.5f * std::cos (b), cy + 7.5f * std::sin (b));
        if (i == 0)
            nut.startNewSubPath (p);
        else
            nut.lineTo (p);
    }
    nut.closeSubPath();
    g.setGradientFill (juce::ColourGradient (nickelLight, cx - 6.0f, cy - 6.0f, nickelDark, cx + 6.0f, cy + 6.0f, false));
    g.fillPath (nut);
    g.setColour (juce::Colour (0x80000000));
    g.strokePath (nut, juce::PathStrokeType (0.7f));

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff050403), cx - 1.0f, cy - 1.5f, juce::Colour (0xff2a2620), cx + 4.0f, cy + 4.0f, true));
    g.fillEllipse (cx - 5.4f, cy - 5.4f, 10.8f, 10.8f);
    g.setColour (juce::Colour (0x80fbfaf5));
    // From 1.2 to 3.6 radians is about 69 to 206 degrees clockwise from the top, the lower right
    // edge of the bore.
    g.strokePath (arc (cx, cy, 5.4f, 1.2f, 3.6f), juce::PathStrokeType (0.6f));
}

void drawLever (juce::Graphics& g, float cx, float cy, float theta, float length)
{
    // (s, -e) is the unit vector along the arm and (e, s) the one across it. At theta 0 they are
    // (0, -1), up, and (1, 0), right. The ball's centre lies at 0.6 of the length: length 30 at
    // theta 0 puts it 18 above the pivot.
    const float e = std::cos (theta), s = std::sin (theta);
    const float tx = cx + 0.6f * length * s, ty = cy - 0.6f * length * e;

    juce::Path collar;
    collar.addEllipse (cx - 6.8f, cy - 6.8f, 13.6f, 13.6f);
    // Even-odd filling turns the two circles into a ring. Its hole has the 5.4 radius of the bore
    // in drawLeverBase, so the bore stays visible inside the collar.
    collar.addEllipse (cx - 5.4f, cy - 5.4f, 10.8f, 10.8f);
    collar.setUsingNonZeroWinding (false);
    g.setGradientFill (juce::ColourGradient (nickelLight, cx - 6.8f, cy - 6.8f, nickelDark.darker (0.2f), cx + 6.8f, cy + 6.8f, false));
    g.fillPath (collar);
    g.setColour (juce::Colour (0x73000000));
    g.drawEllipse (cx - 6.8f, cy - 6.8f, 13.6f, 13.6f, 0.6f);

    // The shaft widens from 3 at the pivot to 4.4 at the ball. p1 and p2 are its right side when
    // it points up, p3 and p4 its left.
    const juce::Point<float> p1 (cx + 1.5f * e, cy + 1.5f * s), p2 (tx + 2.2f * e, ty + 2.2f * s);
    const juce::Point<float> p3 (tx - 2.2f * e, ty - 2.2f * s), p4 (cx - 1.5f * e, cy - 1.5f * s);
    juce::Path shaft;
    shaft.startNewSubPath (p1);
    shaft.lineTo (p2);
    shaft.lineTo (p3);
    shaft.lineTo (p4);
    // The rounded end behind the pivot.
    shaft.addCentredArc (cx, cy, 1.5f, 1.5f, theta, -juce::MathConstants<float>::halfPi, -1.5f * juce::MathConstants<float>::pi, false);
    shaft.closeSubPath();
    juce::Path ball;
    ball.addEllipse (tx - 4.2f, ty - 4.2f, 8.4f, 8.4f);

    // Joining shaft and ball lets a single shadow call cover the whole arm, before either is
    // filled.
    juce::Path both (shaft);
    both.addPath (ball);
    qmfx::ui::drawPathShadow (g, both, 2.5f, 3.5f, 3.0f, 0.4f);

    g.setGradientFill (juce::ColourGradient (nickelLight.darker (0.55f), cx - 1.215f, cy - 1.485f, nickelDark.darker (0.55f), cx + 2.7f, cy + 2.7f, true));
    g.fillEllipse (cx - 2.7f, cy - 2.7f, 5.4f, 5.4f);

    // This gradient runs across the shaft, not along it, so the pale stripe turns with the arm and
    // the shaft looks round at any angle.
    juce::ColourGradient shaftFill (nickelDark, cx - 1.95f * e, cy - 1.95f * s, nickelDark, cx + 1.95f * e, cy + 1.95f * s, false);
    shaftFill.addColour (0.4, nickelLight);
    shaftFill.addColour (0.62, nickelMid);
    g.setGradientFill (shaftFill);
    g.fillPath (shaft);
    g.setColour (juce::Colour (0x66000000));
    g.drawLine ({ p1, p2 }, 0.6f);
    g.drawLine ({ p4, p3 }, 0.6f);

    juce::ColourGradient ballFill (nickelLight, tx - 1.68f, ty - 2.1f, nickelDark, tx + 4.2f, ty + 4.2f, true);
    ballFill.addColour (0.45, nickelMid);
    g.setGradientFill (ballFill);
    g.fillPath (ball);
    g.setColour (juce::Colour (0x66000000));
    g.strokePath (ball, juce::PathStrokeType (0.6f));
    g.setColour (juce::Colour (0xd9ffffff));
    g.fillEllipse (tx - 2.31f, ty - 2.52f, 2.52f, 1.89f);
}
} // namespace elkmoor::ui
