/*
 * Draws two meters, a needle dial and a set of segmented bars, from values pushed in by their
 * owner; neither measures audio or applies fall rates itself. The setters store what they are
 * given and ask for a repaint on a noticeable change, and paint then works from the stored members
 * alone. The dial's drawing is split in two: a cached face that is thrown away when the lit state
 * flips, and a needle drawn over it in each paint. The bars are drawn in full each time, from
 * segment counts the caller worked out beforehand with segmentsFor.
 */
#include "effects/rusbane/ui/Meters.h"

#include "effects/rusbane/ui/Chrome.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace rusbane::ui
{
using qmfx::ui::black;
using qmfx::ui::circle;
using qmfx::ui::polar;

namespace
{
constexpr float markSpan = 0.8726646f; // the scale runs over +-50 degrees
const juce::Colour printColour { 0xff3a2610 };
const juce::Colour amber { 0xffffb22e };
const juce::Colour red { 0xffff4a30 };
} // namespace

// ---------------------------------------------------------------------------------------------
NeedleMeter::NeedleMeter (float size) : faceSize (size)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

NeedleMeter::~NeedleMeter() = default;

// Maps -30..0 dB linearly onto the sweep and clamps outside it. The sweep of 1.7953291 is the
// printed scale's 100 degrees (1.7453293) plus 0.05, so the needle rests 0.05 rad left of the -30
// mark and the offset shrinks to nothing at 0 dB. At -15 dB: 0.5 x 1.7953291 - 0.9226646 = -0.025,
// just left of upright.
float NeedleMeter::needleAngle (float levelDb) noexcept
{
    return juce::jlimit (0.0f, 1.0f, (levelDb + 30.0f) / 30.0f) * 1.7953291f - 0.9226646f;
}

void NeedleMeter::setLevel (float levelDb, bool isLit)
{
    // The comparison is with the last stored level, not the last one passed in, so a slow drift
    // adds up and still repaints once it exceeds 0.01 dB.
    if (std::abs (levelDb - level) > 0.01f || isLit != lit)
    {
        level = levelDb;
        lit = isLit;
        repaint();
    }
}

void NeedleMeter::mouseDown (const juce::MouseEvent&)
{
    // Calling an empty std::function throws, so a meter without a handler must skip the call.
    if (onClick != nullptr)
        onClick();
}

void NeedleMeter::renderFace (juce::Graphics& g)
{
    ++renders;
    const float cx = (float) getWidth() * 0.5f, cy = (float) getHeight() * 0.5f;
    // The pivot lies 0.42 r below the centre. For a face size of 132: R = 66, r = 58 and py = cy +
    // 24.36. paint repeats these formulas, and both places must change together or the needle
    // leaves its scale.
    const float R = 0.5f * faceSize, r = R - 8.0f, py = cy + 0.42f * r;

    drawChromeDisc (g, cx, cy, R, { 2.0f, 3.5f, 6.0f, 0.55f }, 140, 0.8f);

    g.setGradientFill (reverseChromeGradient ({ cx - R, cy - R }, { cx + R, cy + R }));
    g.fillPath (circle (cx, cy, r + 2.0f));

    const auto dial = circle (cx, cy, r);
    if (lit)
    {
        juce::ColourGradient fill (juce::Colour (0xfffff4c2), cx, cy + 0.15f * r, juce::Colour (0xffd19a2e), cx + r, cy + 0.15f * r, true);
        fill.addColour (0.55, juce::Colour (0xfff6cf5c));
        g.setGradientFill (fill);
    }
    else
    {
        g.setColour (juce::Colour (0xff7a6844));
    }
    g.fillPath (dial);

    const auto print = lit ? printColour : printColour.withAlpha ((juce::uint8) 191);
    juce::Path arc;
    // addCentredArc counts angles clockwise from twelve o'clock, so this arc is symmetrical about
    // the vertical through the pivot.
    arc.addCentredArc (cx, py, 0.96f * r, 0.96f * r, 0.0f, -markSpan, markSpan, true);
    g.setColour (print);
    g.strokePath (arc, juce::PathStrokeType (1.2f));

    for (int i = -30; i <= 0; ++i)
    {
        // Marks stand 5 dB apart up to -10 and 1 dB apart from there to 0; the major ones are
        // longer, heavier and numbered.
        const bool major = i == -30 || i == -20 || i == -10 || i == -5 || i == 0;
        const bool minor = i == -25 || i == -15 || (i >= -9 && i <= -1);
        if (! major && ! minor)
            continue;
        // Spreads -30..0 evenly over the arc: i = -30 gives -markSpan, -15 gives 0 (straight up)
        // and 0 gives +markSpan.
        const float a = (float) (i + 30) / 30.0f * 2.0f * markSpan - markSpan;
        const float length = major ? 7.0f : 4.0f;
        g.setColour (print);
        g.drawLine ({ polar (cx, py, 0.96f * r, a), polar (cx, py, 0.96f * r + length, a) }, major ? 1.3f : 0.9f);
        if (major)
        {
            const auto at = polar (cx, py, 0.96f * r - 10.0f, a);
            qmfx::ui::drawCentredText (g, juce::String (-i), at.x, at.y, 12.0f, print, 0.0f);
        }
    }
    qmfx::ui::drawCentredText (g, "CLICKS", cx, py - 0.3f * r, 13.0f, print, 0.08f);
    qmfx::ui::drawCentredText (g, "-dB", cx + 0.62f * r, py - 2.0f, 12.0f, print, 0.0f);

    g.setGradientFill (juce::ColourGradient (chromeLight.withAlpha (qmfx::ui::alphaByte (lit ? 0.3f : 0.18f)), cx, cy - r,
                                             chromeLight.withAlpha ((juce::uint8) 0), cx, cy - 0.1f * r, false));
    g.fillEllipse (cx - 0.86f * r, cy - 0.94f * r, 1.72f * r, 0.9f * r);
    g.setColour (black (89));
    g.strokePath (dial, juce::PathStrokeType (1.0f));
}

void NeedleMeter::paint (juce::Graphics& g)
{
    // The cached artwork depends on lit, so a flip must drop it before draw is called, or the old
    // face would stay. Needle moves leave the cache alone.
    if (faceLit != lit)
    {
        faceLit = lit;
        face.invalidate();
    }
    face.draw (g, (float) getWidth(), (float) getHeight(), [this] (juce::Graphics& fg, float) { renderFace (fg); });

    const float cx = (float) getWidth() * 0.5f, cy = (float) getHeight() * 0.5f;
    const float r = 0.5f * faceSize - 8.0f, py = cy + 0.42f * r;
    const float a = needleAngle (level);
    // side is the unit vector across the needle, whose own direction is (sin a, -cos a); upright,
    // side is (1, 0). The outline tapers from 2.8 wide at the pivot to 0.8 at the tip.
    const juce::Point<float> pivot (cx, py), side (std::cos (a), std::sin (a));
    const auto tip = polar (cx, py, 0.98f * r, a);
    juce::Path needle;
    needle.startNewSubPath (pivot + side * 1.4f);
    needle.lineTo (tip + side * 0.4f);
    needle.lineTo (tip - side * 0.4f);
    needle.lineTo (pivot - side * 1.4f);
    needle.closeSubPath();
    g.setColour (juce::Colour (0xff141010));
    g.fillPath (needle);
    // The hub is painted after the needle so that it covers the needle's blunt lower end.
    g.setColour (juce::Colour (0xff1a1614));
    g.fillEllipse (cx - 6.0f, py - 6.0f, 12.0f, 12.0f);
    g.setGradientFill (chromeGradient ({ cx - 2.5f, py - 2.5f }, { cx + 2.5f, py + 2.5f }));
    g.fillEllipse (cx - 2.5f, py - 2.5f, 5.0f, 5.0f);
}

// ---------------------------------------------------------------------------------------------
OutBars::OutBars (int channelMode) : channels (channelMode == 1 ? 1 : 2)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

OutBars::~OutBars() = default;

int OutBars::segmentsFor (float levelDb) noexcept
{
    // Thresholds run from -39 (j = 0) to -1 (j = 19). A level of -10 passes j = 0..14, the last at
    // -11, and gives 15; below -39 the result is 0, and a NaN fails each comparison and gives 0
    // too.
    int n = 0;
    for (int j = 0; j < segments; ++j)
        if (levelDb >= (float) (2 * j - 39))
            ++n;
    return n;
}

juce::String OutBars::readoutText (float holdDb, bool isLit)
{
    if (! isLit || holdDb < -60.0f)
        return "--";
    return juce::String (holdDb, 1);
}

juce::Colour OutBars::readoutColour (float holdDb, bool isLit)
{
    // -0.05 is half the readout's last digit: -0.06 prints as -0.1 in amber, while a hold that
    // rounds to zero or more is red.
    if (isLit)
        return holdDb >= -0.05f ? red : amber;
    // The unlit base brown lifted towards white: each channel v becomes 255 - (255 - v) x 0.625.
    const juce::Colour base (0xff3a2408);
    // The cast drops the fraction: red 0x3a = 58 gives 255 - 197 x 0.625 = 131.875, stored as 131.
    const auto lift = [] (juce::uint8 v) { return (juce::uint8) (255.0 - (255.0 - v) * 0.625); };
    return juce::Colour::fromRGBA (lift (base.getRed()), lift (base.getGreen()), lift (base.getBlue()), base.getAlpha());
}

// Both slots are read whatever the channel count, so each pointer must lead to two values, even in
// mono where paint shows slot 0 alone. A change of level by itself asks for no repaint, because
// paint draws from the counts and holds.
void OutBars::setLevels (const float* levels, const float* holds, const int* counts, bool isLit)
{
    bool changed = isLit != lit;
    for (int c = 0; c < 2; ++c)
    {
        changed = changed || counts[c] != litCount[c] || std::abs (holds[c] - hold[c]) > 0.05f;
        level[c] = levels[c];
        hold[c] = holds[c];
        litCount[c] = counts[c];
    }
    lit = isLit;
    if (changed)
        repaint();
}

void OutBars::mouseDown (const juce::MouseEvent&)
{
    if (onClick != nullptr)
        onClick();
}

void OutBars::paint (juce::Graphics& g)
{
    for (int c = 0; c < channels; ++c)
    {
        const float x = channels == 1 ? 50.0f : (c == 0 ? 30.0f : 70.0f);

        juce::Path box;
        box.addRoundedRectangle (x - 17.0f, 3.0f, 34.0f, 18.0f, 2.5f);
        g.setColour (juce::Colour (0xff070605));
        g.fillPath (box);
        g.setColour (black (178));
        g.strokePath (box, juce::PathStrokeType (0.8f));
        g.setColour (juce::Colour (0xffd27a5a).withAlpha ((juce::uint8) 128));
        g.drawLine (x - 15.0f, 21.8f, x + 15.0f, 21.8f, 0.8f);

        qmfx::ui::drawCentredText (g, readoutText (hold[c], lit), x, 12.0f, 12.0f, readoutColour (hold[c], lit), 0.02f);

        g.setColour (juce::Colour (0xff0a0807));
        g.fillRoundedRectangle (x - 10.0f, 28.0f, 20.0f, 120.0f, 3.0f);
        g.setColour (juce::Colour (0xffd27a5a).withAlpha ((juce::uint8) 115));
        g.drawLine (x - 8.0f, 148.6f, x + 8.0f, 148.6f, 0.8f);

        for (int j = 0; j < segments; ++j)
        {
            // Segments stack upwards at a pitch of 5.8, of which 3.8 is filled. Segment 0 has its
            // top at 141.2 and segment 19 at 31, both inside the well from 28 to 148.
            const float top = 147.0f - 5.8f * (float) (j + 1);
            // The two red segments, 18 and 19, light from -3 and -1 dB.
            const auto base = j < 18 ? amber : red;
            if (lit && j < litCount[c])
            {
                g.setColour (base);
                g.fillRoundedRectangle (x - 6.0f, top, 12.0f, 3.8f, 1.0f);
                g.setColour (chromeLight.withAlpha ((juce::uint8) 89));
                g.fillRect (x - 5.0f, top, 10.0f, 1.0f);
            }
            else
            {
                g.setColour (base.withMultipliedBrightness (0.22f).withMultipliedSaturation (0.7f));
                g.fillRoundedRectangle (x - 6.0f, top, 12.0f, 3.8f, 1.0f);
            }
        }
    }
}
} // namespace rusbane::ui
