/*
 * Draws the static background of the panel in fixed coordinates, 960 wide and 400 high: metal
 * ears, painted panel, rails, meter housing, printed scales and name plate. paint() runs the draw
 * functions from back to front, each laying opaque or translucent shapes over what is already
 * there, so their order is part of the picture. The positions are literals repeated between
 * functions, so moving a control means moving its scale, legend and inset together. The result is
 * cached as an image, and nothing here depends on parameter values.
 */
#include "effects/merrowk/ui/Faceplate.h"

#include "effects/merrowk/ui/PanelStyle.h"
#include "effects/merrowk/ui/RecessedBadge.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"
#include "framework/ui/SheenPanel.h"
#include "framework/ui/MakerMark.h"

#include <cmath>

namespace merrowk::ui
{
namespace
{
void text (juce::Graphics& g, const juce::String& s, float x, float y, float height, float kerning, juce::Colour colour = colours::ink)
{
    qmfx::ui::drawCentredText (g, s, x, y, height, colour, kerning);
}

// The level control's value-to-proportion mapping (-60 at 0, -36 at 0.25, 0 at 1).
float levelProportion (float v)
{
    // Below the range the mapping holds at its ends. The two straight pieces meet at -36: 24 / 96
    // and 12 / 48 are both 0.25. Further examples: -48 gives 0.125, -24 gives 0.5.
    if (v < -60.0f)
        return 0.0f;
    v = juce::jmin (v, 0.0f);
    return v < -36.0f ? (v + 60.0f) / 96.0f : (v + 48.0f) / 48.0f;
}

const auto tick = radialTick;
} // namespace

Faceplate::Faceplate()
{
    // Opaque promises that paint() covers every pixel: the ears fill x 0..44 and 916..960 and the
    // panel the 872 between them, all 400 high. A gap would show stale pixels.
    setOpaque (true);
    // The plate takes no mouse events, for itself or its children, so they reach whatever lies
    // behind it.
    setInterceptsMouseClicks (false, false);
    // The gradients, shadows and text are rendered once into an image and reused until the
    // component is repainted or resized.
    setBufferedToImage (true);
}

void Faceplate::paint (juce::Graphics& g)
{
    // Ears and panel come first because they fill their whole areas and would cover anything drawn
    // earlier. The scales are mirrored about x = 480: 150 with 810, 285 with 675.
    drawRackEars (g);
    drawPanel (g);
    drawRails (g);
    drawTopBadge (g);
    drawMeterHousing (g);
    drawLevelScale (g, 150.0f, "INPUT");
    drawLevelScale (g, 810.0f, "OUTPUT");
    drawStepScale (g, 285.0f, "ATTACK");
    drawStepScale (g, 675.0f, "RELEASE");
    drawSmallScale (g, 700.0f, "MIX", "DRY", "WET");
    drawSmallScale (g, 780.0f, "TRIM", "-18", "+18");
    drawInsets (g);
    drawLegends (g);
    drawNamePlate (g);
}

void drawRackEars (juce::Graphics& g)
{
    for (const bool left : { true, false })
    {
        const auto x = left ? 0.0f : 916.0f;
        const auto ear = juce::Rectangle<float> (x, 0.0f, 44.0f, 400.0f);
        const juce::Colour outerColour (0xff9aa2a8), innerColour (0xffc9cfd3);
        // The colours swap sides so that the lighter edge faces the panel on both ears. The
        // highlight stop is mirrored with them: 0.7 of 44 is 30.8 from the left border, 0.3 on the
        // right ear is 30.8 from the right border.
        juce::ColourGradient across (left ? outerColour : innerColour, x, 0.0f, left ? innerColour : outerColour, x + 44.0f, 0.0f, false);
        across.addColour (left ? 0.7 : 0.3, juce::Colour (0xffe3e8eb));
        g.setGradientFill (across);
        g.fillRect (ear);
        juce::ColourGradient down (withAlphaByte (juce::Colours::white, 56), 0.0f, 0.0f, withAlphaByte (juce::Colours::black, 46), 0.0f,
                                   400.0f, false);
        // White fades out by y = 140 (0.35 of 400), and from there the black shade builds up to
        // the bottom.
        down.addColour (0.35, withAlphaByte (juce::Colours::white, 0));
        g.setGradientFill (down);
        g.fillRect (ear);
        g.setColour (withAlphaByte (juce::Colours::black, 89));
        g.fillRect (juce::Rectangle<float> (left ? 0.0f : 958.8f, 0.0f, 1.2f, 400.0f));

        drawRackEarSlots (g, x, left, juce::Colour (0xff2a2f33), withAlphaByte (juce::Colours::white, 140));
    }
}

void drawPanel (juce::Graphics& g)
{
    const auto panel = juce::Rectangle<float> (44.0f, 0.0f, 872.0f, 400.0f);
    qmfx::ui::drawSheenPanel (g, panel, { juce::Colour (0xffa9d3c2), juce::Colour (0xff97c4b2), 84.0f, { 15, 61, 13, 41, 0 }, 10 });

    const auto white = [] (int a) { return withAlphaByte (juce::Colours::white, a); };
    // The final true makes the gradient radial: the second point sets the radius, here 260 around
    // (746, 40).
    g.setGradientFill (juce::ColourGradient (white (36), 746.0f, 40.0f, white (0), 746.0f, 300.0f, true));
    g.fillRect (panel);

    juce::ColourGradient vignette (withAlphaByte (juce::Colours::black, 0), 480.0f, 180.0f, withAlphaByte (juce::Colours::black, 31), 44.0f,
                                   180.0f, true);
    // Keeps the centre clear out to 327 of the 436 radius. Without this stop the darkening would
    // start at the middle. Beyond the radius the last colour holds, so the far corners stay at
    // full shade.
    vignette.addColour (0.75, withAlphaByte (juce::Colours::black, 0));
    g.setGradientFill (vignette);
    g.fillRect (panel);

    g.setColour (white (166));
    g.fillRect (juce::Rectangle<float> (44.0f, 0.0f, 872.0f, 1.4f));
    g.setColour (withAlphaByte (juce::Colours::black, 56));
    g.fillRect (juce::Rectangle<float> (44.0f, 398.0f, 872.0f, 2.0f));
    g.setColour (withAlphaByte (juce::Colours::black, 115));
    g.fillRect (juce::Rectangle<float> (44.0f, 0.0f, 1.2f, 400.0f));
    g.fillRect (juce::Rectangle<float> (914.8f, 0.0f, 1.2f, 400.0f));
    g.setColour (white (76));
    // Starts at 45.2, right where the 1.2 wide dark edge line ends, so the two read as one bevel.
    g.fillRect (juce::Rectangle<float> (45.2f, 0.0f, 1.0f, 400.0f));

    drawPanelCornerScrews (g);
}

void drawRail (juce::Graphics& g, float x, float y, float w, float h)
{
    // A radius of half the height rounds the ends fully. The shadow goes down before the fill,
    // which then hides the part under the rail.
    const auto rail = roundedRect (x, y, w, h, h / 2.0f);
    qmfx::ui::drawPathShadow (g, rail, 0.6f, 1.4f, 1.8f, 0.45f);
    g.setGradientFill (chromeGradient (y, y + h));
    g.fillPath (rail);
    g.setColour (withAlphaByte (juce::Colours::black, 64));
    g.strokePath (rail, juce::PathStrokeType (0.5f));
}

void drawRails (juce::Graphics& g)
{
    drawRail (g, 72.0f, 304.4f, 816.0f, 3.2f);
    drawRail (g, 72.0f, 5.0f, 816.0f, 2.2f);
    drawRail (g, 72.0f, 393.0f, 816.0f, 2.2f);
}

void drawTopBadge (juce::Graphics& g)
{
    drawChromeBadge (g, 480.0f, 28.0f);
}

void drawMeterHousing (juce::Graphics& g)
{
    const auto housing = roundedRect (350.0f, 55.0f, 260.0f, 170.0f, 14.0f);
    qmfx::ui::drawPathShadow (g, housing, 2.5f, 4.0f, 8.0f, 0.55f);
    g.setGradientFill (chromeGradient (55.0f, 225.0f));
    g.fillPath (housing);
    g.setColour (withAlphaByte (juce::Colours::white, 166));
    g.strokePath (roundedRect (350.7f, 55.7f, 258.6f, 168.6f, 13.3f), juce::PathStrokeType (1.0f));
    // Dark above and light below, which makes this inner rim look sunk into the housing. It sits 6
    // inside the outer shape, and the dark window another 4.5 inside the rim.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5a6268), 0.0f, 61.0f, juce::Colour (0xffe6eaed), 0.0f, 219.0f, false));
    g.fillPath (roundedRect (356.0f, 61.0f, 248.0f, 158.0f, 9.0f));
    g.setColour (juce::Colour (0xff1d2226));
    g.fillPath (roundedRect (360.5f, 65.5f, 239.0f, 149.0f, 7.0f));
    drawHousingScrews (g, { { 358, 63 }, { 602, 63 }, { 358, 217 }, { 602, 217 } }, 2.4f);
}

void drawLevelScale (juce::Graphics& g, float x, const juce::String& name)
{
    const float cy = 150.0f;
    // marks and labels are read with the same index, so they must keep equal length and order.
    static constexpr float marks[] { -60, -48, -36, -30, -24, -18, -12, -6, 0 };
    static const char* const labels[] { "OFF", "48", "36", "30", "24", "18", "12", "6", "0" };
    g.setColour (colours::ink);
    for (size_t i = 0; i < std::size (marks); ++i)
    {
        const auto p = levelProportion (marks[i]);
        // The scale sweeps 5.236 rad (300 degrees) centred on straight up. -60 lands at -150
        // degrees, -36 at -75, -24 at 0 and 0 dB at +150.
        const auto angle = p * 5.236f - 2.618f;
        g.setColour (colours::ink);
        tick (g, x, cy, angle, 68.0f, 76.0f, 1.6f);
        const auto at = pointAt (x, cy, angle, 86.0f);
        const bool off = i == 0;
        text (g, labels[i], at.x, at.y, off ? 10.0f : 12.5f, off ? 0.06f : 0.0f);
        // The last mark has no successor, so it gets no minor tick. Elsewhere the tick halves the
        // angle, which is also the middle in dB, because the bend at -36 is itself a mark and no
        // interval spans it.
        if (i + 1 < std::size (marks))
        {
            const auto mid = 0.5f * (p + levelProportion (marks[i + 1]));
            g.setColour (colours::ink);
            tick (g, x, cy, mid * 5.236f - 2.618f, 68.0f, 72.5f, 1.0f);
        }
    }
    g.setColour (withAlphaByte (colours::ink, 140));
    g.strokePath (arc (x, cy, 68.0f, -2.618f, 2.618f), juce::PathStrokeType (0.9f));
    text (g, "dB", x, 236.0f, 9.0f, 0.1f);
    text (g, name, x, 245.0f, 15.0f, 0.18f);
}

void drawStepScale (juce::Graphics& g, float x, const juce::String& name)
{
    const float cy = 150.0f;
    for (int i = 1; i <= 7; ++i)
    {
        // Seven positions leave six gaps of 50 degrees; position 4 points straight up.
        const auto angle = (float) (i - 1) * 5.236f / 6.0f - 2.618f;
        g.setColour (colours::ink);
        tick (g, x, cy, angle, 37.5f, 43.0f, 1.3f);
        const auto at = pointAt (x, cy, angle, 51.0f);
        text (g, juce::String (i), at.x, at.y, 11.0f, 0.0f);
    }
    // The words sit at 2.938 rad, past the 2.618 where the scale ends, so they fall below the
    // digits 1 and 7. With the nudges SLOW is centred about 16.5 left of the knob's centre and 58
    // below it, and FAST mirrors it.
    text (g, "SLOW", x + 52.0f * std::sin (-2.938f) - 6.0f, cy - 52.0f * std::cos (-2.938f) + 7.0f, 8.0f, 0.1f);
    text (g, "FAST", x + 52.0f * std::sin (2.938f) + 6.0f, cy - 52.0f * std::cos (2.938f) + 7.0f, 8.0f, 0.1f);
    text (g, name, x, 222.0f, 12.0f, 0.18f);
}

void drawSmallScale (juce::Graphics& g, float x, const juce::String& name, const juce::String& left, const juce::String& right)
{
    const float cy = 352.0f;
    g.setColour (colours::ink);
    for (int a = 0; a <= 10; ++a)
    {
        // Eleven ticks at 30 degree steps; the two ends and the middle one are longer and thicker.
        const auto angle = (float) a * 5.236f / 10.0f - 2.618f;
        const bool major = a == 0 || a == 5 || a == 10;
        tick (g, x, cy, angle, 23.0f, major ? 27.5f : 25.5f, major ? 1.3f : 0.8f);
    }
    text (g, left, x + 33.0f * std::sin (-2.618f) - 5.0f, cy - 33.0f * std::cos (-2.618f) + 4.0f, 8.0f, 0.04f);
    text (g, right, x + 33.0f * std::sin (2.618f) + 5.0f, cy - 33.0f * std::cos (2.618f) + 4.0f, 8.0f, 0.04f);
    text (g, name, x, 316.0f, 10.0f, 0.16f);
}

void drawInset (juce::Graphics& g, float x, float y, float w, float h)
{
    // The chrome frame stands out 2.5 on each side of the given rectangle, hence the 5 added to
    // both sizes. The gradient runs over that same outer height.
    const auto outerH = juce::jmax (h + 5.0f, 0.0f);
    g.setGradientFill (chromeGradient (y - 2.5f, y - 2.5f + outerH));
    g.fillPath (roundedRect (x - 2.5f, y - 2.5f, juce::jmax (w + 5.0f, 0.0f), outerH, 6.0f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff101414), 0.0f, y, juce::Colour (0xff2b3231), 0.0f, y + h, false));
    g.fillPath (roundedRect (x, y, w, h, 4.5f));
}

