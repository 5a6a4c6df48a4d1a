/*
 * Turns sizes, angles and colours into painted knobs and levers, drawing straight into the
 * caller's context and keeping no state between calls. A knob takes two steps: the body, which
 * does not depend on the angle, then a full or slim pointer over it. A lever likewise needs its
 * base first and the moving part on top. Within each function the order runs from back to front,
 * since later fills cover earlier ones.
 */
#include "framework/ui/ChromeDrawing.h"

#include "framework/ui/DrawingHelpers.h"

#include <cmath>
#include <cstdint>

namespace qmfx::ui
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;


void strokeLine (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b,
                 const juce::PathStrokeType& stroke)
{
    juce::Path p;
    p.startNewSubPath (a);
    p.lineTo (b);
    g.strokePath (p, stroke);
}

juce::PathStrokeType roundStroke (float thickness)
{
    return juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}

// Two light lobes (-45 and 135 degrees) and two dark ones, as lathe-turned bakelite catches light.
void drawSheen (juce::Graphics& g, float cx, float cy, float r)
{
    // Each wedge spans 2 degrees and overlaps its neighbours by 0.008 radians, so antialiased
    // edges leave no hairline gaps between them.
    constexpr int wedges = 180;
    for (int k = 0; k < wedges; ++k)
    {
        const float a0 = 2.0f * pi * (float) k / (float) wedges - 0.004f;
        const float a1 = 2.0f * pi * (float) (k + 1) / (float) wedges + 0.004f;
        const float mid = 2.0f * pi * ((float) k + 0.5f) / (float) wedges;
        // Doubling the angle gives two peaks and two troughs per turn. Wedge 67 has its middle at
        // 135 degrees, so light is about 1 and it gets white at 0.34; wedge 22, at 45 degrees,
        // gives about -1 and black at 0.3.
        const float light = std::cos (2.0f * (mid + 0.785f));

        juce::Path wedge;
        wedge.startNewSubPath (cx, cy);
        // Reaches 1 px past the cap so that its edge is fully covered; the clip set in
        // drawKnobBody trims the excess.
        wedge.addCentredArc (cx, cy, r + 1.0f, r + 1.0f, 0.0f, a0, a1, false);
        wedge.closeSubPath();

        // The sign picks the colour and is removed before pow, which gives NaN for a negative base
        // with a fractional exponent.
        if (light >= 0.0f)
            g.setColour (white (alphaByte (0.34f * std::pow (light, 1.6f))));
        else
            g.setColour (black (alphaByte (0.3f * std::pow (-light, 1.6f))));
        g.fillPath (wedge);
    }
}

// Fine concentric rings whose shade comes from an FNV-1a style hash of the radius, so the
// pattern is irregular yet the same on every paint and every knob of the same size.
void drawSpunRings (juce::Graphics& g, float cx, float cy, float r)
{
    std::uint32_t h = 2166136261u;
    // Rings are 0.45 wide on a 0.55 pitch, so a sliver of the sheen shows between them. A radius
    // of 1 or less draws none.
    for (float f = r; f > 1.0f; f -= 0.55f)
    {
        // The radius enters in thousandths, and h carries over from ring to ring, so a ring's
        // shade also depends on those outside it. The hash relies on unsigned overflow wrapping.
        h = (h ^ (std::uint32_t) (int) (f * 1000.0f)) * 16777619u;
        const float u = (float) (h % 1000u) / 1000.0f;
        if (u > 0.5f)
            g.setColour (white (alphaByte ((u - 0.5f) * 0.1f)));
        else
            g.setColour (black (alphaByte ((0.5f - u) * 0.12f)));
        g.strokePath (circle (cx, cy, f), juce::PathStrokeType (0.45f));
    }
}
} // namespace

juce::Colour brightenedBy (juce::Colour colour, float k)
{
    // Scales the distance to white: 45 with k = 1 / 1.9 gives 255 - 110.5, stored as 144. Nothing
    // is clamped, so k has to stay within 0 to 1.
    const auto channel = [k] (juce::uint8 c) { return (juce::uint8) (255.0f - (255.0f - (float) c) * k); };
    return juce::Colour (channel (colour.getRed()), channel (colour.getGreen()), channel (colour.getBlue()),
                         colour.getAlpha());
}

juce::Colour darkenedBy (juce::Colour colour, float k)
{
    // 45 with k = 1 / 1.9 becomes 23. There is no clamp here either, so k must not exceed 1.
    const auto channel = [k] (juce::uint8 c) { return (juce::uint8) ((float) c * k); };
    return juce::Colour (channel (colour.getRed()), channel (colour.getGreen()), channel (colour.getBlue()),
                         colour.getAlpha());
}

juce::ColourGradient chromeGradient (juce::Point<float> from, juce::Point<float> to)
{
    juce::ColourGradient gradient (juce::Colour (chromePalette::chromeLight), from, juce::Colour (chromePalette::chromeDark), to, false);
    gradient.addColour (0.45, juce::Colour (chromePalette::chromeMid));
    return gradient;
}

