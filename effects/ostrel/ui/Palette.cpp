/*
 * Supplies the colour arithmetic and the shared drawing of lamp dots and the chrome lever. The
 * colour functions return new colours, which the drawing functions feed into gradients. Shapes are
 * painted from back to front, so the order of the fills is part of the result. The lever comes in
 * two parts: the base has to be painted before the arm, whose collar fits around the hole in the
 * base.
 */
#include "effects/ostrel/ui/Palette.h"

#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace ostrel::ui::palette
{
juce::Colour towardsWhite (juce::Colour c, float keep)
{
    // A keep of 1 leaves a channel unchanged and 0 gives white. With 0.625 a channel of 58 becomes
    // 255 - 197 x 0.625 = 131.875, rounded to 132. The clamp matters for a keep outside 0 to 1.
    auto channel = [keep] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0, 255, (int) std::lround (255.0f - (255.0f - v) * keep)); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

juce::Colour scaled (juce::Colour c, float k)
{
    // Rounds to the nearest step and stops at 255 when k is above 1; 194 x 0.8 = 155.2 becomes
    // 155.
    auto channel = [k] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0, 255, (int) std::lround (v * k)); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

juce::Colour dimColour (juce::Colour c)
{
    return scaled (c, 20.0f / 31.0f);
}
} // namespace ostrel::ui::palette

namespace ostrel::ui
{
using namespace palette;

juce::ColourGradient chromeGradient (float x1, float y1, float x2, float y2)
{
    juce::ColourGradient gradient (chromeLight, x1, y1, chromeDark, x2, y2, false);
    gradient.addColour (0.45, chromeMid);
    return gradient;
}

namespace
{
void fillCircle (juce::Graphics& g, float cx, float cy, float d)
{
    g.fillEllipse (cx - 0.5f * d, cy - 0.5f * d, d, d);
}

// Paints a disc of diameter d whose amber fades out at radius reach. Pass half of d as reach: a
// smaller one leaves an empty rim, a larger one a hard edge.
void glow (juce::Graphics& g, float cx, float cy, float d, float alpha, float reach)
{
    g.setGradientFill (juce::ColourGradient (amber.withAlpha (alpha), cx, cy, amber.withAlpha (0.0f), cx + reach, cy, true));
    fillCircle (g, cx, cy, d);
}
} // namespace

void drawLampDot (juce::Graphics& g, float cx, float cy, float d, float b)
{
    const float r = 0.5f * d;
    if (b > 0.01f)
        glow (g, cx, cy, d + 18.0f, 0.32f * b, r + 9.0f);
    g.setColour (juce::Colour (0xff060606));
    // The dark socket is 3.6 wider than the lamp, so 1.8 of it remains visible around the body
    // painted later.
    fillCircle (g, cx, cy, d + 3.6f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 41));
    g.drawEllipse (cx - 0.5f * (d + 3.6f), cy - 0.5f * (d + 3.6f) + 0.6f, d + 3.6f, d + 3.6f, 0.7f);
    // A radial gradient centred up and to the left of the lamp makes the flat disc look domed.
    // Brightness b blends both of its colours from the unlit to the lit pair.
    g.setGradientFill (juce::ColourGradient (towardsWhite (lampOff, 0.6667f).interpolatedWith (amberLight, b), cx - 0.4f * r,
                                             cy - 0.5f * r, lampOff.interpolatedWith (scaled (amber, 0.8333f), b), cx + r, cy + r,
                                             true));
    fillCircle (g, cx, cy, d);
    g.setColour (juce::Colours::white.withAlpha (0.35f + 0.2f * b));
    g.fillEllipse (cx - 0.55f * r, cy - 0.62f * r, 0.6f * r, 0.42f * r);
}

