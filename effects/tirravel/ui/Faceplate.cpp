/*
 * Paints the panel back to front in fixed 700 x 430 coordinates, so each layer covers what was
 * drawn before it: cached texture, vignette, frame, screws, badge, sections, name plate, then the
 * last recess and legends. Only the texture and the badge are given the physical pixel scale. The
 * `sections` table holds what differs between the three sections as numbers, and drawSection
 * branches on the index for the rest. Scales and fader ticks share one vertical range, y 120 to
 * 310, so a change to either must be made in both.
 */
#include "effects/tirravel/ui/Faceplate.h"

#include "effects/tirravel/ui/FaceplateTexture.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"
#include "framework/ui/MakerMark.h"

#include <cmath>

namespace tirravel::ui
{
namespace
{
const juce::Colour white = juce::Colours::white;
const juce::Colour black = juce::Colours::black;
const juce::Colour ink (0xff141414);

// One section's layout: the metal's edges, the title's centre, the right end of the scale's ticks,
// the six labelled values, the dB that fill the scale's 190 units, and the fader slot's centre.
struct Section
{
    const char* title;
    float left, right, cx, scaleX;
    float values[6];
    float span;
    float capX;
};

// The row order is the index drawSection branches on. GATE spans 80 though its last label is 72:
// that tick lands at 120 + 72 / 80 * 190 = 291, which leaves y 310 free for "OFF". The other two
// end on their last label, 36 / 36 * 190 + 120 = 310.
const Section sections[3] {
    { "GATE", 70.0f, 230.0f, 150.0f, 116.0f, { 12, 24, 36, 48, 60, 72 }, 80.0f, 176.0f },
    { "COMP", 255.0f, 445.0f, 350.0f, 291.0f, { 6, 12, 18, 24, 30, 36 }, 36.0f, 412.0f },
    { "GAIN", 470.0f, 630.0f, 550.0f, 506.0f, { 6, 12, 18, 24, 30, 36 }, 36.0f, 572.0f },
};

void text (juce::Graphics& g, const juce::String& s, float x, float y, float height, juce::Colour colour, float kerning)
{
    qmfx::ui::drawCentredText (g, s, x, y, height, colour, kerning);
}

// Leaves the context's fill set to `colour`, replacing any gradient, so callers set their own fill
// again after it.
void line (juce::Graphics& g, juce::Colour colour, float x1, float y1, float x2, float y2, float thickness)
{
    g.setColour (colour);
    g.drawLine (x1, y1, x2, y2, thickness);
}
} // namespace

// Every mode except 1 gives the two-channel panel.
Faceplate::Faceplate (int channelMode) : channelCount (channelMode == 1 ? 1 : 2)
{
    setInterceptsMouseClicks (false, false);
    // Opaque promises that paint covers the whole bounds, since JUCE then skips what lies behind.
    // The texture fills exactly panelWidth by panelHeight, so the component must not be made
    // larger.
    setOpaque (true);
    setBufferedToImage (true);
}

void Faceplate::paint (juce::Graphics& g)
{
    // The floor keeps the texture at 175 x 108 pixels or more and keeps makeTexture's divisions by
    // the scale away from zero.
    const float scale = std::max (qmfx::ui::devicePixelScale (g), 0.25f);
    // Compared with the scale of the last build, not of the last paint, so small drifts add up
    // until they pass the tolerance.
    if (texture.isNull() || std::abs (scale - textureScale) > 0.01f)
    {
        textureScale = scale;
        // Rounded up so that a fractional scale never leaves the image short: 1.25 gives 875 x 538
        // pixels, which drawImage fits back into 700 x 430.
        texture = makeTexture ((int) std::ceil ((float) panelWidth * scale), (int) std::ceil ((float) panelHeight * scale), scale);
    }
    if (! g.getClipBounds().isEmpty())
        g.drawImage (texture, juce::Rectangle<float> (0.0f, 0.0f, (float) panelWidth, (float) panelHeight));

    // Radial, with a radius of 350 around (350, 129). The stop at 0.7 keeps it clear out to 245
    // units; from there it darkens, and the bottom corners get the full alpha of 76.
    juce::ColourGradient vignette (black.withAlpha ((juce::uint8) 0), 350.0f, 129.0f, black.withAlpha ((juce::uint8) 76), 0.0f, 129.0f, true);
    vignette.addColour (0.7, black.withAlpha ((juce::uint8) 0));
    g.setGradientFill (vignette);
    g.fillRect (0, 0, panelWidth, panelHeight);

    drawFrame (g);
    const juce::Point<float> corners[] { { 15, 15 }, { 685, 15 }, { 15, 415 }, { 685, 415 } };
    // The last argument runs from 0.42 to 1.53, so no two corner screws are drawn alike.
    for (int i = 0; i < 4; ++i)
        qmfx::ui::drawScrew (g, corners[i].x, corners[i].y, 4.4f, 0.42f + 0.37f * (float) i);
    qmfx::ui::drawMarkBadge (g, 350.0f, 30.0f, 34.0f, 21.0f, juce::Colour (0xffb9bcbe), scale);

    for (int i = 0; i < 3; ++i)
        drawSection (g, i);
    drawTitlePlate (g);

    // Sits in the gap between the COMP metal, which ends at 445, and the GAIN metal, which starts
    // at 470.
    drawRecess (g, { 448.0f, 206.0f, 18.0f, 18.0f }, 2.0f, 1.0f);
    const auto legend = juce::Colour (0xffc9cdd2).withAlpha ((juce::uint8) 217);
    text (g, "LINK", 457.0f, 233.0f, 7.5f, legend, 0.14f);
    text (g, "POWER", 644.0f, 379.0f, 7.5f, legend, 0.14f);
}

void Faceplate::drawFrame (juce::Graphics& g) const
{
    // A dark outline, then a bevel lit from the top left: the strips weaken from top (178) through
    // left and right to bottom (51). They stop at 699 and 429 to spare the outline, and the inner
    // dark line starts where they end, 1 + 1.8 = 2.8.
    g.setColour (black.withAlpha ((juce::uint8) 217));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, 700.0f, 430.0f), 1.0f);
    g.setColour (juce::Colour (0xffd9dde2).withAlpha ((juce::uint8) 178));
    g.fillRect (1.0f, 1.0f, 698.0f, 1.8f);
    g.setColour (juce::Colour (0xffd9dde2).withAlpha ((juce::uint8) 140));
    g.fillRect (1.0f, 1.0f, 1.8f, 428.0f);
    g.setColour (juce::Colour (0xffb8bdc3).withAlpha ((juce::uint8) 71));
    g.fillRect (697.2f, 1.0f, 1.8f, 428.0f);
    g.setColour (juce::Colour (0xffb8bdc3).withAlpha ((juce::uint8) 51));
    g.fillRect (1.0f, 427.2f, 698.0f, 1.8f);
    g.setColour (black.withAlpha ((juce::uint8) 115));
    g.drawRect (juce::Rectangle<float> (2.8f, 2.8f, 694.4f, 424.4f), 0.8f);
}

