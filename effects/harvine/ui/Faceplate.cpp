/*
 * Draws the fixed artwork of the panel in 1160 x 610 coordinates, back to front: plate, rails,
 * screws, bezel, lettering, band strips and output section. Each stage paints over the earlier
 * ones, so their order matters. The free functions supply shared geometry: knob scales turn a 0..1
 * value into an angle through scaleAngle, and type icons are sampled from typeIconCurve. Engraved
 * marks are made by laying a pale copy slightly down and right, then the dark mark on top. The
 * channel count picks one of two output layouts.
 */
#include "effects/harvine/ui/Faceplate.h"

#include "effects/harvine/dsp/BandTypes.h"
#include "effects/harvine/ui/Grain.h"
#include "effects/harvine/ui/Style.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"
#include "framework/ui/LeverNut.h"
#include "framework/ui/MakerMark.h"

#include <cmath>

namespace harvine::ui
{
namespace
{
const juce::Colour ink { 0xff17191a };
const juce::Colour zeroMark { 0xffc8501e };
const juce::Colour sheenTint { 0xffeef4ff };
constexpr float degrees = 0.017453292f;

juce::Colour white (int alpha) { return juce::Colours::white.withAlpha ((juce::uint8) alpha); }
juce::Colour black (int alpha) { return juce::Colours::black.withAlpha ((juce::uint8) alpha); }

// Angles are in radians, clockwise from straight up: 0 gives the point above the centre and a
// quarter turn the point to its right. The minus sign is there because y grows downwards.
juce::Point<float> polar (float cx, float cy, float r, float a)
{
    return { cx + r * std::sin (a), cy - r * std::cos (a) };
}

/** One scale around a knob: its centre and the inner radius of its ticks. */
struct ScaleFrame
{
    juce::Graphics& g;
    float cx, cy, size;

    // Ticks start 2.5 outside the knob's edge and grow outwards by length. For a 52-wide knob the
    // inner radius is 28.5. The pale copy goes first so that the coloured line covers most of it.
    void tick (float t, float length, float thickness, juce::Colour colour) const
    {
        const float r0 = size / 2 + 2.5f, a = scaleAngle (t);
        const auto p0 = polar (cx, cy, r0, a), p1 = polar (cx, cy, r0 + length, a);
        g.setColour (white (102));
        g.drawLine (p0.x + 0.45f, p0.y + 0.55f, p1.x + 0.45f, p1.y + 0.55f, thickness);
        g.setColour (colour);
        g.drawLine (p0.x, p0.y, p1.x, p1.y, thickness);
    }

    void label (float t, float radius, const juce::String& text, float height, juce::Colour colour) const
    {
        const auto p = polar (cx, cy, radius, scaleAngle (t));
        drawShadowedText (g, text, p.x, p.y, height, 0.0f, colour);
    }