void drawLeverBase (juce::Graphics& g, float cx, float cy)
{
    juce::Path plate;
    plate.addEllipse (cx - 11.0f, cy - 11.0f, 22.0f, 22.0f);
    qmfx::ui::drawPathShadow (g, plate, 1.5f, 2.5f, 3.5f, 0.6f);
    g.setGradientFill (chromeGradient (cx - 11.0f, cy - 11.0f, cx + 11.0f, cy + 11.0f));
    g.fillPath (plate);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 128));
    g.strokePath (plate, juce::PathStrokeType (0.7f));

    juce::Path nut;
    for (int k = 0; k < 6; ++k)
    {
        // Corners start 30 degrees clockwise from the top, which gives the nut flat upper and
        // lower edges and points at the left and right.
        const float a = juce::degreesToRadians (30.0f + 60.0f * (float) k);
        const juce::Point<float> p (cx + 7.5f * std::sin (a), cy - 7.5f * std::cos (a));
        if (k == 0)
            nut.startNewSubPath (p);
        else
            nut.lineTo (p);
    }
    nut.closeSubPath();
    g.setGradientFill (chromeGradient (cx - 6.0f, cy - 6.0f, cx + 6.0f, cy + 6.0f));
    g.fillPath (nut);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 140));
    g.strokePath (nut, juce::PathStrokeType (0.7f));

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff030405), cx - 1.0f, cy - 1.5f, juce::Colour (0xff22282c),
                                             cx + 4.0f, cy + 4.0f, true));
    fillCircle (g, cx, cy, 10.8f);
    juce::Path arc;
    // Angles are radians clockwise from the top, so this catch light runs along the lower right
    // edge of the hole; 5.4 is half the hole's diameter of 10.8.
    arc.addCentredArc (cx, cy, 5.4f, 5.4f, 0.0f, 1.2f, 3.6f, true);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 128));
    g.strokePath (arc, juce::PathStrokeType (0.6f));
}

void drawLeverArm (juce::Graphics& g, float cx, float cy, float angle, float length)
{
    // The y axis points down, hence the minus: angle 0 gives (0, -1), straight up. The normal is
    // this direction turned a quarter, and the arm's width is measured along it.
    const juce::Point<float> dir (std::sin (angle), -std::cos (angle));
    const juce::Point<float> normal (-dir.y, dir.x);
    const auto ball = juce::Point<float> (cx, cy) + dir * (0.6f * length);

    juce::Path collar;
    collar.addEllipse (cx - 6.8f, cy - 6.8f, 13.6f, 13.6f);
    collar.addEllipse (cx - 5.4f, cy - 5.4f, 10.8f, 10.8f);
    // Even-odd filling turns the two ellipses into a ring and leaves the hole of the base visible.
    // With non-zero winding the collar would fill solid.
    collar.setUsingNonZeroWinding (false);
    g.setGradientFill (juce::ColourGradient (chromeLight, cx - 6.8f, cy - 6.8f, scaled (chromeDark, 0.8333f), cx + 6.8f, cy + 6.8f, false));
    g.fillPath (collar);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 128));
    g.strokePath (collar, juce::PathStrokeType (0.6f));

    const juce::Point<float> pivot (cx, cy);
    juce::Path arm;
    arm.startNewSubPath (pivot + normal * 1.5f);
    arm.lineTo (ball + normal * 2.2f);
    arm.lineTo (ball - normal * 2.2f);
    arm.lineTo (pivot - normal * 1.5f);
    arm.closeSubPath();
    // Arm and ball share one shadow path, so their shadows do not darken each other where they
    // overlap.
    juce::Path shadowShape (arm);
    shadowShape.addEllipse (ball.x - 4.2f, ball.y - 4.2f, 8.4f, 8.4f);
    qmfx::ui::drawPathShadow (g, shadowShape, 2.5f, 3.5f, 3.0f, 0.5f);

    g.setColour (dimColour (chromeMid));
    g.fillEllipse (cx - 2.7f, cy - 2.7f, 5.4f, 5.4f);

    // The gradient runs across the arm, along the normal, so the shading of a round rod turns with
    // the lever.
    const auto edgeA = pivot + normal * 2.2f, edgeB = pivot - normal * 2.2f;
    juce::ColourGradient across (chromeDark, edgeA.x, edgeA.y, chromeDark, edgeB.x, edgeB.y, false);
    across.addColour (0.4, chromeLight);
    across.addColour (0.62, chromeMid);
    g.setGradientFill (across);
    g.fillPath (arm);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 115));
    g.strokePath (arm, juce::PathStrokeType (0.6f));

    // Unlike the arm's shading, the ball's offsets are fixed on screen, so its light stays at the
    // upper left at any angle.
    g.setGradientFill (juce::ColourGradient (chromeLight, ball.x - 1.5f, ball.y - 1.8f, chromeDark, ball.x + 4.2f, ball.y + 4.2f, true));
    g.fillEllipse (ball.x - 4.2f, ball.y - 4.2f, 8.4f, 8.4f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 115));
    g.drawEllipse (ball.x - 4.2f, ball.y - 4.2f, 8.4f, 8.4f, 0.6f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 204));
    g.fillEllipse (ball.x - 2.6f, ball.y - 2.9f, 2.2f, 1.5f);
}
} // namespace ostrel::ui
