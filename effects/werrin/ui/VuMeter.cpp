/*
 * Draws a needle meter in two stages. renderImages turns the fixed artwork (an unlit face, a lit
 * face and a glass reflection) into images at one device scale, and paint lays those images down
 * with the needle, hub, edge shadows and highlights drawn between and over them. Two inherited
 * values steer each paint: lamp blends the faces and needle gives the position along the sweep.
 * The images use window coordinates, with the origin at the window's corner, while paint works in
 * component coordinates, which are shifted by inset.
 */
#include "effects/werrin/ui/VuMeter.h"

#include "framework/ui/ArtworkCache.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"
#include "framework/ui/TextureImages.h"

#include <cmath>

namespace werrin::ui
{
namespace
{
// 47 degrees in radians, measured to each side of upright.
constexpr float halfSweep = 0.8203048f;
const juce::Colour ink (0xff15130f);
const juce::Colour red (0xffc8372d);
const juce::Colour glassColour (0xffeaf3ff);

// Maps 0 to -47 degrees, 0.5 to upright and 1 to +47 degrees, without clamping. The needle comes
// here directly and the scale marks come through angleOfDb, so both share one sweep.
float angleOfFraction (float f) noexcept { return (2.0f * f - 1.0f) * halfSweep; }
float angleOfDb (float db) noexcept { return angleOfFraction (qmfx::ui::vuFraction (db)); }

juce::Path arcPath (juce::Point<float> pivot, float radius, float from, float to)
{
    juce::Path p;
    p.addCentredArc (pivot.x, pivot.y, radius, radius, 0.0f, from, to, true);
    return p;
}

void tick (juce::Graphics& g, juce::Point<float> pivot, float db, float inner, float outer, float width)
{
    const float a = angleOfDb (db);
    juce::Path p;
    p.startNewSubPath (qmfx::ui::polar (pivot, inner, a));
    p.lineTo (qmfx::ui::polar (pivot, outer, a));
    // The test is strict, so the 0 dB mark stays in ink and red starts above it.
    g.setColour (db > 0.0f ? red : ink);
    g.strokePath (p, juce::PathStrokeType (width));
}

void drawLayer (juce::Graphics& g, const juce::Image& image, float scale)
{
    // Undoes the device scale first and then moves by the inset. In the other order the offset
    // would be scaled too: at scale 2 the 12 units would become 6.
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale).translated (VuMeter::inset, VuMeter::inset));
}
} // namespace

VuMeter::VuMeter()
{
    lampRiseSeconds = 0.4f;
    lampFallSeconds = 0.18f;
}

void VuMeter::renderFace (juce::Graphics& g, bool lit) const
{
    const float w = windowWidth(), h = windowHeight();
    // The pivot lies 18 units below the window. In a 236 x 156 window it is (118, 174), so the arc
    // of radius 128 peaks at y = 46. paint repeats this point with the inset added, and the two
    // must change together or the needle leaves its scale.
    const juce::Point<float> pivot (w / 2.0f, h + 18.0f);
    if (lit)
    {
        juce::ColourGradient warm (juce::Colour (0xffffe9a8), w / 2.0f, 0.92f * h, juce::Colour (0xffe2b052), w / 2.0f + 0.78f * w, 0.92f * h, true);
        warm.addColour (0.45, juce::Colour (0xfffbdf93));
        g.setGradientFill (warm);
        g.fillRect (0.0f, 0.0f, w, h);
        g.setGradientFill (juce::ColourGradient (qmfx::ui::white (71), w / 2.0f, 0.95f * h, qmfx::ui::white (0), w / 2.0f + 0.38f * w, 0.95f * h, true));
        g.fillRect (0.0f, 0.0f, w, h);
        // Distance from the gradient's centre to the top corners, so the vignette reaches full
        // strength exactly there: hypot (118, 117) is about 166 in a 236 x 156 window.
        const float corner = std::hypot (w / 2.0f, 0.75f * h);
        juce::ColourGradient vignette (juce::Colour (0x008a5a10), w / 2.0f, 0.75f * h, juce::Colour (0x4c8a5a10), w / 2.0f + corner, 0.75f * h, true);
        vignette.addColour (0.55, juce::Colour (0x008a5a10));
        g.setGradientFill (vignette);
        g.fillRect (0.0f, 0.0f, w, h);
    }
    else
    {
        g.fillAll (juce::Colour (0xffb9b19a));
        const float corner = std::hypot (w / 2.0f, 0.6f * h);
        g.setGradientFill (juce::ColourGradient (qmfx::ui::black (0), w / 2.0f, 0.6f * h, qmfx::ui::black (0x38), w / 2.0f + corner, 0.6f * h, true));
        g.fillRect (0.0f, 0.0f, w, h);
    }

    g.setColour (ink);
    g.strokePath (arcPath (pivot, 128.0f, angleOfDb (-20.0f), angleOfDb (0.0f)), juce::PathStrokeType (1.1f));
    g.setColour (red);
    // A 5.2 wide stroke centred on 130.6 covers radii 128.0 to 133.2, so the band sits on the
    // outside of the scale line. The ink arc follows it to keep that line visible over the band's
    // inner edge.
    g.strokePath (arcPath (pivot, 130.6f, angleOfDb (0.0f), angleOfDb (3.0f)), juce::PathStrokeType (5.2f));
    g.setColour (ink);
    g.strokePath (arcPath (pivot, 128.0f, angleOfDb (0.0f), angleOfDb (3.0f)), juce::PathStrokeType (1.1f));

    static constexpr float major[] { -20, -10, -7, -5, -3, -2, -1, 0, 1, 2, 3 };
    static constexpr float minor[] { -15, -9, -8, -6, -4, -0.5f, 0.5f, 1.5f, 2.5f };
    for (const auto db : major)
        tick (g, pivot, db, 128.0f, 138.0f, 1.4f);
    for (const auto db : minor)
        tick (g, pivot, db, 128.0f, 133.5f, 0.9f);
    for (const auto db : major)
    {
        const auto at = qmfx::ui::polar (pivot, 147.0f, angleOfDb (db));
        // Numerals are drawn without a sign, so -20 reads "20"; the "-" and "+" at the two ends
        // tell the sides apart.
        qmfx::ui::drawCentredText (g, juce::String ((int) std::abs (db)), at.x, at.y, 12.5f, db > 0.0f ? red : ink, 0.0f);
    }
    qmfx::ui::drawCentredText (g, "-", 20.0f, 92.0f, 20.0f, ink, 0.0f);
    qmfx::ui::drawCentredText (g, "+", w - 20.0f, 92.0f, 18.0f, red, 0.0f);
    qmfx::ui::drawCentredText (g, "VU", w / 2.0f, 117.0f, 14.0f, ink.withAlpha ((juce::uint8) 0xb2), 0.1f, true);
}