    // Draws a small bell curve as 21 points from -6 to 6. Its foot sits 2.6 below the anchor and
    // its peak 3.4 above; width sets how broad the bell is.
    void qGlyph (float t, float width) const
    {
        const auto p = polar (cx, cy, size / 2 + 11.5f, scaleAngle (t));
        juce::Path glyph;
        for (int i = 0; i <= 20; ++i)
        {
            const float m = -6.0f + 0.6f * (float) i;
            const juce::Point<float> q (p.x + m, p.y + 2.6f - 6.0f * std::exp (-0.5f * (m / width) * (m / width)));
            if (i == 0)
                glyph.startNewSubPath (q);
            else
                glyph.lineTo (q);
        }
        g.setColour (white (102));
        g.strokePath (glyph, juce::PathStrokeType (1.0f), juce::AffineTransform::translation (0.45f, 0.55f));
        g.setColour (ink);
        g.strokePath (glyph, juce::PathStrokeType (1.0f));
    }
};

float gaussian (float x, float mean, float width)
{
    const float d = (x - mean) / width;
    return std::exp (-0.5f * d * d);
}

float logistic (float x)
{
    return 1.0f / (1.0f + std::exp (-x));
}

// Calls only drawPathShadow. Callers fill the same rectangle themselves straight afterwards, which
// puts the body over its shadow.
void fillRoundedWithShadow (juce::Graphics& g, juce::Rectangle<float> r, float corner, float dx, float dy, float blur, float opacity)
{
    juce::Path p;
    p.addRoundedRectangle (r, corner);
    qmfx::ui::drawPathShadow (g, p, dx, dy, blur, opacity);
}
} // namespace

// The dark and light strips meet at x + 0.4 without overlap, so the translucent colours do not
// mix. The light on the right side makes the line look cut in.
void drawGroove (juce::Graphics& g, float x, float top, float bottom)
{
    g.setColour (black (92));
    g.fillRect (x - 0.6f, top, 1.0f, bottom - top);
    g.setColour (white (97));
    g.fillRect (x + 0.4f, top, 0.8f, bottom - top);
}

// The rim extends 1.6 beyond r, dark above and light below, so the window looks sunken. Callers
// pass the window's own rectangle and must leave room for the rim.
void drawWindowFrame (juce::Graphics& g, juce::Rectangle<float> r, float corner)
{
    g.setGradientFill (juce::ColourGradient (black (115), 0.0f, r.getY() - 1.6f, white (140), 0.0f, r.getBottom() + 1.6f, false));
    g.fillRoundedRectangle (r.expanded (1.6f), corner + 1.4f);
    g.setColour (juce::Colour (0xff0b0b0b));
    g.fillRoundedRectangle (r, corner);
}

// Here x is the left edge of the meter, not of the bezel: the frame starts 4 to its left and is 48
// wide, leaving 4 on each side of a 40-wide meter.
void drawMeterBezel (juce::Graphics& g, float x)
{
    const juce::Rectangle<float> r (x - 4.0f, 48.0f, 48.0f, 268.0f);
    fillRoundedWithShadow (g, r, 4.0f, 2.0f, 3.5f, 5.0f, 0.55f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff36383b), x - 4.0f, 48.0f, juce::Colour (0xff0b0b0c), x + 44.0f, 316.0f, false));
    g.fillRoundedRectangle (r, 4.0f);
    g.setGradientFill (juce::ColourGradient (white (71), x - 4.0f, 48.0f, black (153), x + 44.0f, 316.0f, false));
    g.drawRoundedRectangle (r, 4.0f, 1.0f);
}

// Spreads 0..1 over 270 degrees: 0 is -135 degrees (lower left), 0.5 is straight up and 1 is +135
// degrees. It does not clamp, so t outside 0..1 runs into the gap at the bottom.
float scaleAngle (float t)
{
    return t * 4.712389f - 2.3561945f;
}

