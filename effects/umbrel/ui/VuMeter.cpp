/*
 * Draws an upright needle meter in layers: a face that cross-fades between unlit and lit images,
 * the needle with its pivot cap, the clip lamp, edge shading and a glass reflection. setLevel and
 * advance move the ballistics and ask for a repaint; paint only reads the resulting needle and
 * lamp. The printed scale and the needle both take their positions from angleOf and geometry,
 * which keeps them in agreement. The cached images must be rendered for the current pixel scale
 * before paint draws them.
 */
#include "effects/umbrel/ui/VuMeter.h"

#include "framework/ui/ArtworkCache.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"
#include "framework/ui/TextureImages.h"

#include <cmath>

namespace umbrel::ui
{
namespace
{
constexpr float halfSweep = 1.012291f; // 58 degrees
const juce::Colour ink (0xff15130f);
const juce::Colour red (0xffc8372d);
// 0.1 / 10^0.15 equals 10^(-23/20), about 0.0708: -20 VU lies 23 dB below +3 VU, where the
// fraction is 1.
const float bottomFraction = 0.1f / std::pow (10.0f, 0.15f); // -20 VU

juce::Image grain (int width, int height, float amount) { return qmfx::ui::makeGrainImage (width, height, amount, 64206); }
} // namespace

VuMeter::VuMeter (const juce::String& meterCaption) : caption (meterCaption)
{
    ballistics.lampRiseSeconds = 0.4f;
    ballistics.lampFallSeconds = 0.18f;
}

// Linear in the fraction, not in dB: 0 VU (0.708) lands at about +21.5 degrees, and a fraction of
// 0 at about -66.8, a little below the -20 mark.
float VuMeter::angleOf (float f) noexcept { return 2.0f * halfSweep * (f - bottomFraction) / (1.0f - bottomFraction) - halfSweep; }

VuMeter::Geometry VuMeter::geometry (float w, float h) noexcept
{
    const float pivotY = h / 2.0f;
    // The numerals sit at radius + 16, and this puts the end ones 8 px from the top and bottom
    // edges. With h = 200, 92 / sin (58 degrees) is 108.5, so the radius is 92.5 and the cap 41.6.
    // Below a height of about 43 px the radius would be negative.
    const float radius = (h / 2.0f - 8.0f) / std::sin (halfSweep) - 16.0f;
    // Puts the numerals' rightmost point, at angle 0, 9 px inside the right edge.
    return { w - (radius + 16.0f + 9.0f), pivotY, radius, 0.45f * radius };
}

void VuMeter::setLevel (float db, float illumination)
{
    ballistics.jumpTo (db, illumination);
    repaint();
}

void VuMeter::advance (float dt)
{
    if (ballistics.step (dt))
        repaint();
}

void VuMeter::mouseDown (const juce::MouseEvent&)
{
    // Calling an empty std::function throws, so a meter without a handler ignores the press.
    if (onClick)
        onClick();
}

void VuMeter::drawFace (juce::Graphics& g, bool lit) const
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const auto geo = geometry (w, h);
    const float pivotX = geo.pivotX, pivotY = geo.pivotY, R = geo.radius, capR = geo.capRadius;
    const juce::Point<float> corner (w, 0.0f), glowCentre (0.35f * w, h / 2.0f);
    const float farthest = glowCentre.getDistanceFrom (corner);

    if (lit)
    {
        juce::ColourGradient base (juce::Colour (0xffffe9a8), pivotX + 0.6f * capR, h / 2.0f, juce::Colour (0xffe2b052), pivotX + 0.6f * capR + 0.78f * h,
                                   h / 2.0f, true);
        base.addColour (0.45, juce::Colour (0xfffbdf93));
        g.setGradientFill (base);
        g.fillRect (0.0f, 0.0f, w, h);
        g.setGradientFill (juce::ColourGradient (qmfx::ui::white (0x47), pivotX + 0.9f * capR, h / 2.0f, qmfx::ui::white (0), pivotX + 0.9f * capR + 0.38f * h,
                                                 h / 2.0f, true));
        g.fillRect (0.0f, 0.0f, w, h);
        juce::ColourGradient edge (juce::Colour (0x008a5a10), glowCentre, juce::Colour (0x4c8a5a10), glowCentre.translated (farthest, 0.0f), true);
        edge.addColour (0.55, juce::Colour (0x008a5a10));
        g.setGradientFill (edge);
        g.fillRect (0.0f, 0.0f, w, h);
    }
    else
    {
        g.fillAll (juce::Colour (0xffb9b19a));
        g.setGradientFill (juce::ColourGradient (qmfx::ui::black (0), glowCentre, qmfx::ui::black (0x38), glowCentre.translated (farthest, 0.0f), true));
        g.fillRect (0.0f, 0.0f, w, h);
    }

