/*
 * Paints the fixed panel behind the moving controls: background, side rails, scales, lettering,
 * meter bezel, knob bodies and lever bezels. Positions are constants in panel units, and the
 * controls drawn on top have to use the same centres and angles. paint finds the device pixel
 * scale, rebuilds the two stored textures if it has changed, and then draws from back to front.
 * The scale is passed on to the steps that place pixel images, so their grain matches the screen.
 */
#include "effects/werrin/ui/Faceplate.h"

#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"
#include "framework/ui/LeverNut.h"
#include "framework/ui/MakerMark.h"
#include "framework/ui/TextureGenerator.h"
#include "framework/ui/TextureImages.h"

#include <cmath>

namespace werrin::ui
{
namespace
{
constexpr float pi = 3.14159265358979323846f;
// These are 140 and 135 degrees to each side of straight up, for the large and the small knob.
constexpr float bigHalfSweep = 2.4434612f, smallHalfSweep = 2.3561945f;
const juce::Colour text (0xffe9dfc6);
using qmfx::ui::black;
using qmfx::ui::white;

// Strokes with the colour already set on g, so the caller must set it beforehand.
void line (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, float width)
{
    juce::Path p;
    p.startNewSubPath (a);
    p.lineTo (b);
    g.strokePath (p, juce::PathStrokeType (width));
}

void legend (juce::Graphics& g, const juce::String& s, float x, float y, float h, float kerning = 0.0f, juce::Colour colour = text)
{
    qmfx::ui::drawCentredText (g, s, x, y, h, colour, kerning);
}

void drawImageAtScale (juce::Graphics& g, const juce::Image& image, float x, float y, float scale)
{
    // The image holds scale pixels per panel unit, so shrinking it by 1 / scale puts one image
    // pixel on one device pixel. At scale 2, an image 200 pixels wide covers 100 units.
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale).translated (x, y));
}

// Quadrilateral between two radii over two angles.
juce::Path facet (float cx, float cy, float a0, float a1, float inner, float outer)
{
    juce::Path p;
    p.startNewSubPath (qmfx::ui::polar (cx, cy, inner, a0));
    p.lineTo (qmfx::ui::polar (cx, cy, outer, a0));
    p.lineTo (qmfx::ui::polar (cx, cy, outer, a1));
    p.lineTo (qmfx::ui::polar (cx, cy, inner, a1));
    p.closeSubPath();
    return p;
}

// Runs from 1 for a surface facing the upper left (-45 degrees) to 0 for the opposite one;
// straight up gives about 0.85.
float towardsLight (float midAngle) { return std::cos (midAngle + 0.785f) * 0.5f + 0.5f; }

/** The groove generator's 48-bit steps. */
constexpr std::uint64_t mask48 = (std::uint64_t (1) << 48) - 1;
} // namespace

Faceplate::Faceplate()
{
    // An opaque component must cover its whole area, which the first fill in drawBackground does.
    // Buffering keeps the finished picture between repaints, which matters because the knob caps
    // are computed pixel by pixel. Clicks are not taken here and can reach what lies behind.
    setOpaque (true);
    setBufferedToImage (true);
    setInterceptsMouseClicks (false, false);
}

void Faceplate::drawBackground (juce::Graphics& g, float s) const
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2b2d30), 0.0f, 0.0f, juce::Colour (0xff1e2023), 0.0f, height, false));
    g.fillRect (0.0f, 0.0f, width, height);
    g.setOpacity (0.085f);
    drawImageAtScale (g, panelTexture, 0.0f, 0.0f, s);
    g.setOpacity (1.0f);
    juce::ColourGradient sheen (white (0), 0.0f, 8.0f, white (0), 0.0f, 175.0f, false);
    sheen.addColour (0.45, white (0x11));
    g.setGradientFill (sheen);
    g.fillRect (0.0f, 0.0f, width, height);
    // The radius runs from (480, 190) to the top left corner, about 516. The stop at 0.5 keeps the
    // inner 258 clear, and the shade then grows to alpha 0x99 at that distance.
    juce::ColourGradient vignette (black (0), 480.0f, 190.0f, black (0x99), 0.0f, 0.0f, true);
    vignette.addColour (0.5, black (0));
    g.setGradientFill (vignette);
    g.fillRect (0.0f, 0.0f, width, height);
    g.setColour (white (0x42));
    g.fillRect (0.0f, 0.0f, width, 1.0f);
    g.setColour (white (0x12));
    g.fillRect (0.0f, 1.0f, width, 1.0f);
    g.setColour (white (0x21));
    g.fillRect (0.0f, 0.0f, 1.0f, height);
    g.setColour (black (0xa6));
    g.fillRect (0.0f, height - 1.0f, width, 1.0f);
    g.fillRect (width - 1.0f, 0.0f, 1.0f, height);
}