void drawKnobScale (juce::Graphics& g, ScaleKind kind, float cx, float cy, float size, bool smallLabels)
{
    const ScaleFrame frame { g, cx, cy, size };
    if (kind == ScaleKind::gain || kind == ScaleKind::output)
    {
        // Both dB scales span 36 dB, -18..18 for gain and -24..12 for output, so they share the
        // division by 36. Zero sits straight up on gain, but at 24/36, or 45 degrees right of the
        // top, on output.
        const float lo = kind == ScaleKind::gain ? -18.0f : -24.0f;
        // The 0.01 margin keeps the last tick despite rounding in the float sum. Thirteen ticks
        // result, with the multiples of 6 drawn longer.
        for (float v = lo; v <= lo + 36.0f + 0.01f; v += 3.0f)
        {
            const bool major = std::fmod (std::abs (v), 6.0f) < 0.01f;
            frame.tick ((v - lo) / 36.0f, major ? 4.5f : 2.6f, major ? 1.1f : 0.7f, std::abs (v) < 0.01f ? zeroMark : ink);
        }
        const float radius = size / 2 + (smallLabels ? 9.0f : 10.5f), height = smallLabels ? 8.5f : 9.0f;
        const auto labels = kind == ScaleKind::gain ? std::vector<float> { -18, -6, 0, 6, 18 } : std::vector<float> { -24, -12, 0, 12 };
        for (const float v : labels)
            frame.label ((v - lo) / 36.0f, radius, v > 0 ? "+" + juce::String ((int) v) : juce::String ((int) v), height, v == 0 ? zeroMark : ink);
    }
    else if (kind == ScaleKind::frequency)
    {
        // The ratio 21357 / 16 makes the scale logarithmic, with equal angles for equal ratios. 1
        // kHz gives ln(62.5) / ln(1334.8), about 0.575, which is 20 degrees right of the top. A
        // knob over this scale has to use the same mapping.
        const float span = std::log (1334.8125f);
        for (int k = 0;; ++k)
        {
            // Fine ticks are a third of an octave apart. The last is k = 31 at about 20643 Hz; k =
            // 32 would be about 26008 and ends the loop.
            const float f = 16.0f * std::pow (2.0f, (float) k / 3.0f);
            if (f > 21357.0f)
                break;
            frame.tick (std::log (f / 16.0f) / span, 2.2f, 0.6f, ink.withAlpha ((juce::uint8) 217));
        }
        static const std::pair<float, const char*> majors[] { { 16.0f, "16" },   { 31.0f, "31" },   { 62.0f, "62" },  { 125.0f, "125" },
                                                              { 250.0f, "250" }, { 500.0f, "500" }, { 1000.0f, "1k" }, { 2000.0f, "2k" },
                                                              { 4000.0f, "4k" }, { 8000.0f, "8k" }, { 16000.0f, "16k" } };
        for (const auto& [f, text] : majors)
        {
            const float t = std::log (f / 16.0f) / span;
            frame.tick (t, 4.2f, 1.0f, ink);
            frame.label (t, size / 2 + 12.5f, text, 8.6f, ink);
        }
    }
    else
    {
        for (int i = 0; i <= 10; ++i)
        {
            const bool major = i % 5 == 0;
            frame.tick ((float) i / 10.0f, major ? 4.2f : 2.4f, major ? 1.0f : 0.7f, ink);
        }
        // Glyphs replace numbers at the two ends: a broad bell at the low end and a narrow one at
        // the high end.
        frame.qGlyph (0.0f, 2.6f);
        frame.qGlyph (1.0f, 0.75f);
    }
}

// Returns a height for x in -1..1 where positive means down, as on screen. The bell, for example,
// gives 0.55 - 1.15 = -0.6 at its centre, above the middle line. An unknown type gives a flat
// line.
float typeIconCurve (int type, float x)
{
    const bool high = type == highShelf || type == highCut || type == highShelfRes;
    // High types reuse the low formulas with x negated, so each pair is an exact mirror image and
    // one edit changes both.
    const float l = high ? -x : x;
    switch (type)
    {
        case bell: return 0.55f - 1.15f * gaussian (x, 0.0f, 0.3f);
        case lowShelf:
        // The logistic makes the step, from about -0.55 (raised) to 0.45, and the Gaussian pushes
        // the curve further down just past the step before it settles.
        case highShelf: return logistic (7.0f * (l + 0.05f)) - 0.55f + 0.42f * gaussian (l, 0.32f, 0.16f);
        case lowCut:
        // The cut side sits low at about 0.87 and the passed side at -0.35; the Gaussian adds a
        // small lift near the corner.
        case highCut: return 1.25f * logistic (-6.5f * (l + 0.45f)) - 0.35f - 0.28f * gaussian (l, -0.3f, 0.13f);
        case lowShelfRes:
        // Two opposite Gaussians add a peak before the step and a dip after it, which sets this
        // icon apart from the plain shelf.
        case highShelfRes: return 0.9f * logistic (7.0f * l) - 0.45f - 0.34f * gaussian (l, -0.26f, 0.13f) + 0.34f * gaussian (l, 0.26f, 0.13f);
        default: return 0.0f;
    }
}

// Samples the curve at 37 points across width, centred on cx and cy. Clamping to -1..1 keeps the
// line inside height whatever the curve returns.
juce::Path typeIconPath (int type, float cx, float cy, float width, float height)
{
    juce::Path p;
    for (int i = 0; i <= 36; ++i)
    {
        const float x = 2.0f * (float) i / 36.0f - 1.0f;
        const juce::Point<float> q (cx + x * width / 2, cy + juce::jlimit (-1.0f, 1.0f, typeIconCurve (type, x)) * height / 2);
        if (i == 0)
            p.startNewSubPath (q);
        else
            p.lineTo (q);
    }
    return p;
}

