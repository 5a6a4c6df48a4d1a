/*
 * Supplies the colour arithmetic and drawing pieces shared by the panel's artwork. Text, plates
 * and recesses get their depth from a dark shape paired with a slightly offset light one.
 * drawKnobScale converts control values to angles and places ticks and labels around a knob
 * through drawPrintedText. The functions keep no state between calls, but those that draw leave
 * their last colour or gradient set on the graphics context, so callers must set their own before
 * drawing on.
 */
#include "effects/sabrenne/ui/PanelDrawing.h"

#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace sabrenne::ui
{
using namespace palette;
using qmfx::ui::black;
using qmfx::ui::white;

namespace
{
// In radians: 300 degrees of knob travel, starting at -150. A position of 0.75 therefore lands at
// +75 degrees.
constexpr float travel = 5.2359877f, travelStart = -2.6179938f;

// Drops the fraction and clamps, so a scaled channel saturates instead of wrapping round.
juce::uint8 channel (float v) { return (juce::uint8) juce::jlimit (0, 255, (int) v); }

juce::Colour blend (juce::Colour from, juce::Colour to, float amount)
{
    return from.interpolatedWith (to, juce::jlimit (0.0f, 1.0f, amount));
}
} // namespace

// Multiplies the three colour channels and keeps alpha: 200 at k = 1.5 would be 300 and stops at
// 255.
juce::Colour scaled (juce::Colour c, float k)
{
    return juce::Colour (channel ((float) c.getRed() * k), channel ((float) c.getGreen() * k), channel ((float) c.getBlue() * k), c.getAlpha());
}

juce::Colour brightened (juce::Colour c, float k)
{
    // Shrinks the distance to 255 instead of multiplying, so black brightens too and k = 0 changes
    // nothing. 105 at k = 0.5 gives 255 - 150 / 1.5 = 155.
    const auto up = [k] (juce::uint8 v) { return channel (255.0f - (255.0f - (float) v) / (1.0f + k)); };
    return juce::Colour (up (c.getRed()), up (c.getGreen()), up (c.getBlue()), c.getAlpha());
}

juce::Colour withAlphaOf (juce::Colour c, float proportion)
{
    // Replaces the colour's alpha rather than multiplying it. Rounding to nearest turns 0.16 into
    // 41, where truncation would give 40.
    return c.withAlpha ((juce::uint8) juce::jlimit (0, 255, (int) std::lround (255.0f * proportion)));
}

void drawEngravedText (juce::Graphics& g, const juce::String& text, float x, float y, float height, float kerning)
{
    qmfx::ui::drawCentredText (g, text, x + 0.35f, y + 0.55f, height, printHighlight.withAlpha ((juce::uint8) 0x8c), kerning);
    qmfx::ui::drawCentredText (g, text, x, y, height, ink, kerning);
}

juce::ColourGradient chromeGradient (float x1, float y1, float x2, float y2)
{
    juce::ColourGradient gradient (juce::Colours::white, x1, y1, steel, x2, y2, false);
    gradient.addColour (0.45, chromeMid);
    return gradient;
}

// c is the radius of the glass and level its brightness from 0 to 1. The halo reaches three times
// c and is skipped when practically dark; the rim is one pixel wider than the glass.
void drawLampDot (juce::Graphics& g, float x, float y, float c, float level)
{
    if (level > 0.01f)
    {
        g.setGradientFill (juce::ColourGradient (withAlphaOf (amber, level * 0.45f), x, y, amber.withAlpha ((juce::uint8) 0), x + 3.0f * c, y, true));
        g.fillPath (qmfx::ui::circle (x, y, 3.0f * c));
    }
    g.setColour (scaled (steel, 0.7692308f));
    g.fillPath (qmfx::ui::circle (x, y, c + 1.0f));
    // blend() runs from lit to dark, hence 1 - level. The gradient's centre lies up and to the
    // left, which makes the glass look domed.
    g.setGradientFill (juce::ColourGradient (blend (amberPale, amberDark, 1.0f - level), x - 0.3f * c, y - 0.4f * c,
                                             blend (amberDeep, scaled (amberDark, 0.71428573f), 1.0f - level), x + c, y + c, true));
    g.fillPath (qmfx::ui::circle (x, y, c));
    g.setColour (white (0x80));
    g.fillEllipse (x - 0.55f * c, y - 0.6f * c, 0.5f * c, 0.35f * c);
}

juce::Path waveIconPath (bool triangle, float x, float y, float width, float height)
{
    juce::Path p;
    // One full cycle in 41 points. With 40 steps, the triangle's peaks at a quarter and three
    // quarters fall exactly on points 10 and 30, so they stay sharp.
    for (int i = 0; i <= 40; ++i)
    {
        const float f = (float) i / 40.0f;
        float v;
        if (! triangle)
            v = std::sin (juce::MathConstants<float>::twoPi * f);
        else if (f < 0.25f)
            v = 4.0f * f;
        else if (f < 0.75f)
            v = 2.0f - 4.0f * f;
        else
            v = 4.0f * f - 4.0f;
        // The minus sign is needed because y grows downwards on screen; v = 1 lies half the height
        // above the centre.
        const juce::Point<float> point (x - width / 2.0f + f * width, y - v * height / 2.0f);
        if (i == 0)
            p.startNewSubPath (point);
        else
            p.lineTo (point);
    }
    return p;
}

float hashNoise (int a) noexcept
{
    // Unsigned arithmetic wraps by definition, so any seed works, negative ones included, and the
    // same seed always gives the same value.
    juce::uint32 x = 0x7F4A7C15u - (juce::uint32) a * 0x61C8864Fu;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    x *= 0x297A2D39u;
    x ^= x >> 15;
    // The low 16 bits divided by 65535 cover 0 to 1, both ends included.
    return (float) (x & 0xFFFFu) / 65535.0f;
}

void drawPrintedText (juce::Graphics& g, const juce::String& text, float x, float y, float height, float kerning, float alpha)
{
    // At alpha 1 the highlight's alpha is 255 x 0.55, rounded to 140, the same 0x8c that
    // drawEngravedText uses.
    qmfx::ui::drawCentredText (g, text, x + 0.35f, y + 0.55f, height, withAlphaOf (printHighlight, 0.55f * alpha), kerning);
    qmfx::ui::drawCentredText (g, text, x, y, height, withAlphaOf (ink, alpha), kerning);
}

void drawDeepEngraving (juce::Graphics& g, const juce::String& text, float x, float y, float height, float kerning)
{
    qmfx::ui::drawCentredText (g, text, x + 0.3f, y + 0.6f, height, white (0x8c), kerning);
    qmfx::ui::drawCentredText (g, text, x, y, height, deepInk, kerning);
}

void drawChromePlate (juce::Graphics& g, juce::Rectangle<float> r, float corner)
{
    juce::Path plate;
    plate.addRoundedRectangle (r, corner);
    qmfx::ui::drawPathShadow (g, plate, 1.2f, 2.4f, 3.2f, 0.5f);
    // The gradient runs to twice the plate's height, so the left edge of a plate shows only the
    // bright part of the ramp.
    g.setGradientFill (chromeGradient (r.getX(), r.getY(), r.getX() + 0.4f * r.getWidth(), r.getY() + 2.0f * r.getHeight()));
    g.fillPath (plate);
    juce::ColourGradient sheen (white (0), r.getX(), r.getY(), white (0), r.getRight(), r.getBottom(), false);
    sheen.addColour (0.28, white (0x59));
    sheen.addColour (0.36, white (0));
    g.setGradientFill (sheen);
    g.fillPath (plate);
    g.setColour (white (0xcc));
    // Starting and ending one corner radius in keeps the highlight off the rounded corners.
    g.drawLine (r.getX() + corner, r.getY() + 0.7f, r.getRight() - corner, r.getY() + 0.7f, 0.7f);
    g.setColour (black (0x8c));
    g.strokePath (plate, juce::PathStrokeType (0.7f));
}

void drawWindowRecess (juce::Graphics& g, juce::Rectangle<float> r, float corner)
{
    juce::Path window;
    window.addRoundedRectangle (r, corner);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0b0708), 0.0f, r.getY(), juce::Colour (0xff2a1d1f), 0.0f, r.getBottom(), false));
    g.fillPath (window);
    g.setColour (white (0x47));
    // The light line lies just below the lower edge, the reverse of a raised plate, so the window
    // looks sunk into the panel.
    g.drawLine (r.getX() + corner, r.getBottom() + 0.7f, r.getRight() - corner, r.getBottom() + 0.7f, 0.8f);
    g.setColour (black (0x80));
    g.strokePath (window, juce::PathStrokeType (0.8f));
}

