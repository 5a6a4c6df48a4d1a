/*
 * Paints the fixed artwork of the panel from hard-coded coordinates in a 1040 x 400 space.
 * Faceplate::paint runs the free functions back to front, so a later layer covers what lies
 * beneath it: panel, cheeks, meter housing, badge, then scales, legends and labels. Nothing is
 * kept between calls. FenwitchEditor places the live controls on the same centres with its own
 * copy of the numbers, so a knob that moves there has to move here too.
 */
#include "effects/fenwitch/ui/Faceplate.h"

#include "effects/fenwitch/ui/ControlDrawing.h"
#include "effects/fenwitch/ui/Controls.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"
#include "framework/ui/MakerMark.h"

#include <cmath>

namespace fenwitch::ui
{
namespace
{
using juce::Colour;

void fillVertical (juce::Graphics& g, juce::Rectangle<float> r, Colour top, Colour bottom)
{
    g.setGradientFill (juce::ColourGradient (top, r.getX(), r.getY(), bottom, r.getX(), r.getBottom(), false));
    g.fillRect (r);
}

void fillSheen (juce::Graphics& g, juce::Rectangle<float> r, juce::Point<float> from, juce::Point<float> to, double halfWidth, int alpha)
{
    juce::ColourGradient sheen (Colour (0x00ffffff), from, Colour (0x00ffffff), to, false);
    sheen.addColour (0.5 - halfWidth, Colour (0x00ffffff));
    // The cast picks the overload that takes alpha as 0..255; 18 gives about 7 % opacity.
    sheen.addColour (0.5, Colour (0xffffffff).withAlpha ((juce::uint8) alpha));
    sheen.addColour (0.5 + halfWidth, Colour (0x00ffffff));
    g.setGradientFill (sheen);
    g.fillRect (r);
}

// Corner k lies at k * 60 degrees plus offset, which is in radians. r is the distance from the
// centre to a corner, not to a flat side.
juce::Path hexagon (float x, float y, float r, float offset)
{
    juce::Path p;
    for (int k = 0; k < 6; ++k)
    {
        const float t = juce::MathConstants<float>::pi / 3.0f * (float) k + offset;
        const juce::Point<float> corner (x + r * std::cos (t), y + r * std::sin (t));
        if (k == 0)
            p.startNewSubPath (corner);
        else
            p.lineTo (corner);
    }
    p.closeSubPath();
    return p;
}

// x and y are the top left of the circle's bounding box, not its centre: 122, 54 with d = 212 is
// centred on 228, 160.
void outlineCircle (juce::Graphics& g, float x, float y, float d, Colour c, float width)
{
    g.setColour (c);
    g.drawEllipse (x, y, d, d, width);
}
} // namespace

void drawPanel (juce::Graphics& g)
{
    const juce::Rectangle<float> r (44, 0, 952, 400);
    fillVertical (g, r, Colour (0xff1f3b2e), Colour (0xff162b21));
    fillSheen (g, r, { 204, 0 }, { 644, 400 }, 0.1, 18);
    fillSheen (g, r, { 684, 0 }, { 904, 400 }, 0.04, 9);
    fillVertical (g, { 44, 0, 952, 6 }, Colour (0x33ffffff), Colour (0x00ffffff));
    fillVertical (g, { 44, 392, 952, 8 }, Colour (0x00000000), Colour (0x61000000));
    qmfx::ui::drawScrew (g, 62, 18, 5, 0.3f);
    qmfx::ui::drawScrew (g, 978, 18, 5, 1.1f);
    qmfx::ui::drawScrew (g, 62, 382, 5, 0.8f);
    qmfx::ui::drawScrew (g, 978, 382, 5, 0.1f);
}

void drawCheeks (juce::Graphics& g)
{
    for (const bool left : { true, false })
    {
        // inner is the edge that meets the panel. Its 1.6 wide line straddles that edge and
        // reaches 0.8 into the panel, so the cheeks have to be painted after drawPanel.
        const float x = left ? 0.0f : 996.0f, inner = left ? 44.0f : 996.0f;
        const juce::Rectangle<float> r (x, 0, 44, 400);
        fillVertical (g, r, Colour (0xff151616).brighter (0.25f), Colour (0xff151616).darker (0.5f));
        juce::ColourGradient across (Colour (0x00ffffff), x, 0, Colour (0x00ffffff), x + 44, 0, false);
        across.addColour (0.45, Colour (0x0dffffff));
        g.setGradientFill (across);
        g.fillRect (r);
        g.setColour (Colour (0xb2000000));
        g.drawLine (inner, 0, inner, 400, 1.6f);
        const float highlight = left ? 42.6f : 997.4f;
        g.setColour (Colour (0x1affffff));
        g.drawLine (highlight, 0, highlight, 400, 0.8f);
        const float cx = left ? 22.0f : 1018.0f;
        for (const float cy : { 34.0f, 366.0f })
        {
            juce::Path recess;
            recess.addRoundedRectangle (cx - 9, cy - 5.5f, 18, 11, 5.5f);
            g.setColour (Colour (0xff000000));
            g.fillPath (recess);
            g.setColour (Colour (0x14ffffff));
            g.strokePath (recess, juce::PathStrokeType (0.7f));
            qmfx::ui::drawScrew (g, cx, cy, 5.2f, left ? 0.4f : 1.4f);
        }
    }
}

// Stacks concentric discs and rings around 228, 160, the centre of the meter component, whose 192
// wide window covers the middle. The shadow goes first so that the filled disc hides all of it but
// the part falling outside.
void drawMeterHousing (juce::Graphics& g)
{
    juce::Path outer;
    outer.addEllipse (114, 46, 228, 228);
    qmfx::ui::drawPathShadow (g, outer, 3, 5, 9, 0.85f);
    juce::ColourGradient fill (Colour (chromeLight), 148.2f, 80.2f, Colour (chromeDark), 307.8f, 239.8f, false);
    fill.addColour (0.3, Colour (chromeMid).brighter (0.1f));
    const auto light = Colour (chromeLight);
    fill.addColour (0.52, light.withBrightness (juce::jmin (1.0f, light.getBrightness() * 0.95f)));
    fill.addColour (0.75, Colour (chromeMid).darker (0.3f));
    g.setGradientFill (fill);
    g.fillPath (outer);
    g.setColour (Colour (0x8c000000));
    g.strokePath (outer, juce::PathStrokeType (1.0f));

    outlineCircle (g, 122, 54, 212, Colour (0x47000000), 1.0f);
    outlineCircle (g, 121, 53, 214, Colour (0x59ffffff), 0.7f);
    // The bevel runs dark to light where the outer ring runs light to dark along the same
    // diagonal, so the inner ring reads as sunken.
    juce::ColourGradient bevel (Colour (chromeDark), 157.3f, 89.3f, Colour (chromeLight), 298.7f, 230.7f, false);
    bevel.addColour (0.5, Colour (chromeMid));
    g.setGradientFill (bevel);
    g.fillEllipse (127, 59, 202, 202);
    outlineCircle (g, 131.5f, 63.5f, 193, Colour (0xbf000000), 1.6f);

    for (const float degrees : { 30.0f, 90.0f, 150.0f, 210.0f, 270.0f, 330.0f })
    {
        // Radius 107.5 is midway between the bevel's edge at 101 and the rim at 114, so a bolt of
        // radius 4.4 stays on the chrome ring.
        const auto at = polar (228, 160, 107.5f, juce::degreesToRadians (degrees));
        const auto bolt = hexagon (at.x, at.y, 4.4f, 0.2f);
        qmfx::ui::drawPathShadow (g, bolt, 0.8f, 1.2f, 1.5f, 0.6f);
        g.setGradientFill (juce::ColourGradient (Colour (chromeLight), at.x - 3, at.y - 3, Colour (chromeDark), at.x + 3.5f, at.y + 3.5f, false));
        g.fillPath (bolt);
        g.setColour (Colour (0x8c000000));
        g.strokePath (bolt, juce::PathStrokeType (0.6f));
    }
}

// Works outward from the knob: ticks run from r1 to r2 and labels are centred at r3. A diameter of
// 78 gives 43, 50 and 60; the fade rate's 38 takes the smaller steps and gives 23, 28 and 36.
void drawIvoryScale (juce::Graphics& g, float cx, float cy, float d, const std::vector<ScaleMark>& marks, int minor, const juce::String& caption)
{
    const float r1 = d / 2.0f + 4.0f, r2 = r1 + (d > 60.0f ? 7.0f : 5.0f), r3 = r2 + (d > 60.0f ? 10.0f : 8.0f);
    // Maps 0..1 to -2.618..2.618 radians, 150 degrees either side of the middle position.
    const auto angle = [] (float position) { return position * 5.236f - 2.618f; };
    for (size_t i = 0; i < marks.size(); ++i)
    {
        const float a = angle (marks[i].position);
        g.setColour (Colour (cream));
        g.drawLine ({ polar (cx, cy, r1, a), polar (cx, cy, r2, a) }, 1.4f);
        const auto at = polar (cx, cy, r3, a);
        qmfx::ui::drawCentredText (g, marks[i].label, at.x, at.y, 12.0f, Colour (cream), 0.03f);
        // Minor ticks fill the gap up to the next mark, so the last mark has none. A gap is cut
        // into minor + 1 equal parts: 4 ticks between 0 and +5 dB stand 1 dB apart.
        if (i + 1 < marks.size())
            for (int j = 1; j <= minor; ++j)
            {
                const float p = marks[i].position + (marks[i + 1].position - marks[i].position) * (float) j / (float) (minor + 1);
                g.setColour (Colour (sand));
                g.drawLine ({ polar (cx, cy, r1, angle (p)), polar (cx, cy, r1 + 3.5f, angle (p)) }, 1.0f);
            }
    }
    if (caption.isNotEmpty())
        qmfx::ui::drawCentredText (g, caption, cx, cy + 0.87f * r3, 12.0f, Colour (sand), 0.04f);
}

// PointerKnob::angleOf gets the number of labels as its position count, so that number has to
// match the count FenwitchEditor gives the knob: 3 for ratio, 6 for attack, 5 for release and the
// filter.
void drawPointerScale (juce::Graphics& g, float cx, float cy, const juce::StringArray& labels, const juce::String& caption)
{
    const int n = labels.size();
    for (int i = 0; i < n; ++i)
    {
        const float a = PointerKnob::angleOf (i, n);
        const auto dot = polar (cx, cy, 53.45f, a);
        g.setColour (Colour (0x59000000));
        g.fillEllipse (dot.x - 2.3f + 0.4f, dot.y - 2.3f + 0.6f, 4.6f, 4.6f);
        g.setColour (Colour (cream));
        g.fillEllipse (dot.x - 2.3f, dot.y - 2.3f, 4.6f, 4.6f);
        const auto at = polar (cx, cy, 66.45f, a);
        qmfx::ui::drawCentredText (g, labels[i], at.x, at.y, 12.0f, Colour (cream), 0.04f);
    }
    if (caption.isNotEmpty())
        qmfx::ui::drawCentredText (g, caption, cx, cy + 52.45f, 12.0f, Colour (sand), 0.04f);
}

void drawLeverLegend (juce::Graphics& g, float cx, float cy, const juce::String& upper, const juce::String& lower)
{
    qmfx::ui::drawCentredText (g, upper, cx, cy - 34, 12.0f, Colour (cream), 0.08f);
    qmfx::ui::drawCentredText (g, lower, cx, cy + 34, 12.0f, Colour (cream), 0.08f);
}

void drawLabel (juce::Graphics& g, const juce::String& text, float x, float y)
{
    qmfx::ui::drawCentredText (g, text, x, y, 13.5f, Colour (cream), 0.14f);
}

// The text is laid out at the origin first because its extent is known only afterwards. The whole
// arrangement then shifts by the distance from the centre of its bounding box to the wanted point;
// a count of -1 takes in every glyph.
void drawTitleText (juce::Graphics& g, const juce::String& text, float cx, float cy, float height, juce::Colour colour, float kerning)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (qmfx::ui::familyFont (height, kerning), text, 0.0f, 0.0f);
    const auto ink = glyphs.getBoundingBox (0, -1, true);
    glyphs.moveRangeOfGlyphs (0, -1, cx - ink.getCentreX(), cy - ink.getCentreY());
    g.setColour (colour);
    glyphs.draw (g);
}