// Four choices fan out symmetrically about the top, and an out-of-range choice takes the nearest
// end. Any other count is handled as two positions, 42 degrees to either side.
float typeIconAngle (int choice, int count)
{
    static constexpr float four[] { -80.0f, -27.0f, 27.0f, 80.0f };
    if (count == 4)
        return four[juce::jlimit (0, 3, choice)] * degrees;
    return (choice <= 0 ? -42.0f : 42.0f) * degrees;
}

//==============================================================================
Faceplate::Faceplate (int channels) : numChannels (channels)
{
    // Opaque means the component must cover all its pixels itself; the solid plate fill does this
    // for the 1160 x 610 area. Buffering suits content that does not move, since the many
    // gradients and paths need not be redrawn with each repaint.
    setOpaque (true);
    setInterceptsMouseClicks (false, false);
    setBufferedToImage (true);
}

void Faceplate::paint (juce::Graphics& g)
{
    // The floor of 0.25 keeps the scale above zero, as paintRails divides by it. Scale changes up
    // to 0.01 reuse the present grain, so tiny rounding differences do not rebuild it.
    const float s = std::max (qmfx::ui::devicePixelScale (g), 0.25f);
    if (std::abs (s - grainScale) > 0.01f || grainImage.isNull())
    {
        grainScale = s;
        grainImage = makeGrainImage ((int) std::ceil (44.0f * s), (int) std::ceil (610.0f * s), 0.5f);
    }

    paintPlate (g);
    paintRails (g, s);
    // The slot angle is computed from the position, so the four screws look turned by different
    // amounts yet stay the same on each repaint.
    for (const auto& [x, y] : { std::pair { 56.0f, 13.0f }, { 1104.0f, 13.0f }, { 56.0f, 597.0f }, { 1104.0f, 597.0f } })
        qmfx::ui::drawScrew (g, x, y, 4.6f, x * 0.0031f + 0.35f + y * 0.007f, false);
    qmfx::ui::drawMarkBadge (g, 580.0f, 21.0f, 34.0f, 21.0f, juce::Colour (0xffc3c7c8), s);
    paintBezel (g);
    paintTitles (g);
    for (int band = 0; band < 6; ++band)
        paintBandStrip (g, band);
    paintOutputSection (g);
}

void Faceplate::paintPlate (juce::Graphics& g)
{
    const juce::Rectangle<float> plate (0.0f, 0.0f, 1160.0f, 610.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffb2b7ba), 0.0f, 0.0f, juce::Colour (0xff92979b), 0.0f, 610.0f, false));
    g.fillRect (plate);

    // The gradient axis runs from (0, -80) to (460, 730), which slants the light and dark bands
    // across the plate. The stops are translucent, so the vertical grey below still shows.
    juce::ColourGradient sheen (white (0), 0.0f, -80.0f, black (13), 460.0f, 730.0f, false);
    for (const auto& [at, colour] : { std::pair { 0.12, sheenTint.withAlpha ((juce::uint8) 26) }, { 0.2, sheenTint.withAlpha ((juce::uint8) 76) },
                                      { 0.235, sheenTint.withAlpha ((juce::uint8) 92) }, { 0.3, sheenTint.withAlpha ((juce::uint8) 20) },
                                      { 0.5, black (10) }, { 0.7, black (26) }, { 0.86, sheenTint.withAlpha ((juce::uint8) 31) },
                                      { 0.9, sheenTint.withAlpha ((juce::uint8) 10) } })
        sheen.addColour (at, colour);
    g.setGradientFill (sheen);
    g.fillRect (plate);

    // The radius is the distance from the centre to the top left corner, about 653. The extra stop
    // at 0.55 keeps the inner 359 clear, so darkening starts only towards the edges.
    juce::ColourGradient vignette (black (0), 580.0f, 300.0f, black (76), 0.0f, 0.0f, true);
    vignette.addColour (0.55, black (0));
    g.setGradientFill (vignette);
    g.fillRect (plate);

    // Separators fall halfway between neighbouring strip centres: those of bands 0 and 1 are at
    // 120 and 260, and the first groove is at 190. Change this together with the centre formula in
    // paintBandStrip.
    for (int i = 1; i <= 5; ++i)
        drawGroove (g, 140.0f * (float) i + 50.0f, 356.0f, 602.0f);
    drawGroove (g, 894.0f, 40.0f, 602.0f);
    g.setColour (black (92));
    g.fillRect (50.0f, 347.4f, 840.0f, 1.0f);
    g.setColour (white (97));
    g.fillRect (50.0f, 348.4f, 840.0f, 0.8f);

    g.setColour (white (140));
    g.fillRect (0.0f, 0.0f, 1160.0f, 1.0f);
    g.setColour (white (51));
    g.fillRect (0.0f, 1.0f, 1160.0f, 1.0f);
    g.setColour (black (140));
    g.fillRect (0.0f, 609.0f, 1160.0f, 1.0f);
}