    // addCentredArc measures clockwise from 12 o'clock, angleOf counter-clockwise from 3 o'clock:
    // -20 VU at -58 degrees becomes 148, and +3 VU at +58 becomes 32.
    auto direction = [] (float db) { return juce::MathConstants<float>::halfPi - angleOf (fraction (db)); };
    auto pointAt = [&] (float radius, float db)
    {
        const float a = angleOf (fraction (db));
        return juce::Point<float> (pivotX + radius * std::cos (a), pivotY - radius * std::sin (a));
    };
    auto arc = [&] (float radius, float fromDb, float toDb, float thickness, juce::Colour colour)
    {
        juce::Path p;
        p.addCentredArc (pivotX, pivotY, radius, radius, 0.0f, direction (fromDb), direction (toDb), true);
        g.setColour (colour);
        g.strokePath (p, juce::PathStrokeType (thickness));
    };
    arc (R, -20.0f, 0.0f, 1.1f, ink);
    arc (R + 2.6f, 0.0f, 3.0f, 5.2f, red);
    arc (R, 0.0f, 3.0f, 1.1f, red);

    for (float db : { -20.0f, -10.0f, -7.0f, -5.0f, -3.0f, -2.0f, -1.0f, 0.0f, 1.0f, 2.0f, 3.0f })
    {
        g.setColour (db > 0.0f ? red : ink);
        g.drawLine ({ pointAt (R, db), pointAt (R + 9.0f, db) }, 1.3f);
        const auto at = pointAt (R + 16.0f, db);
        // The numerals drop their sign; the + and - drawn at the two ends of the scale carry it.
        qmfx::ui::drawCentredText (g, juce::String ((int) std::abs (db)), at.x, at.y, 10.5f, db > 0.0f ? red : ink, 0.0f);
    }
    for (float db : { -15.0f, -9.0f, -8.0f, -6.0f, -4.0f, -0.5f, 0.5f, 1.5f, 2.5f })
    {
        g.setColour (db > 0.0f ? red : ink);
        g.drawLine ({ pointAt (R, db), pointAt (R + 5.0f, db) }, 0.9f);
    }
    qmfx::ui::drawCentredText (g, "+", w - 8.0f, 9.0f, 14.0f, red, 0.0f);
    qmfx::ui::drawCentredText (g, "-", w - 8.0f, h - 10.0f, 16.0f, ink, 0.0f);
    qmfx::ui::drawCentredText (g, "VU", pivotX + capR + 13.0f, h / 2.0f, 12.0f, ink.withAlpha ((juce::uint8) 0xb2), 0.1f, true);
    if (caption.isNotEmpty())
        qmfx::ui::drawCentredText (g, caption, pivotX + capR + 13.0f, h / 2.0f + 15.0f, 8.5f, ink.withAlpha ((juce::uint8) 0xa6), 0.08f, true);
}

void VuMeter::renderImages (float s)
{
    faceScale = s;
    const float w = (float) getWidth(), h = (float) getHeight();
    // Rounded up so that a fractional size keeps its last pixel: 101 px at scale 1.5 is 151.5 and
    // gives 152.
    const int iw = juce::jmax (1, (int) std::ceil (w * s)), ih = juce::jmax (1, (int) std::ceil (h * s));
    // Both faces share one grain image, so the texture stays still while they cross-fade.
    const auto grainImage = grain (iw, ih, 0.03f);
    for (bool lit : { false, true })
    {
        juce::Image image (juce::Image::ARGB, iw, ih, true);
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (s));
            drawFace (g, lit);
            // The grain is already sized in device pixels, so the scaling is undone to draw it one
            // to one.
            g.addTransform (juce::AffineTransform::scale (1.0f / s));
            g.setOpacity (lit ? 0.6f : 0.45f);
            g.drawImageAt (grainImage, 0, 0);
        }
        (lit ? litFace : darkFace) = image;
    }

    glass = juce::Image (juce::Image::ARGB, iw, ih, true);
    const juce::Image::BitmapData pixels (glass, juce::Image::BitmapData::writeOnly);
    const float phi = -0.6632251f, cphi = std::cos (phi), sphi = std::sin (phi);
    for (int j = 0; j < ih; ++j)
        for (int i = 0; i < iw; ++i)
        {
            // Samples pixel centres in unscaled units, so the reflection keeps its shape at every
            // pixel scale.
            const float x = ((float) i + 0.5f) / s, y = ((float) j + 0.5f) / s;
            // u is a soft step: near 1 above a curve that falls from 0.55 h at the left edge to 0
            // at 0.95 w, 0.5 on the curve and near 0 below it. The base is clamped first because a
            // negative one raised to a fractional power gives NaN.
            const float u = (std::erf ((0.55f * h * std::pow (juce::jlimit (0.0f, 1.0f, 1.0f - x / (0.95f * w)), 1.25f) - y) / 0.84852815f) + 1.0f) / 2.0f;
            const float p = std::pow (juce::jlimit (0.0f, 1.0f, 1.0f - (0.85f * x / w + y / h)), 1.2f);
            const float dx = x - 0.32f * w, dy = y - 0.1f * h;
            // d is the distance across a streak tilted by 38 degrees; t is the position along it,
            // reaching 1 at 0.3 w from the centre, where b has faded to 0.
            const float d = cphi * dy - sphi * dx;
            const float t = (cphi * dx + sphi * dy) / (0.3f * w);
            const float b = std::pow (juce::jlimit (0.0f, 1.0f, 1.0f - t * t), 1.5f);
            // The sheen peaks at 0.16 + 0.04 = 0.2 near the top left corner; the wide and narrow
            // bands add at most 0.04 + 0.12 = 0.16 at the streak's centre.
            const float a = juce::jlimit (0.0f, 1.0f, (0.16f * p + 0.04f) * u + 0.04f * b * std::exp (-0.5f * (d / 9.0f) * (d / 9.0f))
                                                          + 0.12f * b * std::exp (-0.5f * (d / 3.2f) * (d / 3.2f)));
            pixels.setPixelColour (i, j, juce::Colour (0xffeaf3ff).withAlpha (a));
        }
}