void drawInsets (juce::Graphics& g)
{
    // Shares the left edge and width of the meter housing, so both are centred on 480. The second
    // inset is centred on 150, under the METER legend.
    drawInset (g, 350.0f, 246.0f, 260.0f, 48.0f);
    drawInset (g, 108.0f, 337.0f, 84.0f, 30.0f);
    text (g, "RATIO", 480.0f, 238.0f, 10.0f, 0.2f);
}

void drawLegends (juce::Graphics& g)
{
    struct Legend
    {
        const char* text;
        float x, y, height, kerning;
    };
    // x and y are the centres of the texts, as for text(). The three HUM choices stand 19 apart
    // around the 610 of their heading.
    static constexpr Legend legends[] {
        { "METER", 150, 316, 10, 0.16f },      { "REVISION", 270, 316, 10, 0.16f }, { "EARLY", 257, 371, 8, 0.06f },
        { "LATE", 284, 371, 8, 0.06f },        { "COMPRESSION", 360, 316, 10, 0.12f }, { "HUM", 610, 316, 10, 0.16f },
        { "OFF", 591, 371, 8, 0.06f },         { "50", 610, 371, 8, 0.06f },       { "60", 629, 371, 8, 0.06f },
        { "POWER", 860, 316, 10, 0.16f },
    };
    for (const auto& l : legends)
        text (g, l.text, l.x, l.y, l.height, l.kerning);
}