void drawKnobBody (juce::Graphics& g, float cx, float cy, float diameter, juce::Colour body, float shadowOpacity)
{
    const float R = diameter / 2.0f;

    const auto skirt = circle (cx, cy, R);
    drawPathShadow (g, skirt, 2.2f, 3.6f, diameter * 0.09f, shadowOpacity);
    g.setGradientFill (juce::ColourGradient (brightenedBy (body, 1.0f / 1.9f), cx - 0.7f * R, cy - 0.7f * R,
                                             darkenedBy (body, 1.0f / 1.9f), cx + 0.7f * R, cy + 0.7f * R, false));
    g.fillPath (skirt);
    g.setColour (black (0x8c));
    g.strokePath (circle (cx, cy, R - 0.3f), juce::PathStrokeType (0.6f));

    // The skirt stays visible as a ring at least 1.6 px wide: a 40 px knob gets 1.6 and a cap
    // radius of 18.4, a 60 px one 2.1 and 27.9. Both pointer functions repeat this formula, so the
    // three must change together.
    const float r = R - juce::jmax (1.6f, diameter * 0.035f);
    const auto top = circle (cx, cy, r);
    g.setColour (body);
    g.fillPath (top);

    {
        juce::Graphics::ScopedSaveState clip (g);
        // Holds the oversized wedges and the rings to the cap. The saved state ends with the
        // block, so the rim strokes below, centred on the cap's edge, are not cut to half their
        // width.
        g.reduceClipRegion (top);

        drawSheen (g, cx, cy, r);
        drawSpunRings (g, cx, cy, r);

        g.setGradientFill (juce::ColourGradient (white (0x1a), cx - r, cy - r, black (0x24), cx + r, cy + r, false));
        g.fillPath (top);

        g.setColour (black (0x40));
        g.fillPath (circle (cx, cy, 0.9f));
    }

    juce::Path light;
    light.addCentredArc (cx, cy, r, r, 0.0f, -2.6f, -0.2f, true);
    g.setColour (white (0x59));
    g.strokePath (light, juce::PathStrokeType (0.7f));

    juce::Path shade;
    shade.addCentredArc (cx, cy, r, r, 0.0f, 0.6f, 2.9f, true);
    g.setColour (black (0x59));
    g.strokePath (shade, juce::PathStrokeType (0.7f));
}

void drawKnobPointer (juce::Graphics& g, float cx, float cy, float diameter, float angle)
{
    const float e = diameter / 2.0f - juce::jmax (1.6f, diameter * 0.035f);
    const float w = juce::jmax (1.3f, diameter * 0.03f);
    const auto from = polar (cx, cy, 0.34f * e, angle);
    const auto to = polar (cx, cy, e - 1.4f, angle);
    const juce::Point<float> offset (0.6f, 0.6f);

    // The light copy goes down first, so the dark line covers all but its lower right edge and the
    // pointer looks engraved.
    g.setColour (white (0x73));
    strokeLine (g, from + offset, to + offset, roundStroke (w * 0.8f));
    g.setColour (black (0xcc));
    strokeLine (g, from, to, roundStroke (w));
}

void drawSlimKnobPointer (juce::Graphics& g, float cx, float cy, float diameter, float a)
{
    const float capR = diameter / 2.0f - juce::jmax (1.6f, 0.035f * diameter);
    // For a diameter of 60 the cap radius is 27.9, so the line runs from radius 9.5 to 26.5 and is
    // 1.2 thick.
    const auto from = polar (cx, cy, 0.34f * capR, a), to = polar (cx, cy, capR - 1.4f, a);
    const float lw = juce::jmax (1.0f, 0.02f * diameter);
    const juce::Point<float> shift (0.55f, 0.55f);
    g.setColour (white (0x61));
    strokeLine (g, from + shift, to + shift, roundStroke (0.8f * lw));
    g.setColour (black (0xb8));
    strokeLine (g, from, to, roundStroke (lw));
}