// `index` must be 0..2; it picks the row in `sections` without a range check.
void Faceplate::drawSection (juce::Graphics& g, int index) const
{
    const auto& s = sections[index];
    const float w = s.right - s.left;

    juce::Path panel;
    panel.addRoundedRectangle (s.left, 55.0f, w, 305.0f, 3.0f);
    // The shadow goes first, so the metal filled next covers the part under the panel.
    qmfx::ui::drawPathShadow (g, panel, 2.0f, 3.0f, 6.0f, 0.85f);
    juce::ColourGradient metal (juce::Colour (0xffc3c8ce), 0.0f, 55.0f, juce::Colour (0xff8f959c), 0.0f, 360.0f, false);
    metal.addColour (0.55, juce::Colour (0xffa9afb6));
    g.setGradientFill (metal);
    g.fillPath (panel);

    // The gradient line starts and ends 30 units outside the metal and runs corner to corner, (40,
    // 15) to (260, 400) for GATE, so the light bands cross the panel at a slant. Its stops must
    // stay in ascending order.
    juce::ColourGradient sheen (white.withAlpha ((juce::uint8) 0), s.left - 30.0f, 15.0f, black.withAlpha ((juce::uint8) 0), s.right + 30.0f,
                                400.0f, false);
    sheen.addColour (0.16, white.withAlpha ((juce::uint8) 26));
    sheen.addColour (0.26, white.withAlpha ((juce::uint8) 107));
    sheen.addColour (0.33, white.withAlpha ((juce::uint8) 20));
    sheen.addColour (0.37, white.withAlpha ((juce::uint8) 76));
    sheen.addColour (0.39, white.withAlpha ((juce::uint8) 0));
    sheen.addColour (0.62, black.withAlpha ((juce::uint8) 26));
    sheen.addColour (0.8, white.withAlpha ((juce::uint8) 26));
    g.setGradientFill (sheen);
    g.fillPath (panel);

    line (g, white.withAlpha ((juce::uint8) 217), s.left + 2.5f, 55.7f, s.right - 2.5f, 55.7f, 0.9f);
    line (g, white.withAlpha ((juce::uint8) 166), s.left + 0.7f, 57.5f, s.left + 0.7f, 357.5f, 0.7f);
    g.setColour (black.withAlpha ((juce::uint8) 140));
    g.drawRoundedRectangle (s.left, 55.0f, w, 305.0f, 3.0f, 0.9f);

    for (const auto& p : { juce::Point<float> (s.left + 8.0f, 63.0f), juce::Point<float> (s.right - 8.0f, 63.0f),
                           juce::Point<float> (s.left + 8.0f, 352.0f), juce::Point<float> (s.right - 8.0f, 352.0f) })
        qmfx::ui::drawScrew (g, p.x, p.y, 2.9f, 0.011f * p.x + 0.3f + 0.004f * p.y);

    text (g, s.title, s.cx, 72.0f, 15.0f, ink, 0.18f);
    drawRecess (g, { s.cx - 38.0f, 86.0f, 76.0f, 20.0f }, 2.2f, 1.6f);

    if (index == 0)
    {
        drawRecess (g, { 120.0f, 114.0f, 26.0f, 202.0f }, 2.0f, 1.8f);
        drawScale (g, s.scaleX, s.span, s.values);
        // Centred at y 310, where 80 dB falls on this scale.
        text (g, "OFF", 201.0f, 310.0f, 8.0f, ink, 0.04f);
    }
    else if (index == 1)
    {
        drawRecess (g, { 295.0f, 114.0f, 90.0f, 202.0f }, 2.0f, 1.8f);
        drawScale (g, s.scaleX, s.span, s.values);
    }
    else
    {
        // Both layouts are centred on x 526: one column from 515 to 537, or two from 510 to 524
        // and 528 to 542.
        if (channelCount == 1)
        {
            drawRecess (g, { 515.0f, 114.0f, 22.0f, 202.0f }, 1.6f, 1.6f);
        }
        else
        {
            drawRecess (g, { 510.0f, 114.0f, 14.0f, 202.0f }, 1.6f, 1.6f);
            drawRecess (g, { 528.0f, 114.0f, 14.0f, 202.0f }, 1.6f, 1.6f);
        }
        drawScale (g, s.scaleX, s.span, s.values);
        if (channelCount != 1)
        {
            // The letters stand at the two columns' centres, 510 + 7 and 528 + 7.
            text (g, "L", 517.0f, 320.5f, 7.5f, ink, 0.0f);
            text (g, "R", 535.0f, 320.5f, 7.5f, ink, 0.0f);
        }
    }

    // Fader slot and the ticks right of it.
    const float c = s.capX;
    juce::Path slot;
    // Reaches 9 units past the first and last tick at each end, 111 to 319.
    slot.addRoundedRectangle (c - 3.0f, 111.0f, 6.0f, 208.0f, 3.0f);
    g.setColour (juce::Colour (0xff120f0b));
    g.fillPath (slot);
    g.setGradientFill (juce::ColourGradient (black.withAlpha ((juce::uint8) 153), c - 3.0f, 0.0f, black.withAlpha ((juce::uint8) 0), c + 3.0f,
                                             0.0f, false));
    g.fillPath (slot);
    line (g, white.withAlpha ((juce::uint8) 153), c + 3.6f, 114.0f, c + 3.6f, 316.0f, 0.8f);
    for (int i = 0; i <= 10; ++i)
    {
        // Eleven ticks 19 apart end at 120 + 190 = 310, level with the ends of drawScale.
        const float y = 120.0f + 19.0f * (float) i;
        const bool major = i == 0 || i == 5 || i == 10;
        g.setColour (ink.withAlpha ((juce::uint8) (major ? 230 : 140)));
        g.fillRect (c + 7.0f, y - 0.45f, major ? 6.0f : 3.5f, 0.9f);
    }

    // Readout labels and their recesses.
    if (index == 0)
    {
        text (g, "ENERGY", 116.0f, 335.0f, 9.0f, ink, 0.1f);
        drawRecess (g, { 154.0f, 326.0f, 56.0f, 18.0f }, 2.0f, 1.4f);
    }
    else if (index == 1)
    {
        text (g, "PEAK GR", 310.0f, 335.0f, 9.0f, ink, 0.1f);
        drawRecess (g, { 360.0f, 326.0f, 56.0f, 18.0f }, 2.0f, 1.4f);
    }
    else if (channelCount == 1)
    {
        text (g, "OUTPUT", 514.0f, 335.0f, 9.0f, ink, 0.1f);
        drawRecess (g, { 554.0f, 326.0f, 56.0f, 18.0f }, 2.0f, 1.4f);
    }
    else
    {
        // Two 44-wide readouts need more room than the single 56-wide one, so the label is shorter
        // and moves left.
        text (g, "OUT", 492.0f, 335.0f, 9.0f, ink, 0.1f);
        drawRecess (g, { 531.0f, 326.0f, 44.0f, 18.0f }, 2.0f, 1.4f);
        drawRecess (g, { 579.0f, 326.0f, 44.0f, 18.0f }, 2.0f, 1.4f);
    }
}