void drawControlLabels (juce::Graphics& g)
{
    static const struct
    {
        const char* text;
        float x, y;
    } labels[] = { { "THRESHOLD", 448, 210 }, { "RATIO", 592, 210 },     { "MAKEUP", 736, 210 }, { "ATTACK", 448, 362 },
                   { "RELEASE", 592, 362 },   { "SC FILTER", 736, 362 }, { "SIDECHAIN", 840, 362 }, { "ANALOG", 918, 154 },
                   { "FADE", 889, 258 },      { "RATE", 947, 258 },      { "POWER", 920, 362 } };
    for (const auto& l : labels)
        drawLabel (g, l.text, l.x, l.y);
    drawTitleText (g, "FENWITCH", 228, 314, 30.0f, Colour (cream), 0.14f);
    drawTitleText (g, "BUS COMPRESSOR", 228, 342, 13.5f, Colour (cream), 0.18f);
}

Faceplate::Faceplate()
{
    setInterceptsMouseClicks (false, false);
}

void Faceplate::paint (juce::Graphics& g)
{
    drawPanel (g);
    drawCheeks (g);
    drawMeterHousing (g);
    qmfx::ui::drawMarkBadge (g, 520, 30, 34, 21, Colour (0xffb3babf), juce::jmax (0.25f, g.getInternalContext().getPhysicalPixelScaleFactor()));

    // Mark positions are the label values rescaled to 0..1 over the scale's span: -10 on -15..+15
    // is 5 / 30 = 1/6.
    drawIvoryScale (g, 448, 140, 78, { { 0.0f, "-15" }, { 1.0f / 6, "-10" }, { 1.0f / 3, "-5" }, { 0.5f, "0" }, { 2.0f / 3, "+5" }, { 5.0f / 6, "+10" }, { 1.0f, "+15" } },
                    4, "dB");
    drawIvoryScale (g, 736, 140, 78, { { 0.0f, "-5" }, { 0.25f, "0" }, { 0.5f, "+5" }, { 0.75f, "+10" }, { 1.0f, "+15" } }, 4, "dB");
    // On 1..60 the value 30 lies at (30 - 1) / (60 - 1) = 29/59, slightly short of the middle. The
    // empty caption draws nothing.
    drawIvoryScale (g, 947, 214, 38, { { 0.0f, "1" }, { 29.0f / 59.0f, "30" }, { 1.0f, "60" } }, 2, {});

    drawPointerScale (g, 592, 140, { "2:1", "4:1", "10:1" }, {});
    drawPointerScale (g, 448, 292, { ".1", ".3", "1", "3", "10", "30" }, "ms");
    drawPointerScale (g, 592, 292, { ".1", ".3", ".6", "1.2", "AUTO" }, "s");
    drawPointerScale (g, 736, 292, { "OFF", "60", "90", "130", "185" }, "Hz");

    drawLeverLegend (g, 918, 102, "ON", "OFF");
    drawLeverLegend (g, 840, 292, "EXT", "INT");
    drawControlLabels (g);
}
} // namespace fenwitch::ui
