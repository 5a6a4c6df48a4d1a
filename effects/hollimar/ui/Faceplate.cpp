/*
 * Draws the fixed artwork of a 960 × 400 compressor panel at hard-coded coordinates. paint() works
 * from back to front: ears and panel first, then badge, housing, scales, legends and hazard strip,
 * so a later step covers an earlier one. The scale centres, the meter recess and the legends line
 * up with the bounds HollimarEditor gives its controls, so a control moved there has to be moved
 * here too. The drawing functions share nothing but the Graphics context and the constants below.
 */
#include "effects/hollimar/ui/Faceplate.h"

#include "framework/ui/RecessedBadge.h"
#include "framework/ui/PanelStyle.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"
#include "framework/ui/SheenPanel.h"

#include <cmath>

namespace hollimar::ui
{
namespace
{
using qmfx::ui::panel::drawHousingScrews;
using qmfx::ui::panel::drawLine;
using qmfx::ui::panel::drawPanelCornerScrews;
using qmfx::ui::panel::drawRackEarSlots;
using qmfx::ui::panel::pointAt;
using qmfx::ui::panel::roundedRect;
using qmfx::ui::panel::withAlphaByte;

const juce::Colour ink (0xff111111);
// Knob sweep in radians: 5.236 is 300 degrees, and it starts at -2.618 (-150 degrees), so the
// middle of a scale falls at angle 0 and its end at +2.618.
constexpr float travel = 5.236f;
constexpr float travelStart = -2.618f;

void text (juce::Graphics& g, const juce::String& s, float x, float y, float height, float kerning)
{
    qmfx::ui::drawCentredText (g, s, x, y, height, ink, kerning);
}

const auto tick = qmfx::ui::panel::radialTick;
} // namespace

Faceplate::Faceplate()
{
    // An opaque component has to paint its whole area: the ears and the panel tile x 0..44,
    // 44..916 and 916..960 over the full height of 400.
    setOpaque (true);
    setInterceptsMouseClicks (false, false);
    setBufferedToImage (true);
}

void Faceplate::paint (juce::Graphics& g)
{
    drawRackEars (g);
    drawPanel (g);
    qmfx::ui::drawChromeBadge (g, 480.0f, 30.0f);
    drawMeterHousing (g);
    drawBigKnobScale (g, 480.0f, "PEAK REDUCTION");
    drawBigKnobScale (g, 700.0f, "GAIN");
    drawSmallKnobScale (g, 420.0f, "EMPHASIS", "FLAT", "100");
    drawSmallKnobScale (g, 540.0f, "MIX", "DRY", "WET");
    drawSmallKnobScale (g, 660.0f, "TRIM", "-18", "+18");
    drawSwitchLegends (g);
    drawHazardStrip (g);
}

void drawRackEars (juce::Graphics& g)
{
    for (const auto x0 : { 0.0f, 916.0f })
    {
        const bool left = x0 == 0.0f;
        const juce::Rectangle<float> ear (x0, 0.0f, 44.0f, 400.0f);
        // Both ears darken from left to right, as if lit from one side: the left one ends dark
        // against the panel at x = 44, the right one starts light at 916 and ends dark at 960.
        g.setGradientFill (left ? juce::ColourGradient (juce::Colour (0xff1d1d20), 0.0f, 0.0f, juce::Colour (0xff0d0d0f), 44.0f, 0.0f, false)
                                : juce::ColourGradient (juce::Colour (0xff0d0d0f), 960.0f, 0.0f, juce::Colour (0xff1b1b1e), 916.0f, 0.0f, false));
        g.fillRect (ear);
        g.setGradientFill (juce::ColourGradient (withAlphaByte (juce::Colours::white, 26), 0.0f, 0.0f, withAlphaByte (juce::Colours::white, 0),
                                                 0.0f, 180.0f, false));
        g.fillRect (ear);
        drawRackEarSlots (g, x0, left, juce::Colour (0xff040405), withAlphaByte (juce::Colours::white, 31));
    }
}

void drawPanel (juce::Graphics& g)
{
    const juce::Rectangle<float> panel (44.0f, 0.0f, 872.0f, 400.0f);
    qmfx::ui::drawSheenPanel (g, panel, { juce::Colour (0xffd6a21e), juce::Colour (0xffc08f16), 104.0f, { 13, 51, 10, 33, 0 }, 13 });

    const auto white = [] (int a) { return withAlphaByte (juce::Colours::white, a); };
    g.setGradientFill (juce::ColourGradient (white (26), 756.0f, 40.0f, white (0), 756.0f + 260.0f, 40.0f, true));
    g.fillRect (panel);
    // Radial shade around (480, 180) whose radius of 436 just reaches the panel's sides at 44 and
    // 916. The stop at 0.75 keeps it clear out to radius 327; from there it rises to 41/255 black,
    // which the corners beyond the radius keep.
    juce::ColourGradient vignette (withAlphaByte (juce::Colours::black, 0), 480.0f, 180.0f, withAlphaByte (juce::Colours::black, 41),
                                   480.0f + 436.0f, 180.0f, true);
    vignette.addColour (0.75, withAlphaByte (juce::Colours::black, 0));
    g.setGradientFill (vignette);
    g.fillRect (panel);

    g.setColour (white (140));
    g.fillRect (juce::Rectangle<float> (44.0f, 0.0f, 872.0f, 1.4f));
    g.setColour (white (46));
    g.fillRect (juce::Rectangle<float> (44.0f, 1.4f, 872.0f, 1.6f));
    g.setColour (withAlphaByte (juce::Colours::black, 76));
    g.fillRect (juce::Rectangle<float> (44.0f, 398.0f, 872.0f, 2.0f));
    g.setColour (withAlphaByte (juce::Colours::black, 166));
    g.fillRect (juce::Rectangle<float> (44.0f, 0.0f, 1.2f, 400.0f));
    g.fillRect (juce::Rectangle<float> (914.8f, 0.0f, 1.2f, 400.0f));
    g.setColour (white (56));
    g.fillRect (juce::Rectangle<float> (45.2f, 0.0f, 1.0f, 400.0f));

    drawPanelCornerScrews (g);
}

void drawMeterHousing (juce::Graphics& g)
{
    const auto housing = roundedRect (80.0f, 50.0f, 250.0f, 200.0f, 12.0f);
    qmfx::ui::drawPathShadow (g, housing, 2.5f, 4.0f, 8.0f, 0.75f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2a2e), 0.0f, 50.0f, juce::Colour (0xff0e0e10), 0.0f, 250.0f, false));
    g.fillPath (housing);
    g.setGradientFill (juce::ColourGradient (withAlphaByte (juce::Colours::white, 41), 80.0f, 50.0f, withAlphaByte (juce::Colours::white, 0),
                                             170.0f, 140.0f, false));
    g.fillPath (housing);
    g.setColour (withAlphaByte (juce::Colours::white, 76));
    // Inset by 0.6 on each side, with the corner radius cut from 12 to 11.4 to match, so the 0.9
    // wide stroke stays within the housing's outline.
    g.strokePath (roundedRect (80.6f, 50.6f, 248.8f, 198.8f, 11.4f), juce::PathStrokeType (0.9f));
    g.setColour (juce::Colour (0xff050506));
    // The recess spans 91.5..318.5 by 61.5..238.5, which leaves a dark rim of 1.5 around the meter
    // component at (93, 63, 224, 174).
    g.fillPath (roundedRect (91.5f, 61.5f, 227.0f, 177.0f, 6.0f));
    g.setColour (withAlphaByte (juce::Colours::white, 51));
    drawLine (g, 97.5f, 239.2f, 312.5f, 239.2f, 0.8f);
    drawHousingScrews (g, { { 87, 57 }, { 323, 57 }, { 87, 243 }, { 323, 243 } }, 2.6f);
    text (g, "METER", 106.0f, 285.0f, 9.0f, 0.16f);
}