void Faceplate::drawTitlePlate (juce::Graphics& g) const
{
    juce::Path plate;
    plate.addRoundedRectangle (250.0f, 379.0f, 200.0f, 37.0f, 2.5f);
    qmfx::ui::drawPathShadow (g, plate, 1.5f, 2.5f, 4.0f, 0.8f);
    juce::ColourGradient fill (juce::Colour (0xffd3d6d9), 0.0f, 379.0f, juce::Colour (0xff9da1a6), 0.0f, 416.0f, false);
    // Brighter than both ends, this band lies at 379 + 0.35 * 37, about y 392, right behind the
    // name.
    fill.addColour (0.35, juce::Colour (0xffe6e8ea));
    g.setGradientFill (fill);
    g.fillPath (plate);
    line (g, white.withAlpha ((juce::uint8) 178), 252.0f, 379.6f, 448.0f, 379.6f, 0.8f);
    g.setColour (black.withAlpha ((juce::uint8) 153));
    g.strokePath (plate, juce::PathStrokeType (0.8f));
    for (const float x : { 259.0f, 441.0f })
        qmfx::ui::drawScrew (g, x, 397.5f, 2.6f, 0.01f * x + 0.6f);
    drawEngravedText (g, "TIRRAVEL", 392.0f, 19.0f, 0.32f);
    drawEngravedText (g, "VOCAL COMPRESSOR", 410.0f, 8.5f, 0.42f);
}