void Faceplate::drawRails (juce::Graphics& g, float s) const
{
    for (const bool right : { false, true })
    {
        const float x0 = right ? 916.0f : 0.0f;
        g.setColour (juce::Colour (0xff17181a));
        g.fillRect (x0, 0.0f, 44.0f, height);
        juce::ColourGradient sheen (white (15), 0.0f, 0.0f, black (64), 0.0f, height, false);
        sheen.addColour (0.3, white (8));
        g.setGradientFill (sheen);
        g.fillRect (x0, 0.0f, 44.0f, height);
        {
            juce::Graphics::ScopedSaveState saved (g);
            // The grain image is rounded up to whole pixels and can be wider than the rail: at
            // scale 1.1 it has 49 pixels, about 44.5 units. The clip stops it from spilling onto
            // the panel.
            g.reduceClipRegion (juce::Rectangle<int> ((int) x0, 0, 44, (int) height));
            g.setOpacity (0.05f);
            drawImageAtScale (g, railGrain, x0, 0.0f, s);
        }
        // This is the rail's inner edge, x = 44 on the left and 916 on the right. The dark line is
        // centred on it, and the light line goes on the panel's side in both cases.
        const float edge = right ? 916.0f : 44.0f;
        g.setColour (black (217));
        g.fillRect (edge - 0.75f, 0.0f, 1.5f, height);
        g.setColour (white (23));
        g.fillRect (right ? edge - 1.75f : edge + 0.75f, 0.0f, 1.0f, height);
        for (const float y : { 70.0f, 330.0f })
        {
            juce::Path slot;
            slot.addRoundedRectangle (x0 + 9.0f, y - 7.0f, 26.0f, 14.0f, 7.0f);
            g.setColour (juce::Colour (0xff040404));
            g.fillPath (slot);
            {
                juce::Graphics::ScopedSaveState saved (g);
                g.reduceClipRegion (slot);
                g.setGradientFill (juce::ColourGradient (black (255), 0.0f, y - 7.0f, black (0), 0.0f, y - 1.0f, false));
                g.fillPath (slot);
            }
            g.setColour (white (31));
            line (g, { x0 + 14.0f, y + 7.6f }, { x0 + 30.0f, y + 7.6f }, 0.8f);
            // Screws sit 3 units off the slot's middle, towards the outer edge of the panel. The
            // angle term depends on y and side, so the four differ: 1.31 and 4.69 on the left,
            // 2.31 and 5.69 on the right.
            qmfx::ui::drawScrew (g, x0 + 22.0f + (right ? 3.0f : -3.0f), y, 6.2f, 0.013f * y + 0.4f + (right ? 1.0f : 0.0f), true);
        }
    }
}

float metalShade (float a) noexcept
{
    // The first term peaks at four angles a quarter turn apart, starting at -45 degrees, like
    // light on turned metal; the last one favours the upper left. Results run from 0.5 to about
    // 1.1, so callers clamp them to 1. Straight up gives about 0.6.
    return std::pow (std::abs (std::cos (2.0f * (a + 0.785f))), 2.2f) * 0.48f + 0.5f + (std::cos (a + 0.785f) * 0.5f + 0.5f) * 0.12f;
}