void drawLeverBase (juce::Graphics& g, float cx, float cy, float c, const LeverMountLook& look)
{
    const auto plate = circle (cx, cy, 11.0f * c);
    drawPathShadow (g, plate, 1.5f, 2.5f, 3.5f, look.shadowOpacity);
    juce::ColourGradient plateFill (look.light, cx - 11.0f * c, cy - 11.0f * c, look.dark, cx + 11.0f * c, cy + 11.0f * c, false);
    plateFill.addColour (0.45, look.mid);
    g.setGradientFill (plateFill);
    g.fillPath (plate);
    g.setColour (black (look.plateOutlineAlpha));
    g.strokePath (plate, juce::PathStrokeType (0.7f));

    // A hex nut with two corners straight up and down.
    juce::Path nut;
    for (int k = 0; k < 6; ++k)
    {
        // This angle is measured from the x axis, not from twelve o'clock, so k = 1 lands on 90
        // degrees, straight down, and k = 4 on 270, straight up.
        const float a = pi / 6.0f + (float) k * pi / 3.0f;
        const juce::Point<float> corner (cx + 7.5f * c * std::cos (a), cy + 7.5f * c * std::sin (a));
        if (k == 0)
            nut.startNewSubPath (corner);
        else
            nut.lineTo (corner);
    }
    nut.closeSubPath();
    juce::ColourGradient nutFill (look.light, cx - 6.0f * c, cy - 6.0f * c, look.dark, cx + 6.0f * c, cy + 6.0f * c, false);
    if (look.nutMidStop)
        nutFill.addColour (0.45, look.mid);
    g.setGradientFill (nutFill);
    g.fillPath (nut);
    g.setColour (black (look.nutOutlineAlpha));
    g.strokePath (nut, juce::PathStrokeType (0.7f));

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff030405), cx - c, cy - 1.5f * c, look.bore, cx + 4.0f * c, cy + 4.0f * c, true));
    // The nut's flats lie about 6.5 c from the centre, so at least 1.1 c of chrome stays visible
    // round the bore.
    g.fillPath (circle (cx, cy, 5.4f * c));
    if (look.boreHighlight)
    {
        juce::Path arc;
        arc.addCentredArc (cx, cy, 5.4f * c, 5.4f * c, 0.0f, 1.2f, 3.6f, true);
        g.setColour (white (0x80));
        g.strokePath (arc, juce::PathStrokeType (0.6f));
    }
}

void drawLever (juce::Graphics& g, float cx, float cy, float angle, float length, float s)
{
    const float C = 1.5f * s;
    const float H = 2.2f * s;
    const float B = 4.2f * s;
    const juce::Point<float> pivot (cx, cy);
    const auto tip = polar (cx, cy, 0.6f * length, angle);
    const juce::Point<float> side (std::cos (angle), std::sin (angle));
    const juce::Colour light (chromePalette::chromeLight);
    const juce::Colour dark (chromePalette::chromeDark);

    juce::Path ring;
    ring.addEllipse (cx - 6.8f * s, cy - 6.8f * s, 13.6f * s, 13.6f * s);
    ring.addEllipse (cx - 5.4f * s, cy - 5.4f * s, 10.8f * s, 10.8f * s);
    ring.setUsingNonZeroWinding (false);
    g.setGradientFill (juce::ColourGradient (light, cx - 6.8f * s, cy - 6.8f * s,
                                             darkenedBy (dark, 1.0f / 1.2f), cx + 6.8f * s, cy + 6.8f * s, false));
    g.fillPath (ring);

    juce::Path shaft;
    shaft.startNewSubPath (pivot + side * C);
    shaft.lineTo (tip + side * H);
    shaft.lineTo (tip - side * H);
    shaft.lineTo (pivot - side * C);
    // The rounded heel: a half circle on the side away from the tip.
    shaft.addCentredArc (cx, cy, C, C, angle, -pi / 2.0f, -3.0f * pi / 2.0f, false);
    shaft.closeSubPath();

    const auto ball = circle (tip.x, tip.y, B);
    auto silhouette = shaft;
    silhouette.addPath (ball);
    drawPathShadow (g, silhouette, 2.5f, 3.5f, 3.0f, 0.45f);

    const float W = 2.7f * s;
    g.setGradientFill (juce::ColourGradient (darkenedBy (light, 1.0f / 1.55f), cx - 0.45f * W, cy - 0.55f * W,
                                             darkenedBy (dark, 1.0f / 1.55f), cx + W, cy + W, true));
    // The cap is wider than the shaft's heel, 2.7 s against 1.5 s, so a rim of it still shows once
    // the shaft is painted over it.
    g.fillPath (circle (cx, cy, W));

    // The ends lie 1.3 C from the axis, so at the pivot the shaft's edges stop just short of full
    // dark; near the tip, where the half width grows to 2.2 s against 1.95 s, they reach it.
    juce::ColourGradient across (dark, pivot + side * (1.3f * C), dark, pivot - side * (1.3f * C), false);
    across.addColour (0.4, light);
    across.addColour (0.62, juce::Colour (chromePalette::chromeMid));
    g.setGradientFill (across);
    g.fillPath (shaft);

    g.setColour (black (0x66));
    strokeLine (g, pivot + side * C, tip + side * H, juce::PathStrokeType (0.6f));
    strokeLine (g, pivot - side * C, tip - side * H, juce::PathStrokeType (0.6f));

    auto ballFill = juce::ColourGradient (light, tip.x - 0.4f * B, tip.y - 0.5f * B, dark, tip.x + B, tip.y + B, true);
    ballFill.addColour (0.45, juce::Colour (chromePalette::chromeMid));
    g.setGradientFill (ballFill);
    g.fillPath (ball);
    g.setColour (black (0x66));
    g.strokePath (ball, juce::PathStrokeType (0.6f));
    g.setColour (white (0xcc));
    g.fillEllipse (tip.x - 0.55f * B, tip.y - 0.6f * B, 0.6f * B, 0.45f * B);
}
} // namespace qmfx::ui
