/*
 * Paints the fixed front panel in its own 1160 x 600 coordinates and scales it to the component's
 * bounds. paint sets up the scaling and hands render to the artwork cache, so positions in render
 * are plain design pixels. render works from back to front, with the plate first, then trim and
 * bezel, then scales, text and nameplate, and later layers rely on covering earlier ones. The free
 * functions above it draw the repeated details, and all take angles in radians clockwise from up
 * where they use polar positions.
 */
#include "effects/ostrel/ui/Faceplate.h"

#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"
#include "framework/ui/MakerMark.h"

#include <cmath>

namespace ostrel::ui
{
namespace
{
const juce::Colour plateLight { 0xff3a3b3d }, plateDark { 0xff2a2b2d }, textShadow { 0xff111214 },
    nameplate { 0xff1a1a1c }, trimRed { 0xffb3321f }, legend { 0xffd9d9d6 }, caption { 0xffaeaeab }, mark { 0xffa9aaad };
const juce::Colour white = juce::Colours::white, black = juce::Colours::black;

// Angle 0 points up and grows clockwise; the cosine is subtracted because y runs downwards.
juce::Point<float> polar (float cx, float cy, float r, float a)
{
    return { cx + r * std::sin (a), cy - r * std::cos (a) };
}
} // namespace

void drawScrew (juce::Graphics& g, float x, float y, float radius, float slotAngle, bool dark)
{
    qmfx::ui::drawScrew (g, x, y, radius, slotAngle, dark);
}

void drawShadowedText (juce::Graphics& g, const juce::String& text, float cx, float cy, float height, juce::Colour colour,
                       float kerning)
{
    // The shadow must be drawn before the text, or it would darken the letters.
    qmfx::ui::drawCentredText (g, text, cx + 0.6f, cy + 0.9f, height, textShadow.withAlpha (217.0f / 255.0f), kerning);
    qmfx::ui::drawCentredText (g, text, cx, cy, height, colour, kerning);
}

void drawTick (juce::Graphics& g, float cx, float cy, float innerRadius, float outerRadius, float angle, float thickness,
               juce::Colour colour)
{
    const auto a = polar (cx, cy, innerRadius, angle), b = polar (cx, cy, outerRadius, angle);
    const juce::Point<float> shift (0.5f, 0.8f);
    g.setColour (textShadow.withAlpha (204.0f / 255.0f));
    // The shadow is 0.4 px thicker than the tick as well as shifted, so it shows as a soft edge.
    g.drawLine ({ a + shift, b + shift }, thickness + 0.4f);
    g.setColour (colour);
    g.drawLine ({ a, b }, thickness);
}

void drawKnobScale (juce::Graphics& g, float cx, float cy, float diameter)
{
    const float r = 0.5f * diameter;
    for (int v = 0; v <= 100; v += 5)
    {
        // Spreads 0 to 100 over 300 degrees starting at -150: 0 lies at the lower left, 50
        // straight up and 100 at the lower right. The number loop below repeats this formula, so
        // both must change together.
        const float a = (float) v / 100.0f * 5.2359877f - 2.6179938f;
        if (v % 10 == 0)
            drawTick (g, cx, cy, r + 4.0f, r + 10.0f, a, 1.4f, legend);
        else
            drawTick (g, cx, cy, r + 4.0f, r + 7.0f, a, 1.0f, caption);
    }
    for (int v = 0; v <= 100; v += 20)
    {
        const auto p = polar (cx, cy, r + 21.0f, (float) v / 100.0f * 5.2359877f - 2.6179938f);
        drawShadowedText (g, juce::String (v), p.x, p.y, 12.0f, caption, 0.02f);
    }
}

Faceplate::Faceplate (int mode) : channelMode (mode)
{
    setInterceptsMouseClicks (false, false);
}

Faceplate::~Faceplate() = default;

void Faceplate::paint (juce::Graphics& g)
{
    // With nothing to repaint, this returns before the cache is asked to draw.
    if (g.getClipBounds().isEmpty())
        return;
    // The artwork is drawn in the faceplate's own 1160 x 600 coordinates, stretched to its bounds.
    const float sx = (float) getWidth() / width, sy = (float) getHeight() / height;
    juce::Graphics::ScopedSaveState save (g);
    // Width and height scale separately, so bounds of another shape stretch the artwork instead of
    // leaving a border.
    g.addTransform (juce::AffineTransform::scale (sx, sy));
    artwork.draw (g, width, height, [this] (juce::Graphics& ag, float s) { render (ag, s); });
}

void Faceplate::render (juce::Graphics& g, float s) const
{
    // The two 44 px cheeks flank a 1072 px plate: 44 + 1072 + 44 = 1160.
    for (const float x : { 0.0f, 1116.0f })
    {
        g.setGradientFill (juce::ColourGradient (plateLight.darker (0.3f), x, 0.0f, plateDark.darker (0.4f), x, 600.0f, false));
        g.fillRect (x, 0.0f, 44.0f, 600.0f);
        for (const float y0 : { 40.0f, 560.0f })
        {
            g.setColour (juce::Colour (0xff09090a));
            g.fillRoundedRectangle (x + 15.0f, y0 - 12.0f, 14.0f, 24.0f, 7.0f);
            g.setColour (white.withAlpha (0.13f));
            g.drawRoundedRectangle (x + 15.0f, y0 - 12.0f + 0.8f, 14.0f, 24.0f, 7.0f, 0.8f);
        }
    }

    g.setGradientFill (juce::ColourGradient (plateLight, 0.0f, 0.0f, plateDark, 0.0f, 600.0f, false));
    g.fillRect (44.0f, 0.0f, 1072.0f, 600.0f);
    // A diagonal band of light: clear up to 0.36 of the way, brightest at 0.5 and clear again from
    // 0.64.
    juce::ColourGradient sheen (white.withAlpha (0.0f), 184.0f, 0.0f, white.withAlpha (0.0f), 864.0f, 600.0f, false);
    sheen.addColour (0.36, white.withAlpha (0.0f));
    sheen.addColour (0.5, white.withAlpha (0.055f));
    sheen.addColour (0.64, white.withAlpha (0.0f));
    g.setGradientFill (sheen);
    g.fillRect (44.0f, 0.0f, 1072.0f, 600.0f);

    g.setColour (white.withAlpha (0.22f));
    g.drawLine (44.0f, 0.8f, 1116.0f, 0.8f, 1.4f);
    g.setColour (black.withAlpha (0.45f));
    g.drawLine (44.0f, 599.2f, 1116.0f, 599.2f, 1.6f);
    g.setColour (black.withAlpha (0.4f));
    g.drawLine (44.5f, 0.0f, 44.5f, 600.0f, 1.0f);
    g.drawLine (1115.5f, 0.0f, 1115.5f, 600.0f, 1.0f);

    // The dark strip runs to y = 341.1 and the red one drawn over it ends at 339.5, so 1.6 px
    // remains below as its shadow.
    g.setColour (black.withAlpha (0.45f));
    g.fillRect (44.0f, 336.9f, 1072.0f, 4.2f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe0563a), 0.0f, 336.5f, trimRed.darker (0.3f), 0.0f, 339.5f, false));
    g.fillRect (44.0f, 336.5f, 1072.0f, 3.0f);
    g.setColour (white.withAlpha (0.18f));
    g.drawLine (44.0f, 336.8f, 1116.0f, 336.8f, 0.6f);

    // The slot angle comes from x, so the left pair and the right pair differ: x = 62 gives 1.22
    // radians.
    for (const auto p : { juce::Point<float> (62, 16), { 1098, 16 }, { 62, 584 }, { 1098, 584 } })
        drawScrew (g, p.x, p.y, 6.0f, 0.01f * p.x + 0.6f, false);

    qmfx::ui::drawMarkBadge (g, 580.0f, 21.0f, 34.0f, 21.0f, mark, s);

    // The bezel leaves a 12 px frame on all four sides of the black window filled at the end of
    // this block.
    juce::Path bezel;
    bezel.addRoundedRectangle (64.0f, 40.0f, 1032.0f, 282.0f, 16.0f);
    qmfx::ui::drawPathShadow (g, bezel, 2.0f, 4.0f, 7.0f, 0.6f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1a1a1b), 0.0f, 40.0f, juce::Colour (0xff0c0c0d), 0.0f, 322.0f, false));
    g.fillPath (bezel);
    g.setColour (white.withAlpha (0.12f));
    g.drawRoundedRectangle (64.6f, 40.6f, 1030.8f, 280.8f, 16.0f, 1.0f);
    g.setColour (black);
    g.fillRoundedRectangle (76.0f, 52.0f, 1008.0f, 258.0f, 14.0f);

    drawKnobScale (g, 340.0f, 476.0f, 96.0f);
    drawKnobScale (g, 660.0f, 476.0f, 96.0f);

    // isLegend selects the brighter legend colour; otherwise the text takes the caption colour.
    struct Legend
    {
        const char* text;
        float x, y, height;
        bool isLegend;
        float kerning;
    };
    const Legend knobLegends[] = { { "THRESHOLD", 340, 556, 15, true, 0.12f },
                                   { "SENSITIVITY", 340, 573, 12, false, 0.08f },
                                   { "REDUCTION", 660, 556, 15, true, 0.12f },
                                   { "DEPTH", 660, 573, 12, false, 0.08f } };
    for (const auto& l : knobLegends)
        drawShadowedText (g, l.text, l.x, l.y, l.height, l.isLegend ? legend : caption, l.kerning);

    // Labels five points of an arc about (500, 600), from -60 at i = 0 to -12 at i = 12. The arc
    // is divided into 14 steps, so the last label sits at 0.31 radians, short of the 0.44 end.
    for (int i = 0; i <= 12; i += 3)
    {
        const auto p = polar (500.0f, 600.0f, 231.0f, 0.88f * (float) i / 14.0f - 0.44f);
        drawShadowedText (g, juce::String (4 * i - 60), p.x, p.y, 12.0f, caption, 0.0f);
    }

    const Legend legends[] = { { "CRACKLE", 500, 420, 14, true, 0.14f },     { "REMOVED  dBFS", 500, 436, 12, false, 0.08f },
                               { "DIFFERENCE", 802, 442, 12, false, 0.06f }, { "MONITOR", 802, 556, 14, true, 0.12f },
                               { "ON", 892, 441, 12, false, 0.06f },         { "OFF", 892, 511, 12, false, 0.06f },
                               { "POWER", 892, 556, 14, true, 0.12f },       { "OUTPUT", 1022, 568, 14, true, 0.12f },
                               { "PEAK", 1022, 583, 12, false, 0.08f } };
    for (const auto& l : legends)
        drawShadowedText (g, l.text, l.x, l.y, l.height, l.isLegend ? legend : caption, l.kerning);
    if (channelMode == 2)
    {
        drawShadowedText (g, "L", 994.0f, 368.0f, 12.0f, caption, 0.06f);
        drawShadowedText (g, "R", 1050.0f, 368.0f, 12.0f, caption, 0.06f);
    }

    // With two channels the numbers sit at 1022, midway between the L and R captions; otherwise
    // they move left to 996.
    const float scaleX = channelMode == 2 ? 1022.0f : 996.0f;
    // Spreads 48 dB over 136 px: 0 lands at y = 384, -24 at 452 and -48 at 520.
    for (const int v : { 0, -6, -12, -24, -36, -48 })
        drawShadowedText (g, juce::String (v), scaleX, 520.0f - ((float) (v + 48) / 48.0f) * 136.0f, 12.0f, caption, 0.0f);

    // The nameplate spans x = 88 to 238, so its text and red rule are centred on 163, and its
    // screws sit 7 px in from each edge. Moving the plate means moving all of these.
    juce::Path plate;
    plate.addRoundedRectangle (88.0f, 436.0f, 150.0f, 72.0f, 4.0f);
    qmfx::ui::drawPathShadow (g, plate, 1.5f, 2.5f, 3.5f, 0.55f);
    g.setGradientFill (juce::ColourGradient (nameplate.brighter (0.3f), 0.0f, 436.0f, nameplate.darker (0.4f), 0.0f, 508.0f, false));
    g.fillPath (plate);
    g.setColour (white.withAlpha (36.0f / 255.0f));
    g.drawRoundedRectangle (88.6f, 436.6f, 148.8f, 70.8f, 4.0f, 0.8f);
    for (const auto p : { juce::Point<float> (95, 443), { 95, 501 }, { 231, 443 }, { 231, 501 } })
        drawScrew (g, p.x, p.y, 2.6f, 0.4f, true);
    qmfx::ui::drawCentredText (g, "OSTREL", 163.0f, 463.0f, 26.0f, legend, 0.18f);
    g.setColour (trimRed);
    g.fillRect (119.0f, 479.0f, 88.0f, 1.6f);
    qmfx::ui::drawCentredText (g, "CRACKLE REMOVER", 163.0f, 492.0f, 12.0f, caption, 0.14f);
}
} // namespace ostrel::ui