void Faceplate::paintRails (juce::Graphics& g, float s)
{
    for (const float x : { 0.0f, 1116.0f })
    {
        const bool left = x == 0.0f;
        const juce::Rectangle<float> rail (x, 0.0f, 44.0f, 610.0f);
        g.setColour (juce::Colour (0xff17181a));
        g.fillRect (rail);
        juce::ColourGradient shade (white (15), 0.0f, 0.0f, black (64), 0.0f, 610.0f, false);
        shade.addColour (0.3, white (8));
        g.setGradientFill (shade);
        g.fillRect (rail);
        {
            juce::Graphics::ScopedSaveState save (g);
            // The grain size was rounded up to whole pixels, so it can overhang the rail: at scale
            // 1.3 it is 58 pixels, or 44.6 units, against 44. The clip cuts that off.
            g.reduceClipRegion (rail.toNearestInt());
            g.setOpacity (0.05f);
            // Scaling by 1 / s undoes the device scale, so one grain pixel covers about one screen
            // pixel and stays sharp.
            g.drawImageTransformed (grainImage, juce::AffineTransform::scale (1.0f / s).translated (x, 0.0f));
        }
        // The dark line straddles the rail's inner edge and the highlight lies on its plate side,
        // so both are mirrored between the rails.
        g.setColour (black (217));
        g.fillRect (left ? 43.25f : 1115.25f, 0.0f, 1.5f, 610.0f);
        g.setColour (juce::Colours::white.withAlpha (left ? 0.4f : 0.1f));
        g.fillRect (left ? 44.75f - 0.5f : 1114.25f - 0.5f, 0.0f, 1.0f, 610.0f);

        for (const float y : { 80.0f, 530.0f })
        {
            g.setColour (juce::Colour (0xff040404));
            // A corner radius of half the height gives the slot round ends. The gradient over it
            // darkens the upper part for depth.
            g.fillRoundedRectangle (x + 9.0f, y - 7.0f, 26.0f, 14.0f, 7.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colours::black, 0.0f, y - 7.0f, juce::Colours::transparentBlack, 0.0f, y - 1.0f, false));
            g.fillRoundedRectangle (x + 9.0f, y - 7.0f, 26.0f, 14.0f, 7.0f);
            g.setColour (white (31));
            g.drawLine (x + 14.0f, y + 7.6f, x + 30.0f, y + 7.6f, 0.8f);
            // The screw sits 3 off the slot's centre towards the outer side of the panel, hence 19
            // on the left and 25 on the right.
            qmfx::ui::drawScrew (g, x + (left ? 19.0f : 25.0f), y, 6.2f, y * 0.013f + 0.4f + (left ? 0.0f : 1.0f), true);
        }
    }
}