void drawBigKnobScale (juce::Graphics& g, float cx, const juce::String& title)
{
    constexpr float cy = 155.0f;
    g.setColour (ink);
    for (int k = 0; k <= 20; ++k)
    {
        // Twenty steps of 15 degrees: k = 0 gives -2.618 and the number 0, k = 10 gives angle 0
        // and the number 5, k = 20 gives +2.618 and the number 10. Odd steps get a shorter,
        // thinner tick and no number.
        const auto a = (float) k * travel / 20.0f + travelStart;
        const bool even = k % 2 == 0;
        tick (g, cx, cy, a, 76.0f, even ? 84.0f : 80.0f, even ? 1.6f : 1.0f);
        if (even)
        {
            const auto at = pointAt (cx, cy, a, 95.0f);
            text (g, juce::String (k / 2), at.x, at.y, 13.0f, 0.0f);
            // Sets ink again so that the next tick does not depend on the colour the text call
            // leaves current.
            g.setColour (ink);
        }
    }
    text (g, title, cx, 260.0f, 15.0f, 0.16f);
}

void drawSmallKnobScale (juce::Graphics& g, float cx, const juce::String& title, const juce::String& minimum, const juce::String& maximum)
{
    constexpr float cy = 332.0f;
    g.setColour (ink);
    for (int k = 0; k <= 10; ++k)
    {
        // Long ticks at k = 0, 5 and 10: both ends and the middle of the sweep.
        const bool major = k % 5 == 0;
        tick (g, cx, cy, (float) k * travel / 10.0f + travelStart, 30.0f, major ? 35.0f : 33.0f, major ? 1.3f : 0.8f);
    }
    for (const int v : { 0, 1 })
    {
        const auto& label = v == 0 ? minimum : maximum;
        // An empty end label is simply left out; the ticks and the title are still drawn.
        if (label.isEmpty())
            continue;
        const auto at = pointAt (cx, cy, (float) v * travel + travelStart, 43.0f);
        // The labels sit at the two ends of the sweep, pushed a further 4 units apart: the minimum
        // to the left, the maximum to the right.
        text (g, label, at.x + (v == 0 ? -4.0f : 4.0f), at.y, 9.0f, 0.04f);
    }
    text (g, title, cx, 286.0f, 10.0f, 0.16f);
}