void drawNamePlate (juce::Graphics& g)
{
    const auto plate = roundedRect (404.0f, 325.0f, 152.0f, 56.0f, 7.0f);
    qmfx::ui::drawPathShadow (g, plate, 1.2f, 2.2f, 3.5f, 0.45f);
    g.setGradientFill (chromeGradient (325.0f, 381.0f));
    g.fillPath (plate);
    const auto field = roundedRect (406.5f, 327.5f, 147.0f, 51.0f, 5.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd6efe5), 0.0f, 327.5f, juce::Colour (0xffb9dccd), 0.0f, 378.5f, false));
    g.fillPath (field);
    // The gloss fades out at y = 353, the middle of the 51 high field, and leaves the lower half
    // unchanged.
    g.setGradientFill (juce::ColourGradient (withAlphaByte (juce::Colours::white, 89), 0.0f, 327.5f, withAlphaByte (juce::Colours::white, 0),
                                             0.0f, 353.0f, false));
    g.fillPath (field);
    drawInkCentredText (g, "MERROWK", 480.0f, 342.0f, 24.0f, colours::ink, 0.1f);
    drawInkCentredText (g, "FET COMPRESSOR", 480.0f, 367.0f, 10.0f, colours::ink, 0.16f);
}

// Centres text by its visible outline instead of its advance widths, which also count side
// bearings and the spacing after the last letter. It lays the text out once to measure, then draws
// it shifted by the difference between the two centres.
void drawInkCentredText (juce::Graphics& g, const juce::String& s, float cx, float cy, float height, juce::Colour colour,
                         float kerning)
{
    // Font and box here must match what drawCentredText uses for the same arguments, or the
    // measured shift belongs to a different layout.
    const auto font = qmfx::ui::familyFont (height, kerning);
    juce::GlyphArrangement layout;
    const auto box = qmfx::ui::centredTextBox (cx, cy, height);
    layout.addFittedText (font, s, box.getX(), box.getY(), box.getWidth(), box.getHeight(), juce::Justification::centred, 1, 1.0f);
    const auto advance = layout.getBoundingBox (0, -1, true);
    juce::Path outline;
    layout.createPath (outline);
    const auto ink = outline.getBounds();
    // If the outline's centre lies 1.2 left of the advance box's centre, the text moves 1.2 right.
    // Text without visible glyphs has an empty outline and gets no shift.
    const auto shift = ink.isEmpty() ? 0.0f : advance.getCentreX() - ink.getCentreX();
    qmfx::ui::drawCentredText (g, s, cx + shift, cy, height, colour, kerning);
}
} // namespace merrowk::ui