void drawKnobScale (juce::Graphics& g, float x, bool peak)
{
    const float cy = 170.0f, r = 84.0f;
    // Maps 0..1 linearly onto the sweep, with 0.5 straight up, as Knob::pointerAngle does between
    // its end angles. A different curve here would move the ticks away from the pointer.
    const auto angleOf = [] (float f) { return -bigHalfSweep + 2.0f * bigHalfSweep * f; };
    juce::Path arc;
    arc.addCentredArc (x, cy, r, r, 0.0f, -bigHalfSweep, bigHalfSweep, true);
    g.setColour (text.withAlpha ((juce::uint8) 0xe6));
    g.strokePath (arc, juce::PathStrokeType (0.9f));
    g.setColour (text);
    if (peak)
    {
        // There is a tick for each 2 units, and each tenth unit gets a longer tick and a number.
        // The value 50 gives a fraction of 0.5 and so stands at the top.
        for (int v = 0; v <= 100; v += 2)
        {
            const bool major = v % 10 == 0;
            const float a = angleOf ((float) v / 100.0f);
            line (g, qmfx::ui::polar (x, cy, r, a), qmfx::ui::polar (x, cy, r + (major ? 9.0f : 5.0f), a), major ? 1.4f : 0.8f);
            if (major)
            {
                const auto at = qmfx::ui::polar (x, cy, 103.0f, a);
                legend (g, juce::String (v), at.x, at.y, 13.0f);
            }
        }
        return;
    }
    for (int v = -12; v <= 24; v += 2)
    {
        const bool major = v % 6 == 0;
        // The range of 36 dB starts at -12, so 0 dB has a fraction of 1/3 and stands at about -47
        // degrees, left of the top. The remainder test above also holds for negative values: -12
        // and -6 leave 0 and are labelled.
        const float a = angleOf ((float) (v + 12) / 36.0f);
        line (g, qmfx::ui::polar (x, cy, r, a), qmfx::ui::polar (x, cy, r + (major ? 9.0f : 5.0f), a), major ? 1.4f : 0.8f);
        if (major)
        {
            const auto at = qmfx::ui::polar (x, cy, 104.0f, a);
            legend (g, (v > 0 ? "+" : "") + juce::String (v), at.x, at.y, 13.0f);
        }
    }
    legend (g, "dB", x, 263.0f, 12.0f, 0.08f);
}

void drawPanelLegends (juce::Graphics& g)
{
    g.setColour (text);
    // These must equal the centre of the 56-unit knob drawn in paint. Its radius is 28, so ticks
    // starting at 32 stay clear of the body.
    const float ex = 300.0f, ey = 338.0f;
    for (int i = 0; i <= 10; ++i)
    {
        // Eleven ticks divide the 270 degrees into steps of 27; the first, middle and last are
        // longer and have labels.
        const float a = -smallHalfSweep + 2.0f * smallHalfSweep * (float) i / 10.0f;
        const bool major = i == 0 || i == 5 || i == 10;
        line (g, qmfx::ui::polar (ex, ey, 32.0f, a), qmfx::ui::polar (ex, ey, major ? 37.5f : 35.0f, a), major ? 1.2f : 0.8f);
    }
    const auto flat = qmfx::ui::polar (ex, ey, 46.0f, -smallHalfSweep);
    legend (g, "FLAT", flat.x - 2.0f, flat.y + 1.0f, 10.5f, 0.06f);
    const auto mid = qmfx::ui::polar (ex, ey, 45.0f, 0.0f);
    legend (g, "50", mid.x, mid.y, 10.5f);
    const auto full = qmfx::ui::polar (ex, ey, 46.0f, smallHalfSweep);
    legend (g, "100", full.x + 2.0f, full.y + 1.0f, 10.5f);

    const char* labels[] { "IN", "GR", "OUT" };
    for (int i = 0; i < 3; ++i)
    {
        const float a = 0.785398185f * (float) (i - 1);
        // The dots lie at radius 35, outside both the tip of the meter pointer and the radius of
        // 32 in which MeterSelector takes the mouse.
        const auto dot = qmfx::ui::polar (480.0f, 338.0f, 35.0f, a);
        g.setColour (text);
        g.fillEllipse (dot.x - 1.5f, dot.y - 1.5f, 3.0f, 3.0f);
        const auto at = qmfx::ui::polar (480.0f, 338.0f, 45.0f, a);
        legend (g, labels[i], at.x, at.y, 11.0f, 0.06f);
    }
    legend (g, "COMPRESS", 120.0f, 296.0f, 11.0f, 0.1f);
    legend (g, "LIMIT", 120.0f, 384.0f, 11.0f, 0.1f);
    // From top to bottom this lever reads 50, OFF, 60, which is not the numeric order of the hum
    // setting. The positions given to its LeverSwitch have to follow the lettering.
    legend (g, "50", 681.0f, 309.0f, 11.0f);
    legend (g, "OFF", 686.0f, 338.0f, 11.0f, 0.08f);
    legend (g, "60", 681.0f, 367.0f, 11.0f);
    legend (g, "ON", 800.0f, 296.0f, 11.0f, 0.08f);
}

