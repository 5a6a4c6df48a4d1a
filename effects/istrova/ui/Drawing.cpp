/*
 * Supplies the shared pieces of the brass look: an arch outline, the meter's scale law, a gradient
 * and the two halves of a toggle switch. drawBezel and drawLeverSwitch work from a centre and a
 * scale; with the same values for both, the lever's ring has a hole exactly as wide as the mount's
 * bore, so the mount is to be drawn first and the lever over it. Both paint from back to front,
 * and reordering their fills would change which part covers which.
 */
#include "effects/istrova/ui/Drawing.h"

#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace istrova::ui
{
juce::Path archPath (juce::Rectangle<float> r)
{
    juce::Path p;
    // The box must be at least half as tall as it is wide, or the sides would run past its bottom.
    // A box of 158 by 258 at y = 41 has a radius of 79, so its sides end and the arc begins at y =
    // 120.
    const auto radius = r.getWidth() / 2.0f;
    p.startNewSubPath (r.getX(), r.getBottom());
    p.lineTo (r.getX(), r.getY() + radius);
    p.addCentredArc (r.getX() + radius, r.getY() + radius, radius, radius, 0.0f, -juce::MathConstants<float>::halfPi,
                     juce::MathConstants<float>::halfPi);
    p.lineTo (r.getRight(), r.getBottom());
    p.closeSubPath();
    return p;
}

float vuScale (float decibels) noexcept
{
    const auto d = juce::jlimit (-24.0f, 4.0f, decibels);
    // Linear in amplitude, not in decibels: -20 gives 0.1 - 0.1 = 0 and +3 gives 1. The clamp lets
    // the result pass both ends a little, from about -0.028 at -24 to 1.131 at +4, so a caller
    // must accept values outside 0..1.
    return (std::pow (10.0f, d / 20.0f) - 0.1f) / (std::pow (10.0f, 0.15f) - 0.1f);
}

juce::ColourGradient brassGradient (juce::Point<float> from, juce::Point<float> to, float midStop, juce::Colour mid, juce::Colour light)
{
    juce::ColourGradient gradient (light, from, palette::brassDark, to, false);
    gradient.addColour (midStop, mid);
    return gradient;
}

void drawBezel (juce::Graphics& g, float x, float y, float s)
{
    juce::Path plate;
    plate.addEllipse (x - 11 * s, y - 11 * s, 22 * s, 22 * s);
    qmfx::ui::drawPathShadow (g, plate, 1.5f, 2.5f, 3.5f, 0.75f);
    g.setGradientFill (brassGradient ({ x - 11 * s, y - 11 * s }, { x + 11 * s, y + 11 * s }));
    g.fillPath (plate);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
    g.strokePath (plate, juce::PathStrokeType (0.7f));

    juce::Path nut;
    for (int k = 0; k < 6; ++k)
    {
        // The 30 degree offset puts corners at the top and bottom of the nut and flat sides at the
        // left and right.
        const auto a = (float) k * juce::MathConstants<float>::pi / 3.0f + juce::MathConstants<float>::pi / 6.0f;
        const juce::Point<float> corner { x + 7.5f * s * std::cos (a), y + 7.5f * s * std::sin (a) };
        if (k == 0)
            nut.startNewSubPath (corner);
        else
            nut.lineTo (corner);
    }
    nut.closeSubPath();
    g.setGradientFill (juce::ColourGradient (palette::brassLight.brighter (0.1f), x - 6 * s, y - 6 * s, palette::brassDark, x + 6 * s,
                                             y + 6 * s, false));
    g.fillPath (nut);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
    g.strokePath (nut, juce::PathStrokeType (0.7f));

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff050403), x - s, y - 1.5f * s, juce::Colour (0xff2a2012), x + 4 * s,
                                             y + 4 * s, true));
    g.fillEllipse (x - 5.4f * s, y - 5.4f * s, 10.8f * s, 10.8f * s);
    juce::Path rim;
    // The lit part of the bore's rim runs clockwise from the right side to just past the bottom,
    // opposite the light, which makes the hole look sunk.
    rim.addCentredArc (x, y, 5.4f * s, 5.4f * s, 0.0f, 1.2f, 3.6f, true);
    g.setColour (palette::brassLight.withAlpha ((juce::uint8) 0x80));
    g.strokePath (rim, juce::PathStrokeType (0.6f));
}

