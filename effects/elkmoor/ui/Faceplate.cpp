/*
 * Paints the fixed artwork behind the controls: plate, screws, nameplate, chart wells, scales and
 * captions. paint passes the drawing to a cached picture, and render fills that picture from back
 * to front, so later calls cover earlier ones. The small helpers draw one repeated element each
 * from the coordinates they are given. Nothing here reads a parameter, so scale numbers and
 * captions are plain text that has to be kept in step with the controls by hand.
 */
#include "effects/elkmoor/ui/Faceplate.h"

#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"
#include "framework/ui/LitPlate.h"
#include "framework/ui/MakerMark.h"

#include <cmath>

namespace elkmoor::ui
{
namespace
{
const juce::Colour plateLight (0xffeedcb2), plateDark (0xffa98d5c), plateMid (0xffd6bd8c), bezelBrown (0xff5e4a2c),
    cream (0xfff6ead0), ink (0xff3b2514), legendBrown (0xff5a3f26), background (0xff1c150d), badgeMark (0xff8a6a3a);

const juce::Rectangle<float> plate { 8.0f, 6.0f, 944.0f, 508.0f };
const juce::Rectangle<float> breathWell { 64.0f, 72.0f, 548.0f, 164.0f }, energyWell { 64.0f, 266.0f, 548.0f, 164.0f };

// A 12 pixel inset on each side. The breath well (64, 72, 548, 164) gives (76, 84, 524, 140) and
// the energy well starts its chart at y 278, which are the bounds the editor sets for its two
// chart components. Wells under 24 pixels give an empty size, not a negative one.
juce::Rectangle<float> chartIn (juce::Rectangle<float> well)
{
    return { well.getX() + 12.0f, well.getY() + 12.0f, std::max (well.getWidth() - 24.0f, 0.0f), std::max (well.getHeight() - 24.0f, 0.0f) };
}
} // namespace

void drawEmbossedText (juce::Graphics& g, const juce::String& text, float x, float y, float height, float kerning, juce::Colour colour)
{
    // The pale copy, shifted right and down, goes first; the text then covers all but a thin light
    // edge, which makes the letters look pressed into the plate.
    qmfx::ui::drawCentredText (g, text, x + 0.5f, y + 0.8f, height, cream.withAlpha ((juce::uint8) 0xbf), kerning);
    qmfx::ui::drawCentredText (g, text, x, y, height, colour, kerning);
}

void drawChartWell (juce::Graphics& g, juce::Rectangle<float> well, juce::Rectangle<float> chart)
{
    juce::Path shape;
    shape.addRoundedRectangle (well, 9.0f);
    qmfx::ui::drawPathShadow (g, shape, 1.0f, 2.5f, 4.0f, 0.5f);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff3a3128), well.getY(), juce::Colour (0xff0e0b08), well.getBottom()));
    g.fillPath (shape);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x2e));
    g.strokePath (shape, juce::PathStrokeType (1.0f));
    g.setColour (juce::Colours::black);
    // The black backing reaches 2 pixels past the chart on every side, so a dark border remains
    // once the chart component covers its own area.
    g.fillRoundedRectangle (chart.getX() - 2.0f, chart.getY() - 2.0f, std::max (chart.getWidth() + 4.0f, 0.0f),
                            std::max (chart.getHeight() + 4.0f, 0.0f), 5.0f);
}

void drawKnobScale (juce::Graphics& g, float cx, float cy, float diameter, const std::vector<std::pair<float, juce::String>>& labels,
                    float labelOffset)
{
    const float r = diameter / 2.0f;
    const auto at = [cx, cy] (float t, float q) {
        // Maps 0 to 1 onto -150 to 150 degrees, clockwise from the top: 0.5 points straight up and
        // 0.25 is at -75. Values outside the range are held at the ends.
        const float a = juce::degreesToRadians (juce::jlimit (0.0f, 1.0f, t) * 300.0f - 150.0f);
        return juce::Point<float> (cx + q * std::sin (a), cy - q * std::cos (a));
    };
    // Nine ticks, 37.5 degrees apart. The even ones are longer (7 pixels against 4) and fall on 0,
    // 0.25, 0.5, 0.75 and 1, the positions render uses for its labels.
    for (int e = 0; e <= 8; ++e)
    {
        const bool even = e % 2 == 0;
        const auto p0 = at ((float) e / 8.0f, r + 4.0f), p1 = at ((float) e / 8.0f, even ? r + 11.0f : r + 8.0f);
        // A cream line slightly to the lower right goes under each ink line, the same pressed-in
        // effect as the text.
        g.setColour (cream.withAlpha ((juce::uint8) 0xb2));
        g.drawLine ({ p0.translated (0.5f, 0.7f), p1.translated (0.5f, 0.7f) }, even ? 1.8f : 1.2f);
        g.setColour (ink);
        g.drawLine ({ p0, p1 }, even ? 1.6f : 1.0f);
    }
    for (const auto& [t, text] : labels)
    {
        const auto p = at (t, r + labelOffset);
        drawEmbossedText (g, text, p.x, p.y, 12.0f, 0.0f, legendBrown);
    }
}