juce::Image VuMeter::renderGlass (float scale) const
{
    const float w = windowWidth(), h = windowHeight();
    const int W = juce::jmax (1, (int) std::ceil (w * scale)), H = juce::jmax (1, (int) std::ceil (h * scale));
    juce::Image image (juce::Image::ARGB, W, H, true);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    // The cosine and sine of -38 degrees, the tilt of the oval streak. With y running down, it
    // rises to the right.
    const double co = std::cos (-0.6632251), si = std::sin (-0.6632251);
    for (int j = 0; j < H; ++j)
        for (int i = 0; i < W; ++i)
        {
            // Samples at the pixel's centre in window units, so the reflection keeps its shape at
            // every device scale.
            const double px = (i + 0.5) / scale, py = (j + 0.5) / scale;
            // The clamp matters beyond 0.95 w, where the base would turn negative and a fractional
            // power would give NaN.
            const double v = std::pow (juce::jlimit (0.0, 1.0, 1.0 - px / (0.95 * w)), 1.25);
            // A soft mask, near 1 above a curved edge, 0.5 on it and near 0 below. The edge height
            // is 0.7 h v: at the left side of a 156 high window that is about 109, falling to 0 at
            // 0.95 w. The divisor is 0.6 times the square root of 2, which makes the edge a
            // Gaussian blur of 0.6 units.
            const double D = (std::erf ((0.7 * h * v - py) / 0.84852815) + 1.0) / 2.0;
            const double C = std::pow (juce::jlimit (0.0, 1.0, 1.0 - (0.85 * px / w + py / h)), 1.2);
            double G = (0.16 * C + 0.04) * D;
            const double dx = px - 38.0, dy = py - 21.0;
            const double across = dy * co - dx * si, along = (dx * co + dy * si) / 38.0;
            const double F = std::pow (juce::jlimit (0.0, 1.0, 1.0 - along * along), 1.5);
            // Adds a streak centred on (38, 21): a narrow core and a wider, fainter halo, both
            // fading to nothing 38 units from the centre along its length. At the centre they add
            // 0.16, about 41 of 255 in alpha.
            G += 0.12 * F * std::exp (-0.5 * std::pow (across / 3.2, 2.0)) + 0.04 * F * std::exp (-0.5 * std::pow (across / 9.0, 2.0));
            const auto alpha = (juce::uint8) juce::jlimit (0, 255, (int) std::lround (juce::jlimit (0.0, 1.0, G) * 255.0));
            pixels.setPixelColour (i, j, glassColour.withAlpha (alpha));
        }
    return image;
}