void drawPanelTitles (juce::Graphics& g)
{
    legend (g, "PEAK REDUCTION", 210.0f, 285.0f, 15.0f, 0.14f);
    legend (g, "GAIN", 750.0f, 285.0f, 15.0f, 0.14f);
    legend (g, "WERRIN", 480.0f, 254.0f, 34.0f, 0.48f);
    legend (g, "OPTICAL COMPRESSOR", 480.0f, 280.0f, 11.5f, 0.32f, text.withAlpha ((juce::uint8) 0xeb));
    legend (g, "HF EMPHASIS", 300.0f, 384.0f, 12.0f, 0.12f);
    legend (g, "METER", 480.0f, 384.0f, 12.0f, 0.12f);
    legend (g, "HUM", 660.0f, 384.0f, 12.0f, 0.12f);
    legend (g, "POWER", 800.0f, 384.0f, 12.0f, 0.12f);
}

void drawMeterBezel (juce::Graphics& g, juce::Rectangle<float> area)
{
    juce::Path body;
    body.addRoundedRectangle (area, 10.0f);
    qmfx::ui::drawPathShadow (g, body, 3.0f, 5.0f, 9.0f, 0.85f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2c2d30), 0.0f, area.getY(), juce::Colour (0xff060607), 0.0f, area.getBottom(), false));
    g.fillPath (body);
    g.setGradientFill (juce::ColourGradient (white (0x47), area.getX(), area.getY(), black (0x99), area.getRight(), area.getBottom(), false));
    g.strokePath (body, juce::PathStrokeType (1.2f));
    juce::Path recess;
    recess.addRoundedRectangle (area.getX() + 9.0f, area.getY() + 9.0f, area.getWidth() - 18.0f, area.getHeight() - 18.0f, 6.0f);
    // Dark at the upper left and lighter at the lower right, the reverse of the bezel's outline,
    // so the inner area looks sunk.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff050505), area.getX() + 12.0f, area.getY() + 12.0f, juce::Colour (0xff3a3c40),
                                             area.getRight() - 12.0f, area.getBottom() - 12.0f, false));
    g.fillPath (recess);
    // Screw centres are 6 units in from the edges. With a radius of 2.8 they take up 3.2 to 8.8,
    // just inside the rim of 9 around the recess.
    const float l = area.getX() + 6.0f, r = area.getRight() - 6.0f, t = area.getY() + 6.0f, b = area.getBottom() - 6.0f;
    qmfx::ui::drawScrew (g, l, t, 2.8f, 0.3f, true);
    qmfx::ui::drawScrew (g, r, t, 2.8f, 1.2f, true);
    qmfx::ui::drawScrew (g, l, b, 2.8f, 0.9f, true);
    qmfx::ui::drawScrew (g, r, b, 2.8f, 0.5f, true);
}