void drawScrewSocket (juce::Graphics& g, float x, float y)
{
    // The translucent brown disc goes down first so that the screw appears to sit in a recess.
    g.setColour (bezelBrown.withAlpha ((juce::uint8) 0x73));
    g.fillEllipse (x - 7.0f, y - 7.0f, 14.0f, 14.0f);
    qmfx::ui::drawScrew (g, x, y, 5.4f, 0.7f);
}

Faceplate::Faceplate()
{
    // Neither the plate nor any child of it takes the mouse, so clicks on bare artwork go to
    // whatever lies behind.
    setInterceptsMouseClicks (false, false);
}

void Faceplate::paint (juce::Graphics& g)
{
    artwork.draw (g, (float) getWidth(), (float) getHeight(), [this] (juce::Graphics& ig, float s) { render (ig, s); });
}

// Coordinates are absolute and do not follow the component's size. The scale s is needed only by
// the badge; the rest is drawn in plain canvas units.
void Faceplate::render (juce::Graphics& g, float s) const
{
    g.fillAll (background);

    // The two slanted bands run from y 6 to y 514, the top and bottom edges of the plate (6 +
    // 508), so a change to the plate's height has to be repeated in their corner points.
    qmfx::ui::drawLitPlate (g, plate, { plateLight, 0.35, plateMid.brighter (0.05f), 0.72, plateMid.darker (0.1f), plateDark },
                            { { { { 168.0f, 6.0f }, { 468.0f, 6.0f }, { 158.0f, 514.0f }, { -142.0f, 514.0f } } },
                              -52.0f,
                              338.0f,
                              juce::Colours::white.withAlpha ((juce::uint8) 0x21),
                              { { { 682.0f, 6.0f }, { 772.0f, 6.0f }, { 602.0f, 514.0f }, { 512.0f, 514.0f } } },
                              juce::Colours::white.withAlpha ((juce::uint8) 0x0f) },
                            juce::Colours::white.withAlpha ((juce::uint8) 0x99), bezelBrown);

    for (const auto& p : { juce::Point<float> (22, 20), { 938, 20 }, { 22, 500 }, { 938, 500 } })
        drawScrewSocket (g, p.x, p.y);

    g.setGradientFill (juce::ColourGradient::vertical (ink.brighter (0.25f), 12.0f, ink.darker (0.35f), 60.0f));
    g.fillRoundedRectangle (42.0f, 12.0f, 214.0f, 48.0f, 5.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
    g.drawLine (46.0f, 12.6f, 252.0f, 12.6f, 1.2f);
    g.setColour (cream.withAlpha ((juce::uint8) 0xcc));
    g.drawLine (46.0f, 60.5f, 252.0f, 60.5f, 1.0f);
    qmfx::ui::drawCentredText (g, "ELKMOOR", 149.0f, 30.0f, 25.0f, plateLight, 0.3f);
    qmfx::ui::drawCentredText (g, "BREATH REMOVER", 149.0f, 49.5f, 13.0f, plateLight.darker (0.12f), 0.24f);

    qmfx::ui::drawMarkBadge (g, 480.0f, 36.0f, 34.0f, 21.0f, badgeMark, s);
    drawEmbossedText (g, "MONO", 856.0f, 30.0f, 14.0f, 0.3f, ink);
    drawEmbossedText (g, "QUILLMOOR", 856.0f, 46.0f, 12.0f, 0.22f, legendBrown);

    const auto breathChart = chartIn (breathWell), energyChart = chartIn (energyWell);
    drawChartWell (g, breathWell, breathChart);
    drawChartWell (g, energyWell, energyChart);

    for (int i = 0; i <= 4; ++i)
    {
        // The scale keeps 6 pixels clear at both ends of the chart. For the breath chart, which
        // spans y 84 to 224, label 0 is at 218, 50 at 154 and 100 at 90. The energy labels use the
        // same spacing and run from -64 to 0 in steps of 16.
        const auto yOf = [i] (juce::Rectangle<float> c) { return c.getBottom() - 6.0f - (c.getHeight() - 12.0f) * (float) i / 4.0f; };
        drawEmbossedText (g, juce::String (25 * i), 42.0f, yOf (breathChart), 12.0f, 0.0f, legendBrown);
        drawEmbossedText (g, juce::String (16 * i - 64), 42.0f, yOf (energyChart), 12.0f, 0.0f, legendBrown);
    }

    for (int i = 0; i <= 5; ++i)
    {
        // Six marks spread over the chart's width, 104.8 pixels apart from x 76 to 600.
        const float x = 76.0f + (float) i * 524.0f / 5.0f;
        g.setColour (ink.withAlpha ((juce::uint8) 0xcc));
        g.drawLine (x, 432.0f, x, 436.0f, 1.2f);
        const juce::String label = i == 0 ? juce::String ("-5 s") : i == 5 ? juce::String ("NOW") : juce::String (i - 5);
        // Only the text is held between 90 and 586, not the mark: "-5 s" moves from 76 to 90 and
        // "NOW" from 600 to 586, so the end labels stay closer to the chart.
        drawEmbossedText (g, label, std::max (90.0f, std::min (586.0f, x)), 446.0f, 12.0f, 0.06f, legendBrown);
    }

    drawEmbossedText (g, "BREATH", 636.0f, 49.0f, 12.0f, 0.1f, legendBrown);
    drawEmbossedText (g, "ENERGY", 636.0f, 243.0f, 12.0f, 0.1f, legendBrown);

    // Centre and diameter repeat those of the knob in the editor. The label positions are
    // fractions of the knob's travel, so a change to the parameter's range or curve needs new
    // labels here.
    drawKnobScale (g, 872.0f, 140.0f, 90.0f, { { 0.0f, "-INF" }, { 0.25f, "-60" }, { 0.5f, "-40" }, { 0.75f, "-20" }, { 1.0f, "0" } }, 22.0f);
    drawEmbossedText (g, "REDUCTION", 872.0f, 225.0f, 14.0f, 0.16f, ink);
    // Shared by both fade knobs. The numbers are evenly spaced along the travel, apart from the
    // first, which shows 0.1 in place of 0.
    const std::vector<std::pair<float, juce::String>> fadeLabels { { 0.0f, "0.1" }, { 0.25f, "50" }, { 0.5f, "100" }, { 0.75f, "150" }, { 1.0f, "200" } };
    drawKnobScale (g, 728.0f, 300.0f, 62.0f, fadeLabels, 21.0f);
    drawKnobScale (g, 872.0f, 300.0f, 62.0f, fadeLabels, 21.0f);
    drawEmbossedText (g, "FADE OUT", 728.0f, 365.0f, 14.0f, 0.16f, ink);
    drawEmbossedText (g, "FADE IN", 872.0f, 365.0f, 14.0f, 0.16f, ink);
    drawEmbossedText (g, "ms", 800.0f, 302.0f, 12.0f, 0.06f, legendBrown);

    drawEmbossedText (g, "REDUCTION NOW", 728.0f, 66.0f, 12.0f, 0.1f, legendBrown);
    drawEmbossedText (g, "MONITOR", 712.0f, 394.0f, 14.0f, 0.14f, ink);
    drawEmbossedText (g, "ROOM TONE", 812.0f, 394.0f, 14.0f, 0.14f, ink);
    drawEmbossedText (g, "POWER", 900.0f, 394.0f, 14.0f, 0.14f, ink);
    // The upper caption of each pair names the lever's up position, the lower one its down
    // position. The editor reads the power lever as on when it points up, so swapping captions
    // would contradict it.
    drawEmbossedText (g, "VOICE", 746.0f, 430.0f, 12.0f, 0.08f, legendBrown);
    drawEmbossedText (g, "BREATH", 750.0f, 460.0f, 12.0f, 0.08f, legendBrown);
    drawEmbossedText (g, "ON", 876.0f, 430.0f, 12.0f, 0.08f, legendBrown);
    drawEmbossedText (g, "OFF", 874.0f, 460.0f, 12.0f, 0.08f, legendBrown);
}
} // namespace elkmoor::ui