void VuMeter::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float s = qmfx::ui::devicePixelScale (g);
    if (qmfx::ui::artworkNeedsRender (litFace, faceScale, s))
        renderImages (s);

    juce::Graphics::ScopedSaveState clipState (g);
    juce::Path clip;
    clip.addRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);
    g.reduceClipRegion (clip);

    const float illumination = ballistics.lamp;
    if (illumination < 1.0f && darkFace.isValid())
        qmfx::ui::drawArtworkImage (g, darkFace, faceScale);
    // Painted over the dark face, so an illumination of 0.25 shows a quarter of the lit face and
    // three quarters of the dark one. The opacity goes back to 1 for the layers that follow.
    if (illumination > 0.0f)
    {
        g.setOpacity (illumination);
        qmfx::ui::drawArtworkImage (g, litFace, faceScale);
        g.setOpacity (1.0f);
    }

    const auto geo = geometry (w, h);
    const float a = angleOf (ballistics.needle);
    const juce::Point<float> along (std::cos (a), -std::sin (a)), normal (std::sin (a), std::cos (a));
    const juce::Point<float> pivot (geo.pivotX, geo.pivotY);
    // The root starts 1 px inside the cap, which is painted afterwards and hides it; the tip ends
    // 2 px beyond the long scale marks.
    const auto start = pivot + along * (geo.capRadius - 1.0f), end = pivot + along * (geo.radius + 11.0f);
    qmfx::ui::drawShadowedNeedle (g, start, end, normal);

    const float capR = geo.capRadius;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff35373a), geo.pivotX + capR, geo.pivotY - 0.4f * capR, juce::Colour (0xff070707),
                                             geo.pivotX + 0.4f * capR, geo.pivotY, false));
    g.fillPath (qmfx::ui::circle (geo.pivotX, geo.pivotY, capR));
    juce::Path rim;
    rim.addCentredArc (geo.pivotX, geo.pivotY, capR, capR, 0.0f, 0.37f, 2.77f, true);
    g.setColour (qmfx::ui::white (0x38));
    g.strokePath (rim, juce::PathStrokeType (0.8f));

    // Without power the lamp looks dark, but clipLit itself is left as it is.
    const bool clipOn = clipLit && ballistics.powered;
    if (clipOn)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x99ff3b26), 7.0f, h - 8.0f, juce::Colour (0x00ff3b26), 16.0f, h - 8.0f, true));
        g.fillEllipse (-2.0f, h - 17.0f, 18.0f, 18.0f);
    }
    g.setColour (juce::Colour (clipOn ? 0xffff3b26 : 0xff3a120c));
    g.fillEllipse (4.0f, h - 11.0f, 6.0f, 6.0f);

    // The edge shading comes after the needle and lamp so that it falls on them too, and the glass
    // goes over all of these.
    juce::ColourGradient top (qmfx::ui::black (0x8c), 0.0f, 0.0f, qmfx::ui::black (0), 0.0f, 16.0f, false);
    top.addColour (0.35, qmfx::ui::black (0x38));
    g.setGradientFill (top);
    g.fillRect (0.0f, 0.0f, w, 16.0f);
    g.setGradientFill (juce::ColourGradient (qmfx::ui::black (0x52), 0.0f, 0.0f, qmfx::ui::black (0), 9.0f, 0.0f, false));
    g.fillRect (0.0f, 0.0f, 9.0f, h);
    g.setGradientFill (juce::ColourGradient (qmfx::ui::black (0x2e), w, 0.0f, qmfx::ui::black (0), w - 6.0f, 0.0f, false));
    g.fillRect (w - 6.0f, 0.0f, 6.0f, h);

    qmfx::ui::drawArtworkImage (g, glass, faceScale);

    g.setColour (juce::Colour (0xffeaf3ff).withAlpha (qmfx::ui::alphaByte ((0.15f * illumination + 0.85f) * 0.3f)));
    g.fillRect (3.0f, 0.6f, w - 6.0f, 0.8f);
    g.fillRect (0.6f, 3.0f, 0.8f, h - 6.0f);
    g.setColour (qmfx::ui::black (0x66));
    g.fillRect (3.0f, h - 1.4f, w - 6.0f, 0.8f);
    g.fillRect (w - 1.4f, 3.0f, 0.8f, h - 6.0f);
}
} // namespace umbrel::ui