// Layers the body from the outside in: skirt, ridged ring, cap image, fine grooves and edge light.
// The pointer is left out because Knob draws it over this. The scale s is needed just for the cap,
// which is made in device pixels.
void drawKnobBody (juce::Graphics& g, float cx, float cy, float d, float s)
{
    // For a diameter of 150, r is 75, the ring ends at 60 and the cap at 51.75. Knob::paint places
    // its marks by the same proportions.
    const float r = d / 2.0f, c = 0.69f * r;
    const bool big = d > 100.0f;

    const auto skirt = qmfx::ui::circle (cx, cy, r);
    qmfx::ui::drawPathShadow (g, skirt, 0.04f * d, 0.045f * d, 0.08f * d, 0.75f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3b3d41), cx - 0.7f * r, cy - 0.7f * r, juce::Colour (0xff0d0e0f), cx + 0.7f * r, cy + 0.7f * r, false));
    g.fillPath (skirt);
    g.setGradientFill (juce::ColourGradient (white (89), cx - 0.7f * r, cy - 0.7f * r, white (0), cx + 0.2f * r, cy + 0.2f * r, false));
    g.strokePath (qmfx::ui::circle (cx, cy, r - 0.6f), juce::PathStrokeType (big ? 1.2f : 0.9f));
    g.setColour (black (0x99));
    g.strokePath (skirt, juce::PathStrokeType (0.7f));

    const float ringR = 0.8f * r;
    const auto ring = qmfx::ui::circle (cx, cy, ringR);
    qmfx::ui::drawPathShadow (g, ring, 0.05f * r, 0.07f * r, 0.08f * r, 0.8f);
    g.setColour (juce::Colour (0xff26282b));
    g.fillPath (ring);
    const int ridges = big ? 120 : 60;
    const float p = 2.0f * pi / (float) ridges;
    for (int i = 0; i < ridges; ++i)
    {
        // Each ridge is 4 percent wider than its share of the circle, so neighbours overlap and no
        // thin gaps show between them. The ridge count is even, which lets the darkening of odd
        // ridges alternate all the way round.
        const float a0 = (float) i * p, a1 = a0 + 1.04f * p;
        float q = towardsLight ((a0 + a1) / 2.0f) * 0.62f + 0.18f;
        if ((i & 1) != 0)
            q *= 0.55f;
        g.setColour (juce::Colour (0xff26282b).interpolatedWith (juce::Colour (0xffe9ebed), q));
        g.fillPath (facet (cx, cy, a0, a1, c, ringR));
    }
    g.setColour (black (140));
    g.strokePath (ring, juce::PathStrokeType (0.6f));

    // Spun-metal cap, one value per device pixel.
    const int n = (int) std::ceil (2.0f * c * s) + 2;
    // Two extra pixels leave a margin for the soft edge: with c = 51.75 at scale 1, n is 104 + 2 =
    // 106. The image starts cleared, so pixels skipped below stay transparent.
    juce::Image cap (juce::Image::ARGB, n, n, true);
    {
        float mean = 0.0f;
        // Averages the clamped shade over the full turn in half-degree steps. The centre of the
        // cap is filled with this mean, because the angular streaks would otherwise meet there in
        // a harsh point.
        for (int k = 0; k < 720; ++k)
            mean += juce::jlimit (0.0f, 1.0f, metalShade (2.0f * pi * (float) k / 720.0f));
        mean /= 720.0f;
        const juce::Image::BitmapData pixels (cap, juce::Image::BitmapData::writeOnly);
        const auto dark = juce::Colour (0xff6e7277), bright = juce::Colour (0xfff4f5f6);
        for (int row = 0; row < n; ++row)
            for (int col = 0; col < n; ++col)
            {
                // Adding 0.5 takes the middle of the pixel, and dividing by s turns its offset
                // from the image centre into panel units.
                const float px = ((float) col + 0.5f - (float) n / 2.0f) / s, py = ((float) row + 0.5f - (float) n / 2.0f) / s;
                const float rho = std::sqrt (px * px + py * py);
                // Fades the rim over one device pixel: a pixel centre exactly at radius c gets
                // 0.5.
                const float coverage = juce::jlimit (0.0f, 1.0f, (c - rho) * s + 0.5f);
                if (coverage <= 0.0f)
                    continue;
                // With these arguments the angle is 0 upwards and grows clockwise, as the light
                // terms in metalShade expect.
                const float shade = juce::jlimit (0.0f, 1.0f, metalShade (std::atan2 (px, -py)));
                const float h = juce::jlimit (0.0f, 1.0f, (rho / c - 0.25f) / 0.3f);
                // h is 0 up to a quarter of the cap's radius and 1 from 0.55 on, smoothed in
                // between. At 0.4 of the radius h is 0.5, so the pixel is halfway between the mean
                // and its own shade.
                const float brightness = juce::jlimit (0.0f, 1.0f, mean + h * h * (3.0f - 2.0f * h) * (shade - mean));
                pixels.setPixelColour (col, row, dark.interpolatedWith (bright, brightness).withMultipliedAlpha (coverage));
            }
    }
    drawImageAtScale (g, cap, cx - (float) n / (2.0f * s), cy - (float) n / (2.0f * s), s);

    if (c - 0.5f > 1.5f)
    {
        // The seed comes from the knob's centre, so a knob gets the same grooves on each repaint;
        // the one at (210, 170) starts with 9400.
        std::uint64_t k = (std::uint64_t) (31.0f * cx + 17.0f * cy);
        for (float gr = 1.5f; gr < c - 0.5f; gr += big ? 1.1f : 0.9f)
        {
            // Takes one bit from the state one step ahead, without storing that state, to choose a
            // light or a dark groove.
            const bool light = (((k * 25214903917ull + 11ull) & mask48) >> 46 & 1u) != 0;
            // Equals two steps of the generator in the line above, modulo 2^48, so the step used
            // for the light or dark choice is not used again. The unsigned subtraction may wrap,
            // which does no harm since the mask keeps the low 48 bits.
            k = (277363943098ull - k * 75725837170071ull) & mask48;
            // The top 32 of the 48 bits become a fraction. Conversion to float can round the
            // largest values up to 1, so the result is held just below it. Groove alpha thus stays
            // between 0.025 and 0.06.
            const float u = juce::jmin ((float) ((k >> 16) & 0xffffffffull) / 4294967296.0f, 0.9999999f);
            g.setColour ((light ? juce::Colours::white : juce::Colours::black).withAlpha (0.025f + 0.035f * u));
            g.strokePath (qmfx::ui::circle (cx, cy, gr), juce::PathStrokeType (0.45f));
        }
    }

    g.setGradientFill (juce::ColourGradient (white (26), cx - c, cy - c, black (41), cx + c, cy + c, false));
    g.fillPath (qmfx::ui::circle (cx, cy, c));
    g.setGradientFill (juce::ColourGradient (white (191), cx - 0.7f * c, cy - 0.7f * c, black (140), cx + 0.7f * c, cy + 0.7f * c, false));
    g.strokePath (qmfx::ui::circle (cx, cy, c - 0.5f), juce::PathStrokeType (big ? 1.3f : 0.9f));
}

