/*
 * Paints the two kinds of level display as stacked vector layers, from the dark background up to
 * the glass highlights. EyeWindow::paint turns its switches into one light level and hands each
 * channel's position to drawEye, which gets the shadow width from wedgeHalfAngle. BarEye::paint
 * gets the length of its strip from litLength. Both classes read plain public fields while
 * painting, and setting a field does not repaint, so whoever writes one must also call repaint().
 */
#include "effects/sabrenne/ui/Eyes.h"

#include "effects/sabrenne/ui/PanelDrawing.h"
#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace sabrenne::ui
{
using namespace palette;
using qmfx::ui::black;
using qmfx::ui::white;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// R is the radius of the whole tube, p the sweep position and L the light level from 0 to 1. The
// other sizes scale with R: at 36 the glowing ring runs from D = 9.36 to E = 32.4.
void drawEye (juce::Graphics& g, float cx, float cy, float R, float p, float L)
{
    const float E = 0.9f * R, D = 0.26f * R;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1a1410), cx - R, cy - R, juce::Colour (0xff050404), cx + R, cy + R, false));
    g.fillPath (qmfx::ui::circle (cx, cy, R));
    g.setColour (white (0x1a));
    g.drawEllipse (cx - R + 0.5f, cy - R + 0.5f, 2.0f * (R - 0.5f), 2.0f * (R - 0.5f), 0.8f);

    const auto unlit = brightened (amberDark, 0.15f);
    // Pulls a colour towards the unlit tone as L falls: L = 1 keeps it unchanged, L = 0 gives one
    // flat dark ring.
    const auto toward = [&unlit, L] (juce::Colour c) { return c.interpolatedWith (unlit, 1.0f - L); };
    juce::Path screen;
    screen.addEllipse (cx - E, cy - E, 2.0f * E, 2.0f * E);
    screen.addEllipse (cx - D, cy - D, 2.0f * D, 2.0f * D);
    // Even-odd filling turns the inner ellipse into a hole, so the glow covers only the ring
    // between D and E.
    screen.setUsingNonZeroWinding (false);
    juce::ColourGradient glow (toward (amberDeep.withMultipliedBrightness (0.55f)), cx, cy, toward (amberPale), cx + E, cy, true);
    glow.addColour (0.45, toward (amberDeep));
    glow.addColour (0.8, toward (amber));
    g.setGradientFill (glow);
    g.fillPath (screen);

    g.setColour (black (0x1a));
    for (int i = 0; i < 64; ++i)
    {
        const float a = 2.0f * pi * (float) i / 64.0f;
        g.drawLine (juce::Line<float> (qmfx::ui::polar (cx, cy, D + 2.0f, a), qmfx::ui::polar (cx, cy, E - 1.0f, a)), 0.5f);
    }

    // An unlit eye gets neither halo nor wedges, since there is no glowing screen for a shadow to
    // fall on.
    if (L > 0.01f)
    {
        juce::ColourGradient halo (amber.withAlpha ((juce::uint8) 0), cx, cy, amber.withAlpha ((juce::uint8) 0), cx + 1.1f * R, cy, true);
        halo.addColour (0.8, withAlphaOf (amber, 0.16f * L));
        g.setGradientFill (halo);
        g.fillPath (qmfx::ui::circle (cx, cy, 1.1f * R));

        const float theta = EyeWindow::wedgeHalfAngle (p);
        // JUCE arc angles start at twelve o'clock, so the two wedges are centred straight up and
        // straight down.
        for (const float c0 : { 0.0f, pi })
        {
            juce::Path wedge;
            wedge.startNewSubPath (cx, cy);
            // One pixel beyond the screen radius, so that no glowing sliver is left at the rim.
            wedge.addCentredArc (cx, cy, E + 1.0f, E + 1.0f, 0.0f, c0 - theta, c0 + theta, false);
            wedge.closeSubPath();
            g.setColour (juce::Colour (0xe60a0705));
            g.fillPath (wedge);
            g.setColour (withAlphaOf (amberPale, 0.65f * L));
            for (const float edge : { c0 - theta, c0 + theta })
                g.drawLine (juce::Line<float> (qmfx::ui::polar (cx, cy, D + 2.0f, edge), qmfx::ui::polar (cx, cy, E, edge)), 0.9f);
        }
    }

    // The cap must follow the wedges: it hides their tips, which meet at the centre, and at 1.06 D
    // it overlaps the ring's inner edge.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2c2a28), cx - D, cy - D, juce::Colour (0xff030303), cx + D, cy + D, false));
    g.fillPath (qmfx::ui::circle (cx, cy, 1.06f * D));
    juce::Path capLight, glass;
    capLight.addCentredArc (cx, cy, 0.85f * D, 0.85f * D, 0.0f, -2.4f, -0.8f, true);
    g.setColour (white (0x2e));
    g.strokePath (capLight, juce::PathStrokeType (0.8f));
    glass.addCentredArc (cx, cy, 0.8f * R, 0.8f * R, 0.0f, -2.5f, -1.1f, true);
    g.setColour (white (0x33));
    g.strokePath (glass, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

// The clamp keeps the count within the two entries of position.
EyeWindow::EyeWindow (int channelCount) : eyeCount (juce::jlimit (1, 2, channelCount)) {}

float EyeWindow::wedgeHalfAngle (float p) noexcept
{
    // Position 0.5 gives 0.5 x 38 + 4 = 23 degrees, about 0.40 radians, so the whole wedge is 46
    // degrees wide.
    return ((1.0f - juce::jlimit (0.0f, 1.0f, p)) * 38.0f + 4.0f) * pi / 180.0f;
}

void EyeWindow::mouseDoubleClick (const juce::MouseEvent&)
{
    eyesOn = ! eyesOn;
    repaint();
}

void EyeWindow::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // Power and the double-click switch stay separate flags, so the user's choice survives a power
    // cycle.
    const float L = lit && eyesOn ? 1.0f : 0.0f;
    juce::Path window;
    window.addRoundedRectangle (0.0f, 0.0f, w, h, 8.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff07060a), 0.0f, 0.0f, juce::Colour (0xff15110f), 0.0f, h, false));
    g.fillPath (window);

    // The eye centres sit at faceplate y 156; the window's top is at 104.
    if (eyeCount == 2)
    {
        // Fixed coordinates, not scaled to the component. The halo radius of 39.6 leaves the two
        // glows just apart, ending at x 81.6 and starting at 82.4.
        drawEye (g, 42.0f, 52.0f, 36.0f, position[0], L);
        drawEye (g, 122.0f, 52.0f, 36.0f, position[1], L);
    }
    else
    {
        drawEye (g, 82.0f, 52.0f, 36.0f, position[0], L);
    }

    juce::ColourGradient glassSheen (white (0), 0.0f, 0.0f, white (0), w, h, false);
    glassSheen.addColour (0.22, white (0x12));
    glassSheen.addColour (0.3, white (0));
    g.setGradientFill (glassSheen);
    g.fillPath (window);
}