void VuMeter::renderImages (float scale)
{
    imageScale = scale;
    faceScale = scale;
    const float w = windowWidth(), h = windowHeight();
    const int W = juce::jmax (1, (int) std::ceil (w * scale)), H = juce::jmax (1, (int) std::ceil (h * scale));
    // One grain image serves both faces, so the texture stays still while the lamp fades between
    // them.
    const auto grain = qmfx::ui::makeGrainImage (W, H, 0.03f, 64206);
    const auto face = [&] (bool lit)
    {
        juce::Image image (juce::Image::ARGB, W, H, true);
        juce::Graphics g (image);
        {
            juce::Graphics::ScopedSaveState saved (g);
            g.addTransform (juce::AffineTransform::scale (scale));
            renderFace (g, lit);
        }
        // The scaling transform has been restored by now, so the grain lands pixel for pixel on
        // the image instead of being enlarged.
        g.setOpacity (lit ? 0.6f : 0.45f);
        g.drawImageAt (grain, 0, 0);
        return image;
    };
    unlitFace = face (false);
    litFace = face (true);
    glass = renderGlass (scale);
}

void VuMeter::paint (juce::Graphics& g)
{
    const float w = windowWidth(), h = windowHeight();
    const float s = qmfx::ui::devicePixelScale (g);
    // Rebuilds the images when the device scale moves by more than 0.01 or no lit face exists yet;
    // otherwise a repaint reuses them.
    if (std::abs (s - imageScale) > 0.01f || ! litFace.isValid())
        renderImages (s);

    juce::Graphics::ScopedSaveState saved (g);
    juce::Path window;
    window.addRoundedRectangle (inset, inset, w, h, 4.0f);
    g.reduceClipRegion (window);
    // The unlit face goes down first and the lit one over it at the lamp's opacity: at 0.3 the
    // result is 30% lit and 70% unlit. At full lamp the unlit layer would be hidden, so it is
    // skipped.
    if (lamp < 1.0f)
        drawLayer (g, unlitFace, imageScale);
    if (lamp > 0.0f)
    {
        g.setOpacity (lamp);
        drawLayer (g, litFace, imageScale);
        g.setOpacity (1.0f);
    }

    const juce::Point<float> pivot (inset + w / 2.0f, inset + h + 18.0f);
    const float a = angleOfFraction (needle);
    // The unit vector across the needle: upright, at angle 0, it is (1, 0).
    const juce::Point<float> normal (std::cos (a), std::sin (a));
    qmfx::ui::drawShadowedNeedle (g, qmfx::ui::polar (pivot, 40.0f, a), qmfx::ui::polar (pivot, 140.0f, a), normal);

    // The hub is drawn after the needle and has radius 41, so it covers the needle's inner end at
    // radius 40. The window clip leaves only its top 23 units showing.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff35373a), pivot.x, pivot.y - 41.0f, juce::Colour (0xff070707), pivot.x, pivot.y - 20.0f, false));
    g.fillEllipse (pivot.x - 41.0f, pivot.y - 41.0f, 82.0f, 82.0f);
    g.setColour (qmfx::ui::white (0x38));
    g.strokePath (arcPath (pivot, 41.0f, -1.2f, 1.2f), juce::PathStrokeType (0.8f));

    juce::ColourGradient top (qmfx::ui::black (140), 0.0f, inset, qmfx::ui::black (0), 0.0f, inset + 18.0f, false);
    top.addColour (0.35, qmfx::ui::black (56));
    g.setGradientFill (top);
    g.fillRect (inset, inset, w, 18.0f);
    g.setGradientFill (juce::ColourGradient (qmfx::ui::black (82), inset, 0.0f, qmfx::ui::black (0), inset + 10.0f, 0.0f, false));
    g.fillRect (inset, inset, 10.0f, h);
    // Runs inwards from the right edge at w + 12 to w + 5, a shadow 7 units wide against 10 on the
    // left.
    g.setGradientFill (juce::ColourGradient (qmfx::ui::black (46), w + inset, 0.0f, qmfx::ui::black (0), w + 5.0f, 0.0f, false));
    g.fillRect (w + 5.0f, inset, 7.0f, h);

    g.setOpacity (0.85f + 0.15f * lamp);
    drawLayer (g, glass, imageScale);
    g.setOpacity (1.0f);

    // Hairlines 0.6 units inside the window, light at the top and left, dark at the bottom and
    // right. They stop 3 units short of the corners. Their literals have the 12 unit inset built
    // in, so they must follow any change to it.
    g.setColour (glassColour.withAlpha (0.3f * (0.85f + 0.15f * lamp)));
    g.fillRect (15.0f, 12.6f, w - 6.0f, 0.8f);
    g.fillRect (12.6f, 15.0f, 0.8f, h - 6.0f);
    g.setColour (qmfx::ui::black (0x66));
    g.fillRect (15.0f, h + 10.6f, w - 6.0f, 0.8f);
    g.fillRect (w + 10.6f, 15.0f, 0.8f, h - 6.0f);
}
} // namespace werrin::ui