void drawKnobScale (juce::Graphics& g, const KnobScale& s)
{
    // For a 64 px knob, r is 32: plain ticks run from 36 to 39.2 and labelled ones from 36 to 41.
    const float r = s.diameter / 2.0f, ri = r + 4.0f, ro = r + 9.0f;
    // A value outside the mapping's range is held at the end of the travel instead of running past
    // it.
    const auto angleOf = [&s] (float v) { return juce::jlimit (0.0f, 1.0f, s.mapping (v)) * travel + travelStart; };
    const auto at = [&s] (float radius, float a) { return qmfx::ui::polar (s.cx, s.cy, radius, a); };

    g.setColour (ink.withAlpha ((juce::uint8) 0xb2));
    for (const auto v : s.minors)
    {
        const float a = angleOf (v);
        g.drawLine (juce::Line<float> (at (ri, a), at (ri + 3.2f, a)), 1.0f);
    }
    const auto labelFont = qmfx::ui::familyFont (12.0f, 0.02f);
    for (const auto& [v, label] : s.majors)
    {
        const float a = angleOf (v);
        g.setColour (printHighlight.withAlpha ((juce::uint8) 0x80));
        const juce::Point<float> shift (0.35f, 0.55f);
        g.drawLine (juce::Line<float> (at (ri, a) + shift, at (ro, a) + shift), 1.5f);
        g.setColour (ink);
        g.drawLine (juce::Line<float> (at (ri, a), at (ro, a)), 1.5f);
        const float width = labelFont.getStringWidthFloat (label);
        // Pushes a label out by its extent in the direction of the tick: half its width at the
        // sides, 6 px, half the text height, at the top. At angle 0 on a 64 px knob that is 41 + 4
        // + 6 = 51.
        const float rl = std::abs (std::sin (a)) * width / 2.0f + (ro + 4.0f) + std::abs (std::cos (a)) * 6.0f;
        const auto p = at (rl, a);
        drawPrintedText (g, label, p.x, p.y, 12.0f, 0.02f, 1.0f);
    }
    // The null test must come before the dereference; an empty unit prints nothing.
    if (s.unit != nullptr && *s.unit != 0)
        drawPrintedText (g, juce::String::fromUTF8 (s.unit), s.cx, s.cy + r + 10.0f, 12.0f, 0.06f, 0.92f);
    drawPrintedText (g, s.title, s.cx, s.titleY, 13.0f, 0.12f, 1.0f);
}
} // namespace sabrenne::ui