BarEye::BarEye() = default;

float BarEye::litLength (float ws, float t, float m) noexcept
{
    // With ws = 60 and t = 6, a level of 0.05 would give 3, so the result is raised to 6, a round
    // dot.
    return m > 0.001f ? juce::jmax (ws * m, t) : 0.0f;
}

void BarEye::paint (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    const float b = juce::jmax (H - 2.0f, 0.0f), c = juce::jmax (W - 2.0f, 0.0f), r = b / 2.0f;
    const float m = lit ? value : 0.0f;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1c1612), 0.0f, 1.0f, juce::Colour (0xff050404), 0.0f, b + 1.0f, false));
    g.fillRoundedRectangle (1.0f, 1.0f, c, b, r);

    const float t = 0.44f * b, ys = 1.0f + 0.28f * b, ws = juce::jmax (c - 4.0f, 0.0f);
    g.setColour (amberDark);
    g.fillRoundedRectangle (3.0f, ys, ws, t, t / 2.0f);

    if (m > 0.001f)
    {
        const float len = litLength (ws, t, m);
        g.setColour (amber.withAlpha ((juce::uint8) 0x47));
        // The faint glow reaches 1.6 px past the strip on every side.
        g.fillRoundedRectangle (1.4f, ys - 1.6f, len + 3.2f, t + 3.2f, t);
        juce::ColourGradient strip (amberDeep, 3.0f, 0.0f, amberPale, len + 3.0f, 0.0f, false);
        strip.addColour (0.7, amber);
        g.setGradientFill (strip);
        g.fillRoundedRectangle (3.0f, ys, len, t, t / 2.0f);
        g.setColour (white (0x8c));
        // A bright tip 1.2 px wide marks the end of the strip, stopping 0.2 px short of it.
        g.fillRect (len + 3.0f - 1.4f, ys, 1.2f, t);
    }

    g.setColour (white (0x38));
    g.drawLine (r + 1.0f, 2.4f, c + 1.0f - r, 2.4f, 0.9f);
    g.setColour (black (0xb2));
    g.drawRoundedRectangle (1.0f, 1.0f, c, b, r, 0.8f);
}
} // namespace sabrenne::ui