void drawLeverBezel (juce::Graphics& g, float cx, float cy) { qmfx::ui::drawLeverNut (g, cx, cy); }

void Faceplate::paint (juce::Graphics& g)
{
    const float s = qmfx::ui::devicePixelScale (g);
    // The textures are sized in device pixels, so a new scale, for instance after a move to
    // another display, makes them stale. The tolerance avoids rebuilding them for tiny
    // differences.
    if (std::abs (s - imageScale) > 0.01f)
    {
        imageScale = s;
        panelTexture = qmfx::ui::makeBrushedTexture ((int) std::ceil (width * s), (int) std::ceil (height * s), 140.0f * s, 12648430);
        railGrain = qmfx::ui::makeGrainImage ((int) std::ceil (44.0f * s), (int) std::ceil (height * s), 0.5f, 24301);
    }
    // The background fills the whole panel and so has to come first. The scales and lettering
    // follow, and the bezels and knob bodies go on top with their shadows.
    drawBackground (g, s);
    drawRails (g, s);
    qmfx::ui::drawMarkBadge (g, 480.0f, 25.0f, 34.0f, 21.0f, juce::Colour (0xffc9ccd0), s);
    qmfx::ui::drawScrew (g, 66.0f, 19.0f, 5.0f, 0.35f);
    qmfx::ui::drawScrew (g, 894.0f, 19.0f, 5.0f, 1.1f);
    qmfx::ui::drawScrew (g, 66.0f, 381.0f, 5.0f, 0.8f);
    qmfx::ui::drawScrew (g, 894.0f, 381.0f, 5.0f, 0.15f);
    drawKnobScale (g, 210.0f, true);
    drawKnobScale (g, 750.0f, false);
    drawPanelLegends (g);
    drawPanelTitles (g);
    drawMeterBezel (g, { 350.0f, 50.0f, 260.0f, 180.0f });
    // Centres and diameters must match those given to the Knob objects, and the large knobs'
    // centres those in drawKnobScale.
    drawKnobBody (g, 210.0f, 170.0f, 150.0f, s);
    drawKnobBody (g, 750.0f, 170.0f, 150.0f, s);
    drawKnobBody (g, 300.0f, 338.0f, 56.0f, s);
    drawLeverBezel (g, 120.0f, 338.0f);
    drawLeverBezel (g, 660.0f, 338.0f);
    drawLeverBezel (g, 800.0f, 338.0f);
}
} // namespace werrin::ui