// `x` is the right end of the ticks. `span` must not be zero.
void drawScale (juce::Graphics& g, float x, float span, const float (&values)[6])
{
    // With a span of 36, 6 dB lands at 120 + 6 / 36 * 190, about 151.7.
    const auto y = [span] (float v) { return 120.0f + v / span * 190.0f; };
    g.setColour (ink);
    // Zero is drawn apart because `values` starts at the first step below it.
    g.fillRect (x - 7.0f, 119.5f, 7.0f, 1.0f);
    qmfx::ui::drawCentredText (g, "0", x - 15.0f, 120.0f, 10.0f, ink, 0.0f);
    float previous = 0.0f;
    for (const float v : values)
    {
        g.setColour (ink);
        // Halfway from the value before, so `values` must be in ascending order; the first GATE
        // tick is at 6 dB.
        g.fillRect (x - 3.5f, y ((previous + v) / 2.0f) - 0.35f, 3.5f, 0.7f);
        g.fillRect (x - 7.0f, y (v) - 0.5f, 7.0f, 1.0f);
        // The cast drops fractions, so labels are right for whole numbers only.
        qmfx::ui::drawCentredText (g, juce::String ((int) v), x - 15.0f, y (v), 10.0f, ink, 0.0f);
        previous = v;
    }
    qmfx::ui::drawCentredText (g, "dB", x - 15.0f, 323.0f, 8.0f, ink.withAlpha ((juce::uint8) 191), 0.04f);
}

// Grows outward by `a` on each side and leaves `area` itself free: 18 x 18 with an inset of 1 is
// drawn as 20 x 20. The corner radius grows by the same amount to stay parallel.
void drawRecess (juce::Graphics& g, juce::Rectangle<float> area, float corner, float a)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    juce::Path shape;
    shape.addRoundedRectangle (x - a, y - a, std::max (0.0f, w + 2.0f * a), std::max (0.0f, h + 2.0f * a), corner + a);
    g.setColour (juce::Colour (0xff17140f));
    g.fillPath (shape);
    g.setGradientFill (juce::ColourGradient (black.withAlpha ((juce::uint8) 140), x, y - a, black.withAlpha ((juce::uint8) 0), x, y + 5.0f, false));
    g.fillPath (shape);
    // Light along the bottom and right and dark along the top make the shape look sunken.
    line (g, white.withAlpha ((juce::uint8) 140), x - a + 1.0f, y + h + a + 0.5f, x + w + a - 1.0f, y + h + a + 0.5f, 0.8f);
    line (g, white.withAlpha ((juce::uint8) 140), x + w + a + 0.5f, y - a + 1.0f, x + w + a + 0.5f, y + h + a - 1.0f, 0.8f);
    line (g, black.withAlpha ((juce::uint8) 89), x - a, y - a - 0.4f, x + w + a, y - a - 0.4f, 0.8f);
}

void drawEngravedText (juce::Graphics& g, const juce::String& s, float centreY, float height, float kerning)
{
    // The light copy must come first so the ink covers it. Both are placed around x 350, so this
    // suits text on the panel's centre line only.
    qmfx::ui::drawCentredText (g, s, 350.5f, centreY + 0.6f, height, white.withAlpha ((juce::uint8) 140), kerning);
    qmfx::ui::drawCentredText (g, s, 350.0f, centreY, height, juce::Colour (0xff15161a), kerning);
}
} // namespace tirravel::ui
