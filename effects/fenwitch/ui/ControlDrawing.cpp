/*
 * Paints the panel's chrome levers, lamp and fluted knob body from JUCE paths and gradients. Each
 * layer covers what was painted before it, so the order of calls decides what stays visible.
 * drawLeverBase has to run before drawLever, whose ring-shaped collar leaves the base's bore in
 * view. Lever shapes grow with s, while their shadows and dark outlines keep fixed widths.
 */
#include "effects/fenwitch/ui/ControlDrawing.h"

#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace fenwitch::ui
{
namespace
{
using juce::Colour;

constexpr float pi = juce::MathConstants<float>::pi;

// Replaces the alpha held in argb. The limit comes before the cast because a juce::uint8 would
// wrap: 300 gives 255 here, not 44.
Colour withAlpha (juce::uint32 argb, int alpha) { return Colour (argb).withAlpha ((juce::uint8) juce::jlimit (0, 255, alpha)); }

juce::Path circle (float cx, float cy, float r)
{
    juce::Path p;
    p.addEllipse (cx - r, cy - r, 2 * r, 2 * r);
    return p;
}

juce::Path arc (float cx, float cy, float r, float from, float to)
{
    juce::Path p;
    p.addCentredArc (cx, cy, r, r, 0.0f, from, to, true);
    return p;
}

// JUCE takes the distance between the two points as the radius, so the direction of the outer
// point makes no difference.
juce::ColourGradient radial (Colour inner, float x1, float y1, Colour outer, float x2, float y2)
{
    return juce::ColourGradient (inner, x1, y1, outer, x2, y2, true);
}
} // namespace

// Cosine is subtracted from cy because y grows downwards: a = 0 gives (cx, cy - r) and a = pi / 2
// gives (cx + r, cy).
juce::Point<float> polar (float cx, float cy, float r, float a) noexcept
{
    return { cx + r * std::sin (a), cy - r * std::cos (a) };
}

juce::ColourGradient metalGradient (float x1, float y1, float x2, float y2)
{
    juce::ColourGradient g (Colour (chromeLight), x1, y1, Colour (chromeDark), x2, y2, false);
    g.addColour (0.42, Colour (chromeMid));
    const auto light = Colour (chromeLight);
    g.addColour (0.62, light.withBrightness (juce::jmin (1.0f, light.getBrightness() * 0.92f)));
    const auto mid = Colour (chromeMid);
    g.addColour (0.8, Colour::fromFloatRGBA (mid.getFloatRed() * 0.8f, mid.getFloatGreen() * 0.8f, mid.getFloatBlue() * 0.8f, 1.0f));
    return g;
}

float gripShade (float angle) noexcept
{
    return 0.5f + 0.5f * std::cos (angle + pi / 4.0f);
}

void drawLeverBase (juce::Graphics& g, float cx, float cy, float s)
{
    const auto plate = circle (cx, cy, 11 * s);
    qmfx::ui::drawPathShadow (g, plate, 1.5f, 2.5f, 3.5f, 0.75f);
    g.setGradientFill (metalGradient (cx - 11 * s, cy - 11 * s, cx + 11 * s, cy + 11 * s));
    g.fillPath (plate);
    g.setColour (withAlpha (0xff000000, 140));
    g.strokePath (plate, juce::PathStrokeType (0.7f));

    juce::Path nut;
    for (int k = 0; k < 6; ++k)
    {
        // Plain cosine and sine, so these angles start at the right: corners fall at 30, 90, 150
        // degrees and so on, one straight down and one straight up. The flats lie 7.5 s x cos 30 =
        // 6.5 s from the centre, which keeps the 5.4 s bore inside the nut.
        const float t = juce::degreesToRadians (60.0f * (float) k + 30.0f);
        const juce::Point<float> corner (cx + 7.5f * s * std::cos (t), cy + 7.5f * s * std::sin (t));
        if (k == 0)
            nut.startNewSubPath (corner);
        else
            nut.lineTo (corner);
    }
    nut.closeSubPath();
    g.setGradientFill (juce::ColourGradient (Colour (chromeLight), cx - 6 * s, cy - 6 * s, Colour (chromeDark), cx + 6 * s, cy + 6 * s, false));
    g.fillPath (nut);
    g.setColour (withAlpha (0xff000000, 140));
    g.strokePath (nut, juce::PathStrokeType (0.7f));

    const auto bore = circle (cx, cy, 5.4f * s);
    g.setGradientFill (radial (Colour (0xff040505), cx - s, cy - 1.5f * s, Colour (0xff23282b), cx + 4 * s, cy + 4 * s));
    g.fillPath (bore);
    g.setColour (withAlpha (0xffffffff, 115));
    g.strokePath (arc (cx, cy, 5.4f * s, 1.2f, 3.6f), juce::PathStrokeType (0.6f));
}

void drawLever (juce::Graphics& g, float cx, float cy, float angle, float length, float s)
{
    const auto tip = polar (cx, cy, 0.6f * length, angle);
    // (c, n) is the unit vector across the lever, at right angles to its axis (n, -c); the shaft's
    // side points are offsets along it.
    const float c = std::cos (angle), n = std::sin (angle);

    // Collar
    juce::Path collar = circle (cx, cy, 6.8f * s);
    collar.addPath (circle (cx, cy, 5.4f * s));
    // Both circles wind the same way, so the even-odd rule is what cuts the inner one out; with
    // non-zero winding the collar would be a full disc over the bore.
    collar.setUsingNonZeroWinding (false);
    g.setGradientFill (juce::ColourGradient (Colour (chromeLight), cx - 6.8f * s, cy - 6.8f * s, Colour (chromeDark).darker (0.2f),
                                             cx + 6.8f * s, cy + 6.8f * s, false));
    g.fillPath (collar);
    g.setColour (withAlpha (0xff000000, 128));
    g.strokePath (circle (cx, cy, 6.8f * s), juce::PathStrokeType (0.6f));
    g.setColour (withAlpha (0xffffffff, 140));
    g.strokePath (arc (cx, cy, 6.1f * s, -2.2f, -0.6f), juce::PathStrokeType (0.7f * s));

    // Shaft: widening from 3 s at the pivot to 4.4 s at the tip.
    juce::Path shaft;
    shaft.startNewSubPath (cx + 1.5f * s * c, cy + 1.5f * s * n);
    shaft.lineTo (tip.x + 2.2f * s * c, tip.y + 2.2f * s * n);
    shaft.lineTo (tip.x - 2.2f * s * c, tip.y - 2.2f * s * n);
    shaft.lineTo (cx - 1.5f * s * c, cy - 1.5f * s * n);
    // Rounds off the pivot end. The arc starts where the last line ended (angle - pi / 2) and runs
    // anticlockwise, round the side away from the tip, back to the first point, so it depends on
    // the order of the four points above.
    shaft.addCentredArc (cx, cy, 1.5f * s, 1.5f * s, 0.0f, angle - pi / 2.0f, angle - 1.5f * pi, false);
    shaft.closeSubPath();
    const float ball = 4.2f * s;
    juce::Path shadowShape = shaft;
    shadowShape.addPath (circle (tip.x, tip.y, ball));
    qmfx::ui::drawPathShadow (g, shadowShape, 2.5f, 3.5f, 3.0f, 0.65f);

    // Hub
    const auto hub = circle (cx, cy, 2.7f * s);
    juce::ColourGradient hubFill (Colour (chromeLight).darker (0.55f), cx - 1.215f * s, cy - 1.485f * s, Colour (chromeDark).darker (0.55f),
                                  cx + 2.7f * s, cy + 2.7f * s, true);
    hubFill.addColour (0.5, Colour (chromeMid).darker (0.55f));
    g.setGradientFill (hubFill);
    g.fillPath (hub);
    g.setGradientFill (juce::ColourGradient (Colour (0x59040505), cx - 2.7f * s, cy - 2.7f * s, Colour (0x00040505), cx, cy, false));
    g.fillPath (hub);
    g.setColour (withAlpha (0xff000000, 89));
    g.strokePath (hub, juce::PathStrokeType (0.5f));
    g.setColour (withAlpha (0xffffffff, 56));
    g.fillEllipse (cx - 2.295f * s, cy + 0.135f * s, 1.026f * s, 0.81f * s);

    // Shaft shading follows the lever across its width.
    juce::ColourGradient across (Colour (chromeDark), cx + 1.95f * s * c, cy + 1.95f * s * n, Colour (chromeDark), cx - 1.95f * s * c,
                                 cy - 1.95f * s * n, false);
    // The span runs from +1.95 s to -1.95 s, so a stop at 0.4 puts the highlight 0.39 s off the
    // axis, and it turns with the lever. The tip is 2.2 s wide to each side, so its margins keep
    // the dark end colour.
    across.addColour (0.4, Colour (chromeLight));
    across.addColour (0.62, Colour (chromeMid));
    g.setGradientFill (across);
    g.fillPath (shaft);
    g.setColour (withAlpha (0xff000000, 115));
    g.drawLine (cx + 1.5f * s * c, cy + 1.5f * s * n, tip.x + 2.2f * s * c, tip.y + 2.2f * s * n, 0.6f);
    g.drawLine (cx - 1.5f * s * c, cy - 1.5f * s * n, tip.x - 2.2f * s * c, tip.y - 2.2f * s * n, 0.6f);

    // Ball
    juce::ColourGradient ballFill (Colour (chromeLight).brighter (0.2f), tip.x - 0.4f * ball, tip.y - 0.5f * ball, Colour (chromeDark),
                                   tip.x + ball, tip.y + ball, true);
    ballFill.addColour (0.45, Colour (chromeMid));
    const auto ballPath = circle (tip.x, tip.y, ball);
    g.setGradientFill (ballFill);
    g.fillPath (ballPath);
    g.setColour (withAlpha (0xff000000, 115));
    g.strokePath (ballPath, juce::PathStrokeType (0.6f));
    g.setColour (withAlpha (0xffffffff, 191));
    g.fillEllipse (tip.x - 0.55f * ball, tip.y - 0.6f * ball, 0.6f * ball, 0.45f * ball);
}

// level belongs in 0..1, from dark to fully lit. The lens highlight's alpha is cast without a
// limit: it is 89 at level 0 and 191 at level 1.
void drawLamp (juce::Graphics& g, float cx, float cy, float r, float level)
{
    const auto bezel = circle (cx, cy, r + 3.5f);
    qmfx::ui::drawPathShadow (g, bezel, 1.5f, 2.5f, 3.0f, 0.7f);
    g.setGradientFill (metalGradient (cx - r - 3.5f, cy - r - 3.5f, cx + r + 3.5f, cy + r + 3.5f));
    g.fillPath (bezel);
    g.setColour (withAlpha (0xff000000, 128));
    g.strokePath (bezel, juce::PathStrokeType (0.7f));

    // The glow reaches 2.6 r, beyond the bezel: at r = 8.5 that is 22.1 against 12, so the
    // component needs the room. At 0.01 or less its alpha would be 1 at most, so it is skipped.
    if (level > 0.01f)
    {
        g.setGradientFill (radial (withAlpha (amber, juce::roundToInt (level * 0.55f * 255.0f)), cx, cy, withAlpha (amber, 0), cx + 2.6f * r, cy));
        g.fillPath (circle (cx, cy, 2.6f * r));
    }

    const auto lens = circle (cx, cy, r);
    g.setGradientFill (radial (Colour (0xff6a4310).interpolatedWith (Colour (0xffffe6a0), level), cx - 0.35f * r, cy - 0.4f * r,
                               Colour (0xff2a1a06).interpolatedWith (Colour (amber).darker (0.1f), level), cx + r, cy + r));
    g.fillPath (lens);
    g.setColour (Colour (0xffffffff).withAlpha ((juce::uint8) juce::roundToInt ((level * 0.4f + 0.35f) * 255.0f)));
    g.fillEllipse (cx - 0.55f * r, cy - 0.6f * r, 0.55f * r, 0.4f * r);
    g.setColour (withAlpha (0xff000000, 102));
    g.strokePath (lens, juce::PathStrokeType (0.7f));
}

// Draws the fluted skirt, then the groove lines, then a smooth cap of radius C. The flute depth e
// is held at 1.5 or more, which takes effect below d = 50.
void drawKnobBody (juce::Graphics& g, float cx, float cy, float d)
{
    const float R = d / 2.0f, C = 0.72f * R, e = juce::jmax (0.06f * R, 1.5f);
    const bool large = d > 60.0f;
    // Each flute takes 16 outline points, so N must stay 16 times K below: 384 = 16 x 24 and 224 =
    // 16 x 14.
    const int N = large ? 384 : 224;

    juce::Path skirt;
    for (int i = 0; i <= N; ++i)
    {
        const float a = 2.0f * pi * (float) i / (float) N;
        // The radius swings between R on a crest (i % 16 = 0) and R - e in a valley (i % 16 = 8).
        const float r = R - (1.0f - std::cos (2.0f * pi * (float) (i % 16) / 16.0f)) * e / 2.0f;
        const auto p = polar (cx, cy, r, a);
        if (i == 0)
            skirt.startNewSubPath (p);
        else
            skirt.lineTo (p);
    }
    skirt.closeSubPath();
    qmfx::ui::drawPathShadow (g, skirt, 3.0f, 5.0f, large ? 8.0f : 5.0f, 0.85f);
    juce::ColourGradient body (Colour (0xfff8f2e2), cx - R, cy - R, Colour (0xff9c8f72), cx + R, cy + R, false);
    body.addColour (0.45, Colour (0xffe6dcc3));
    g.setGradientFill (body);
    g.fillPath (skirt);

    const int K = large ? 24 : 14;
    for (int k = 0; k < K; ++k)
    {
        // The half step puts each line in a valley: with K = 24, k = 0 gives 2 pi x 0.5 / 24, the
        // angle of outline point 8 of 384.
        const float t = 2.0f * pi * ((float) k + 0.5f) / (float) K;
        const auto from = polar (cx, cy, C + 1.5f, t), to = polar (cx, cy, R - 0.6f * e, t);
        g.setColour (Colour (0xff3a3020).withAlpha ((juce::uint8) juce::roundToInt (((1.0f - gripShade (t)) * 0.22f + 0.08f) * 255.0f)));
        g.drawLine ({ from, to }, large ? 2.2f : 1.4f);
    }
    g.setColour (withAlpha (0xff000000, 115));
    g.strokePath (skirt, juce::PathStrokeType (0.8f));

    g.setColour (Colour (0xff9c8f72).darker (0.35f).withAlpha ((juce::uint8) 191));
    g.strokePath (circle (cx, cy, C + 0.8f), juce::PathStrokeType (1.4f));

    const auto cap = circle (cx, cy, C);
    juce::ColourGradient capFill (Colour (0xfff8f2e2), cx - 0.38f * C, cy - 0.48f * C, Colour (0xff9c8f72).brighter (0.12f), cx + 0.95f * C,
                                  cy + 0.95f * C, true);
    capFill.addColour (0.45, Colour (0xffe6dcc3));
    g.setGradientFill (capFill);
    g.fillPath (cap);
    // The sheen's centre is about 0.57 C from the middle and its radius is 0.55 C, so it would
    // spill over the rim; filling the cap's path cuts it off there.
    g.setGradientFill (radial (withAlpha (0xffffffff, 140), cx - 0.36f * C, cy - 0.44f * C, withAlpha (0xffffffff, 0), cx - 0.36f * C + 0.55f * C,
                               cy - 0.44f * C));
    g.fillPath (cap);
    g.setColour (withAlpha (0xffffffff, 140));
    g.strokePath (arc (cx, cy, C - 0.7f, -2.4f, -0.5f), juce::PathStrokeType (0.9f));
}
} // namespace fenwitch::ui
