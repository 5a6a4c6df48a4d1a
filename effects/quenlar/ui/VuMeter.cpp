/*
 * Draws a needle meter as a stack of layers: a dark face, the lit face faded over it, the needle,
 * the pivot cap and the glass. All positions come from `vuGeometry`, which is worked out afresh
 * from the size, so the faces, the needle and `pivot` agree without stored coordinates. The needle
 * and lamp states live in `ballistics`; `setLevel` and `advance` change them and ask for a
 * repaint, and `paint` only reads them. The two faces are costly and depend on size and caption,
 * so they are cached and dropped on a resize.
 */
#include "effects/quenlar/ui/VuMeter.h"

#include "effects/quenlar/ui/Shading.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace quenlar::ui
{
namespace
{
// The needle's travel to either side of upright. `needleAngle` and `paint` both scale by it, which
// keeps the needle on the printed ticks.
constexpr float halfSweep = 0.83775806f; // 48 degrees

juce::PathStrokeType flatStroke (float thickness)
{
    // Butt ends stop exactly at the given points, so the ink and red arcs meet at 0 dB without
    // running over each other.
    return juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
}

void strokeLine (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, float thickness)
{
    juce::Path p;
    p.startNewSubPath (a);
    p.lineTo (b);
    g.strokePath (p, flatStroke (thickness));
}

void strokeArc (juce::Graphics& g, const VuGeometry& v, float radius, float fromDb, float toDb, float thickness)
{
    juce::Path arc;
    // JUCE measures arc angles clockwise from twelve o'clock, the same convention as
    // `needleAngle`, so the angles go in unconverted.
    arc.addCentredArc (v.pivotX, v.pivotY, radius, radius, 0.0f, needleAngle (fromDb), needleAngle (toDb), true);
    g.strokePath (arc, flatStroke (thickness));
}

// Drops the sign of levels below zero and marks those above: -20 gives "20", 0 gives "0" and 3
// gives "+3".
juce::String tickLabel (float db)
{
    const int whole = (int) std::round (std::abs (db));
    return db > 0.0f ? "+" + juce::String (whole) : juce::String (whole);
}
} // namespace

VuGeometry vuGeometry (float width, float height) noexcept
{
    VuGeometry v {};
    // A face 130 pixels high has a unit of 1. `height` must be above zero, since it divides here
    // and in the aspect test.
    v.unit = height / 130.0f;
    // Text and thin lines use this floor to stay readable on small faces: at height 65 `unit` is
    // 0.5 but `minUnit` is 0.8.
    v.minUnit = juce::jmax (0.8f, v.unit);
    v.pivotX = width / 2.0f;
    v.wide = width / height >= 1.3f;
    if (v.wide)
    {
        v.radius = 0.78f * height;
        v.pivotY = height + 14.0f * v.unit;
        v.vuTextY = 0.64f * height;
        v.captionX = 0.16f * width;
        v.captionY = 0.84f * height;
    }
    else
    {
        // Solved backwards from the outermost labels, which sit 16 `minUnit` beyond the arc at 48
        // degrees: their centres must land 6 pixels from the side edges. For a face of 100 by 130
        // that is 44 / 0.743 - 16, a radius of about 43.2.
        v.radius = (width / 2.0f - 6.0f) / std::sin (halfSweep) - 16.0f * v.minUnit;
        // Puts the top of the label circle at 0.13 of the height; in the 100 by 130 case the pivot
        // lands at about y = 76.1.
        v.pivotY = 0.13f * height + v.radius + 16.0f * v.minUnit;
        v.vuTextY = v.pivotY - 0.42f * v.radius;
        v.captionX = 0.13f * width;
        v.captionY = 0.88f * height;
    }
    return v;
}

// Maps the scale fraction 0..1 to -1..1 and then to the sweep, so a fraction of 0.5 stands
// upright.
float needleAngle (float db) noexcept { return (2.0f * qmfx::ui::vuFraction (db) - 1.0f) * halfSweep; }

juce::Point<float> needleTip (const VuGeometry& v, float radius, float db) noexcept
{
    const float a = needleAngle (db);
    // Screen y grows downwards, so the cosine is subtracted to go up from the pivot.
    return { v.pivotX + std::sin (a) * radius, v.pivotY - std::cos (a) * radius };
}

void drawVuFace (juce::Graphics& g, float width, float height, bool lit, const juce::String& caption)
{
    const auto v = vuGeometry (width, height);
    const juce::Rectangle<float> all (0.0f, 0.0f, width, height);
    // The distance from the vignette's centre to the top corners, where it therefore reaches full
    // strength.
    const float corner = std::hypot (width / 2.0f, 0.75f * height);

    if (lit)
    {
        juce::ColourGradient base (juce::Colour (0xffffe697), width / 2.0f, 0.92f * height, juce::Colour (0xffdfa63e), width / 2.0f + 0.8f * width,
                                   0.92f * height, true);
        base.addColour (0.45, juce::Colour (0xfffad677));
        g.setGradientFill (base);
        g.fillRect (all);
        g.setGradientFill (juce::ColourGradient (qmfx::ui::white (0x4c), width / 2.0f, 0.92f * height, qmfx::ui::white (0), width / 2.0f + 0.4f * width,
                                                 0.92f * height, true));
        g.fillRect (all);
        // Both ends share one colour and differ in alpha only, and the stop at 0.55 keeps the
        // inner part clear, so the shading sets in towards the corners.
        juce::ColourGradient vignette (juce::Colour (0x007a4c0c), width / 2.0f, 0.75f * height, juce::Colour (0x577a4c0c), width / 2.0f + corner,
                                       0.75f * height, true);
        vignette.addColour (0.55, juce::Colour (0x007a4c0c));
        g.setGradientFill (vignette);
        g.fillRect (all);
    }
    else
    {
        const juce::Colour base (0xff6d6352);
        const float far = std::hypot (width / 2.0f, 0.65f * height);
        g.setGradientFill (juce::ColourGradient (brightened (base, 0.06f), width / 2.0f, 0.65f * height, darkened (base, 0.3f), width / 2.0f + far,
                                                 0.65f * height, true));
        g.fillRect (all);
    }

    const juce::Colour ink (lit ? 0xff241c12 : 0xff2a241b);
    const juce::Colour red = lit ? juce::Colour (0xffb5362a) : darkened (juce::Colour (0xffb5362a), 0.7f);
    const float r = v.radius, u = v.unit, m = v.minUnit;

    g.setColour (ink);
    strokeArc (g, v, r, -20.0f, 0.0f, 1.1f * m);
    g.setColour (red);
    // Centred 2.5 units out and 4 wide, the red band covers 0.5 to 4.5 units beyond the radius,
    // ending level with the minor ticks.
    strokeArc (g, v, r + 2.5f * u, 0.0f, 3.0f, 4.0f * u);

    for (const float db : { -20.0f, -10.0f, -7.0f, -5.0f, -3.0f, -2.0f, -1.0f, 0.0f, 1.0f, 2.0f, 3.0f })
    {
        const auto colour = db > 0.0f ? red : ink;
        g.setColour (colour);
        strokeLine (g, needleTip (v, r, db), needleTip (v, r + 8.0f * u, db), 1.3f * m);
        // Crowded labels are left out. Below 0.9 units, a height under 117, -7 and +1 go as well.
        // The exact comparisons hold because `db` comes straight from the same literals.
        const bool unlabelled = db == -2.0f || db == -1.0f || db == 2.0f || (u < 0.9f && (db == -7.0f || db == 1.0f));
        if (! unlabelled)
        {
            const auto at = needleTip (v, r + 16.0f * m, db);
            qmfx::ui::drawCentredText (g, tickLabel (db), at.x, at.y, 9.5f * m, colour, 0.0f);
        }
    }
    // Minor ticks are shorter and thinner than the main ones and carry no labels.
    for (const float db : { -15.0f, -9.0f, -8.0f, -6.0f, -4.0f, -0.5f, 0.5f, 1.5f, 2.5f })
    {
        g.setColour (db > 0.0f ? red : ink);
        strokeLine (g, needleTip (v, r, db), needleTip (v, r + 4.5f * u, db), 0.8f * m);
    }

    qmfx::ui::drawCentredText (g, "VU", v.pivotX, v.vuTextY, 15.0f * m, ink, 0.08f);
    if (caption.isNotEmpty())
        qmfx::ui::drawCentredText (g, caption, v.captionX, v.captionY, 10.0f * m, ink, 0.0f);
}

VuMeter::VuMeter (const juce::String& captionText) : caption (captionText)
{
    setInterceptsMouseClicks (false, false);
    // `drawVuFace` begins by filling the whole rectangle for either face, which an opaque cache
    // relies on.
    litFace.setOpaque (true);
    darkFace.setOpaque (true);
}

void VuMeter::setLevel (float db, float illumination)
{
    ballistics.jumpTo (db, illumination);
    repaint();
}

void VuMeter::advance (float dt)
{
    // `step` reports whether a repaint is due, so a resting meter costs no painting.
    if (ballistics.step (dt))
        repaint();
}

juce::Point<float> VuMeter::pivot() const noexcept
{
    const auto v = vuGeometry ((float) getWidth(), (float) getHeight());
    return { v.pivotX, v.pivotY };
}

void VuMeter::resized()
{
    // The cached faces were laid out for the old size.
    litFace.invalidate();
    darkFace.invalidate();
}

void VuMeter::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // An empty component has to stop here, because the geometry divides by the height.
    if (w <= 0.0f || h <= 0.0f)
        return;
    // The dark face goes down in full and the lit one over it at the lamp's opacity, so a lamp of
    // 0.25 shows a quarter of the lit face. At 0 the second layer is skipped.
    darkFace.draw (g, w, h, [this, w, h] (juce::Graphics& art, float) { drawVuFace (art, w, h, false, caption); });
    if (ballistics.lamp > 0.0f)
    {
        // Confines the lamp's opacity to the lit face; the needle and glass that follow must not
        // fade with it.
        juce::Graphics::ScopedSaveState state (g);
        g.setOpacity (ballistics.lamp);
        litFace.draw (g, w, h, [this, w, h] (juce::Graphics& art, float) { drawVuFace (art, w, h, true, caption); });
    }

    const auto v = vuGeometry (w, h);
    // `needle` is already a scale fraction, so this repeats the formula of `needleAngle` without
    // the dB conversion: 0.75 gives 24 degrees to the right.
    const float a = (2.0f * ballistics.needle - 1.0f) * halfSweep;
    // Reaches the outer ends of the main ticks.
    const float length = 8.0f * v.unit + v.radius;
    // On a wide face the pivot is below the edge, so the line starts 24 units out from it; on a
    // narrow one it starts under the cap, whose radius is at least 8.8 pixels.
    const float tail = v.wide ? 24.0f * v.unit : 6.0f;
    g.setColour (juce::Colour (0xff111111));
    strokeLine (g, { v.pivotX + std::sin (a) * tail, v.pivotY - std::cos (a) * tail },
                { v.pivotX + std::sin (a) * length, v.pivotY - std::cos (a) * length }, juce::jmax (1.0f, 1.25f * v.unit));

    g.setColour (juce::Colour (0xff1a1714));
    g.fillPath (qmfx::ui::circle (v.pivotX, v.pivotY, v.minUnit * (v.wide ? 20.0f : 11.0f)));

    // The gradient is clear from 12 units down, so filling the whole face shades only its top.
    g.setGradientFill (juce::ColourGradient (qmfx::ui::black (0x73), 0.0f, 0.0f, qmfx::ui::black (0), 0.0f, 12.0f * v.unit, false));
    g.fillRect (0.0f, 0.0f, w, h);

    // A diagonal sheen: it is clear up to 0.22 and from 0.47 on, with a strong streak at 0.3 and a
    // weaker one at 0.44 between.
    juce::ColourGradient glass (qmfx::ui::white (0), 0.05f * w, -10.0f, qmfx::ui::white (0), 0.8f * w, h + 10.0f, false);
    glass.addColour (0.22, qmfx::ui::white (0));
    glass.addColour (0.3, qmfx::ui::white (0x29));
    glass.addColour (0.4, qmfx::ui::white (0x0d));
    glass.addColour (0.44, qmfx::ui::white (0x1f));
    glass.addColour (0.47, qmfx::ui::white (0));
    g.setGradientFill (glass);
    g.fillRect (0.0f, 0.0f, w, h);

    g.setColour (qmfx::ui::white (0x40));
    g.drawRect (juce::Rectangle<float> (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f)), 1.0f);
}
} // namespace quenlar::ui