void Faceplate::paintBezel (juce::Graphics& g)
{
    const juce::Rectangle<float> bezel (58.0f, 40.0f, 828.0f, 296.0f);
    fillRoundedWithShadow (g, bezel, 12.0f, 3.0f, 5.0f, 9.0f, 0.55f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff35373a), 0.0f, 40.0f, juce::Colour (0xff0a0a0b), 0.0f, 336.0f, false));
    g.fillRoundedRectangle (bezel, 12.0f);
    g.setGradientFill (juce::ColourGradient (white (76), 58.0f, 40.0f, black (153), 886.0f, 336.0f, false));
    g.drawRoundedRectangle (bezel, 12.0f, 1.2f);
    // Dark at the top and lighter at the bottom, the reverse of the outer frame, so the opening
    // looks sunken. Its large corner radius leaves room for the corner screws.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff030303), 0.0f, 54.0f, juce::Colour (0xff45474b), 0.0f, 326.0f, false));
    g.fillRoundedRectangle (68.0f, 50.0f, 808.0f, 276.0f, 21.0f);
    for (const auto& [x, y, a] : { std::tuple { 65.5f, 47.5f, 0.3f }, { 878.5f, 47.5f, 1.2f }, { 65.5f, 328.5f, 0.9f }, { 878.5f, 328.5f, 0.5f } })
        qmfx::ui::drawScrew (g, x, y, 3.0f, a, true);
}

void Faceplate::paintTitles (juce::Graphics& g)
{
    drawShadowedText (g, "HARVINE", 152.0f, 21.0f, 24.0f, 0.42f, ink);
    drawShadowedText (g, "SIX-BAND EQUALIZER", 300.0f, 23.0f, 10.0f, 0.3f, ink);
    if (numChannels == 2)
        drawShadowedText (g, "CHANNEL", 730.0f, 21.5f, 9.5f, 0.16f, ink);
    drawShadowedText (g, "ON", 968.0f, 504.0f, 9.5f, 0.12f, ink);
    drawShadowedText (g, "POWER", 968.0f, 595.0f, 10.0f, 0.14f, ink);
    qmfx::ui::drawLeverNut (g, 968.0f, 548.0f);
}