void drawLeverSwitch (juce::Graphics& g, float x, float y, float a, float length, float s)
{
    const auto tip = polar (x, y, a, 0.6f * length);
    // The lever points along (sin a, -cos a), so (c, n) is the unit vector across it. Adding or
    // subtracting multiples of it gives the stem's two sides at any angle.
    const auto c = std::cos (a), n = std::sin (a);

    juce::Path collar;
    collar.addEllipse (x - 6.8f * s, y - 6.8f * s, 13.6f * s, 13.6f * s);
    collar.addEllipse (x - 5.4f * s, y - 5.4f * s, 10.8f * s, 10.8f * s);
    // Even-odd filling turns the two circles into a ring. With non-zero winding the inner circle
    // would be filled too and hide the mount's bore.
    collar.setUsingNonZeroWinding (false);
    g.setGradientFill (juce::ColourGradient (palette::brassLight.brighter (0.2f), x - 6.8f * s, y - 6.8f * s,
                                             palette::brassDark.darker (0.2f), x + 6.8f * s, y + 6.8f * s, false));
    g.fillPath (collar);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
    g.drawEllipse (x - 6.8f * s, y - 6.8f * s, 13.6f * s, 13.6f * s, 0.6f);
    juce::Path shine;
    shine.addCentredArc (x, y, 6.1f * s, 6.1f * s, 0.0f, -2.2f, -0.6f, true);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x73));
    g.strokePath (shine, juce::PathStrokeType (0.7f * s));

    juce::Path stem;
    stem.startNewSubPath (x + 1.5f * s * c, y + 1.5f * s * n);
    stem.lineTo (tip.x + 2.2f * s * c, tip.y + 2.2f * s * n);
    stem.lineTo (tip.x - 2.2f * s * c, tip.y - 2.2f * s * n);
    stem.lineTo (x - 1.5f * s * c, y - 1.5f * s * n);
    // Rounds the heel behind the pivot. The arc is turned by a, starts at the lever's left side
    // where the last line ended, and runs anticlockwise round the back to the right side where the
    // outline began.
    stem.addCentredArc (x, y, 1.5f * s, 1.5f * s, a, -juce::MathConstants<float>::halfPi, -1.5f * juce::MathConstants<float>::pi);
    stem.closeSubPath();

    // The ball's circle joins the stem's copy so that one call casts the shadow of both. It is
    // drawn before the pivot, stem and ball, so it falls on the collar and not on them.
    auto shadow = stem;
    shadow.addEllipse (tip.x - 4.2f * s, tip.y - 4.2f * s, 8.4f * s, 8.4f * s);
    qmfx::ui::drawPathShadow (g, shadow, 2.5f, 3.5f, 3.0f, 0.65f);

    const auto r = 2.7f * s;
    juce::ColourGradient cap (dimColourHsb (palette::brassLight), x - 0.45f * r, y - 0.55f * r, dimColourHsb (palette::brassDark), x + r,
                              y + r, true);
    cap.addColour (0.5, dimColourHsb (palette::brassMid));
    g.setGradientFill (cap);
    g.fillEllipse (x - r, y - r, 2 * r, 2 * r);
    // Darkens the pivot towards the upper left and fades out at its centre, so it looks recessed
    // below the collar.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff050403).withAlpha ((juce::uint8) 0x59), x - r, y - r,
                                             juce::Colour (0xff050403).withAlpha ((juce::uint8) 0), x, y, false));
    g.fillEllipse (x - r, y - r, 2 * r, 2 * r);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
    g.drawEllipse (x - r, y - r, 2 * r, 2 * r, 0.5f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x38));
    g.fillEllipse (x - 0.85f * r, y + 0.05f * r, 0.38f * r, 0.3f * r);

    // The gradient runs across the stem from one side to the other, so the bright line along its
    // length turns with the lever.
    juce::ColourGradient stemFill (palette::brassDark, x + 1.95f * s * c, y + 1.95f * s * n, palette::brassDark, x - 1.95f * s * c,
                                   y - 1.95f * s * n, false);
    stemFill.addColour (0.4, palette::brassLight);
    stemFill.addColour (0.62, palette::brassMid);
    g.setGradientFill (stemFill);
    g.fillPath (stem);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x73));
    g.drawLine (x + 1.5f * s * c, y + 1.5f * s * n, tip.x + 2.2f * s * c, tip.y + 2.2f * s * n, 0.6f);
    g.drawLine (x - 1.5f * s * c, y - 1.5f * s * n, tip.x - 2.2f * s * c, tip.y - 2.2f * s * n, 0.6f);

    // The ball comes last because its radius of 4.2 s hides the stem's square end, which reaches
    // 2.2 s to either side of the tip. Its highlight is offset in screen directions, so it stays
    // at the upper left whatever the angle.
    const auto R = 4.2f * s;
    juce::ColourGradient ball (palette::brassLight.brighter (0.25f), tip.x - 0.4f * R, tip.y - 0.5f * R, palette::brassDark, tip.x + R,
                               tip.y + R, true);
    ball.addColour (0.45, palette::brassMid);
    g.setGradientFill (ball);
    g.fillEllipse (tip.x - R, tip.y - R, 2 * R, 2 * R);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x73));
    g.drawEllipse (tip.x - R, tip.y - R, 2 * R, 2 * R, 0.6f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x8c));
    g.fillEllipse (tip.x - 0.55f * R, tip.y - 0.6f * R, 0.6f * R, 0.45f * R);
}
} // namespace istrova::ui