void drawSwitchLegends (juce::Graphics& g)
{
    struct Legend
    {
        const char* text;
        float x, y, height, kerning;
    };
    // Positions follow the editor's control bounds. The hum switch covers x 742..798, so its
    // thirds are centred near 751, 770 and 789, and OFF, 50 and 60 stand below them at 752, 770
    // and 788.
    static constexpr Legend legends[] {
        { "COMPRESS", 855, 233, 10, 0.1f }, { "LIMIT", 855, 311, 10, 0.1f }, { "HUM", 770, 312, 10, 0.16f },
        { "OFF", 752, 349, 8, 0.06f },       { "50", 770, 349, 8, 0.06f },   { "60", 788, 349, 8, 0.06f },
        { "POWER", 855, 124, 10, 0.16f },    { "HOLLIMAR", 205, 335, 34, 0.3f }, { "LEVELING COMPRESSOR", 205, 360, 11, 0.34f },
    };
    for (const auto& l : legends)
        text (g, l.text, l.x, l.y, l.height, l.kerning);
}

void drawHazardStrip (juce::Graphics& g)
{
    {
        juce::Graphics::ScopedSaveState saved (g);
        // Cuts the slanted ends of the first and last stripes to the strip; the saved state lifts
        // the clip again at the end of this block.
        g.reduceClipRegion (74, 386, 812, 7);
        g.setColour (juce::Colour (0xffe2ac22));
        g.fillRect (74, 386, 812, 7);
        g.setColour (ink);
        // Each stripe leans right by 7 and repeats every 14, giving equal dark and gold bands. The
        // first starts at 67, so that its top edge (74..81) begins at the strip's left end; the
        // last starts at 879 and its bottom edge ends at 886.
        for (float x = 67.0f; x < 893.0f; x += 14.0f)
        {
            juce::Path stripe;
            stripe.startNewSubPath (x, 393.0f);
            stripe.lineTo (x + 7.0f, 386.0f);
            stripe.lineTo (x + 14.0f, 386.0f);
            stripe.lineTo (x + 7.0f, 393.0f);
            stripe.closeSubPath();
            g.fillPath (stripe);
        }
    }
    g.setColour (ink);
    g.drawRect (juce::Rectangle<float> (74.0f, 386.0f, 812.0f, 7.0f), 0.8f);
}
} // namespace hollimar::ui