void Faceplate::paintBandStrip (juce::Graphics& g, int band)
{
    // All x positions in the strip are offsets from c. Gain and frequency share the column at c -
    // 28; type and Q share the one at c + 38.
    const float c = 140.0f * (float) band + 120.0f;
    const juce::Rectangle<float> badge (c - 51.0f, 357.0f, 54.0f, 22.0f);
    juce::Path badgePath;
    badgePath.addRoundedRectangle (badge, 3.0f);
    qmfx::ui::drawPathShadow (g, badgePath, 1.2f, 1.8f, 2.0f, 0.45f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe2e4e5), 0.0f, 357.0f, juce::Colour (0xffb5b9bb), 0.0f, 379.0f, false));
    g.fillPath (badgePath);
    {
        juce::Graphics::ScopedSaveState save (g);
        // Clipping to the badge keeps the colour block within its outline. The saved state must
        // end before the outline is stroked, or the clip would cut off its outer half.
        g.reduceClipRegion (badgePath);
        const juce::Rectangle<float> block (c - 16.0f, 357.0f, 10.0f, 22.0f);
        g.setColour (bandColours (band).first);
        g.fillRect (block);
        g.setGradientFill (juce::ColourGradient (white (51), 0.0f, 357.0f, black (87), 0.0f, 379.0f, false));
        g.fillRect (block);
        g.setColour (black (64));
        g.fillRect (c - 16.75f, 357.0f, 0.5f, 22.0f);
        g.fillRect (c - 6.25f, 357.0f, 0.5f, 22.0f);
    }
    g.setColour (white (166));
    g.drawLine (c - 48.0f, 357.6f, c, 357.6f, 0.8f);
    g.setColour (black (89));
    g.strokePath (badgePath, juce::PathStrokeType (0.6f));
    drawShadowedText (g, juce::String (band + 1), c - 33.0f, 368.5f, 15.0f, 0.0f, ink);

    const int count = bandChoiceCount (band);
    // Four icons are narrower and sit further out than two, so that they fit around the same
    // selector.
    const float r = count == 4 ? 25.0f : 23.0f, w = count == 4 ? 12.5f : 15.0f;
    for (int i = 0; i < count; ++i)
    {
        const float a = typeIconAngle (i, count);
        const auto dot = polar (c + 38.0f, 438.0f, 15.2f, a);
        g.setColour (ink);
        g.fillEllipse (dot.x - 1.1f, dot.y - 1.1f, 2.2f, 2.2f);
        // Choice i is an index within this band; bandTypeForChoice turns it into the type the icon
        // needs. Angle and count must match those used for the dots.
        const auto icon = typeIconPath (bandTypeForChoice (band, i), c + 38.0f + r * std::sin (a), 438.0f - r * std::cos (a) - 1.0f, w, 8.0f);
        g.setColour (white (107));
        g.strokePath (icon, juce::PathStrokeType (1.0f), juce::AffineTransform::translation (0.45f, 0.55f));
        g.setColour (ink);
        g.strokePath (icon, juce::PathStrokeType (1.05f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    drawShadowedText (g, "TYPE", c + 38.0f, 471.0f, 9.5f, 0.14f, ink);

    drawKnobScale (g, ScaleKind::gain, c - 28.0f, 438.0f, 52.0f, false);
    drawKnobScale (g, ScaleKind::frequency, c - 28.0f, 540.0f, 46.0f, false);
    drawKnobScale (g, ScaleKind::q, c + 38.0f, 540.0f, 40.0f, false);
    drawShadowedText (g, "GAIN", c - 28.0f, 471.0f, 9.5f, 0.14f, ink);
    drawShadowedText (g, "FREQ", c - 28.0f, 570.0f, 9.5f, 0.14f, ink);
    drawShadowedText (g, "Q", c + 38.0f, 570.5f, 11.0f, 0.14f, ink);

    drawWindowFrame (g, { c - 57.0f, 480.0f, 58.0f, 15.0f }, 2.5f);
    drawWindowFrame (g, { c - 57.0f, 579.0f, 58.0f, 15.0f }, 2.5f);
    drawWindowFrame (g, { c + 9.0f, 579.0f, 58.0f, 15.0f }, 2.5f);
}

void Faceplate::paintOutputSection (juce::Graphics& g)
{
    drawShadowedText (g, "CLIP", 1032.0f, 21.5f, 9.5f, 0.14f, ink);
    // Both layouts are centred on x = 1008. Two meters take 958..1058 and a single one takes
    // 984..1032. Any channel count other than 2 gets the single layout.
    if (numChannels == 2)
    {
        drawMeterBezel (g, 962.0f);
        drawMeterBezel (g, 1014.0f);
        drawWindowFrame (g, { 960.0f, 322.0f, 44.0f, 16.0f }, 2.0f);
        drawWindowFrame (g, { 1012.0f, 322.0f, 44.0f, 16.0f }, 2.0f);
        drawShadowedText (g, "OUTPUT", 1008.0f, 364.0f, 9.5f, 0.14f, ink);
        for (const auto& [x, letter] : { std::pair { 976.0f, "L" }, { 1040.0f, "R" } })
        {
            // The two knobs are only 64 apart, so they are smaller than the single one and use the
            // tighter, smaller labels.
            drawKnobScale (g, ScaleKind::output, x, 404.0f, 40.0f, true);
            qmfx::ui::drawCentredText (g, letter, x + 0.55f, 431.65f, 9.5f, white (107), 0.1f);
            qmfx::ui::drawCentredText (g, letter, x, 431.0f, 9.5f, ink, 0.1f);
            drawWindowFrame (g, { x - 24.0f, 440.0f, 48.0f, 15.0f }, 2.5f);
        }
    }
    else
    {
        drawMeterBezel (g, 988.0f);
        drawWindowFrame (g, { 986.0f, 322.0f, 44.0f, 16.0f }, 2.0f);
        drawKnobScale (g, ScaleKind::output, 1008.0f, 404.0f, 50.0f, false);
        drawShadowedText (g, "OUTPUT", 1008.0f, 436.0f, 9.5f, 0.14f, ink);
        drawWindowFrame (g, { 979.0f, 445.0f, 58.0f, 15.0f }, 2.5f);
    }
    // This window belongs to both layouts, so it stands outside the branch.
    drawWindowFrame (g, { 958.0f, 478.0f, 44.0f, 16.0f }, 2.0f);
}
} // namespace harvine::ui
