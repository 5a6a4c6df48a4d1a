/*
 * Draws the static artwork behind the controls: panel, rack ears, section frames, knob scales,
 * legends, meter window and name plate. Faceplate::paint calls the drawing functions from back to
 * front, since each one paints over what is already there. Coordinates are fixed design units on a
 * 1160 x 400 area, and the scales and legends repeat the positions the editor gives its controls,
 * so moving a control means changing both places. The stereo flag selects the legends and the
 * extra time scale.
 */
#include "effects/bressik/ui/Faceplate.h"

#include "effects/bressik/Parameters.h"
#include "effects/bressik/ui/PanelDrawing.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"
#include "framework/ui/MakerMark.h"

#include <cmath>

namespace bressik::ui
{
namespace
{
// Alpha runs from 0 to 255; the cast would wrap a larger value.
juce::Colour white (int a) { return juce::Colours::white.withAlpha ((juce::uint8) a); }
juce::Colour black (int a) { return juce::Colours::black.withAlpha ((juce::uint8) a); }

float textWidth (const juce::String& text, float height, float kerning)
{
    return qmfx::ui::familyFont (height, kerning).getStringWidthFloat (text);
}
} // namespace

void drawPanel (juce::Graphics& g)
{
    // The panel fills the space between the two 40 unit ears, from x = 40 to 1120.
    const juce::Rectangle<float> panel (40.0f, 0.0f, 1080.0f, 400.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffb3342b), 0.0f, 0.0f, juce::Colour (0xff922620), 0.0f, 400.0f, false));
    g.fillRect (panel);
    // Paints one slanted light streak over the whole panel. The gradient runs from (x0, 0) to (x1,
    // 400) and is transparent except between the fractions a0 and a1, which must enclose peak;
    // moving x0 and x1 apart tilts the streak more.
    const auto sheen = [&] (float x0, float x1, float a0, float peak, float a1, int alpha)
    {
        juce::ColourGradient grad (white (0), x0, 0.0f, white (0), x1, 400.0f, false);
        grad.addColour (a0, white (0));
        grad.addColour (peak, white (alpha));
        grad.addColour (a1, white (0));
        g.setGradientFill (grad);
        g.fillRect (panel);
    };
    sheen (200.0f, 640.0f, 0.4, 0.5, 0.6, 0x14);
    sheen (720.0f, 960.0f, 0.46, 0.5, 0.54, 0x0b);
    // A light strip 6 units high at the top and a dark one 8 units high at the bottom give the
    // panel bevelled edges.
    g.setGradientFill (juce::ColourGradient (white (0x3d), 0.0f, 0.0f, white (0), 0.0f, 6.0f, false));
    g.fillRect (40.0f, 0.0f, 1080.0f, 6.0f);
    g.setGradientFill (juce::ColourGradient (black (0), 0.0f, 392.0f, black (0x59), 0.0f, 400.0f, false));
    g.fillRect (40.0f, 392.0f, 1080.0f, 8.0f);
    const struct
    {
        float x, y, angle;
    } screws[] { { 54.0f, 16.0f, 0.4f }, { 1106.0f, 16.0f, 1.2f }, { 54.0f, 384.0f, 2.0f }, { 1106.0f, 384.0f, 0.9f } };
    for (const auto& s : screws)
        qmfx::ui::drawScrew (g, s.x, s.y, 5.0f, s.angle, true);
}

void drawRackEars (juce::Graphics& g)
{
    for (const float left : { 0.0f, 1120.0f })
    {
        const juce::Rectangle<float> ear (left, 0.0f, 40.0f, 400.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2826), 0.0f, 0.0f, juce::Colour (0xff0e0d0c), 0.0f, 400.0f, false));
        g.fillRect (ear);
        g.setGradientFill (juce::ColourGradient (white (0x1a), left, 0.0f, white (0), left + 40.0f, 0.0f, false));
        g.fillRect (ear);
        const bool leftEar = left == 0.0f;
        const float edge = leftEar ? 40.0f : 1120.0f, inner = leftEar ? 38.0f : 1122.0f;
        g.setColour (black (0x99));
        g.drawLine (edge, 0.0f, edge, 400.0f, 1.5f);
        g.setColour (white (0x1a));
        g.drawLine (inner, 0.0f, inner, 400.0f, 0.8f);
        for (const float y : { 48.0f, 352.0f })
        {
            // A radius of half the 14 unit width gives the slot fully round ends; the offset copy
            // drawn first leaves a thin light rim at its lower right.
            const juce::Rectangle<float> slot (left + 13.0f, y - 13.0f, 14.0f, 26.0f);
            g.setColour (white (0x1a));
            g.fillRoundedRectangle (slot.translated (0.6f, 0.8f), 7.0f);
            g.setColour (juce::Colour (0xff030303));
            g.fillRoundedRectangle (slot, 7.0f);
        }
    }
}

// Strokes an open outline that starts left of the title, runs round the frame and stops right of
// it. The gap is the title's width plus 7 units on each side, so the height and kerning measured
// here must match those in the drawLegend call.
void drawSectionFrame (juce::Graphics& g, float left, float top, float right, float bottom, const juce::String& title)
{
    const float w = textWidth (title, 13.0f, 0.18f), c = (left + right) / 2.0f, h = (w + 14.0f) / 2.0f;
    juce::Path p;
    p.startNewSubPath (c - h, top);
    p.lineTo (left + 6.0f, top);
    p.quadraticTo (left, top, left, top + 6.0f);
    p.lineTo (left, bottom - 6.0f);
    p.quadraticTo (left, bottom, left + 6.0f, bottom);
    p.lineTo (right - 6.0f, bottom);
    p.quadraticTo (right, bottom, right, bottom - 6.0f);
    p.lineTo (right, top + 6.0f);
    p.quadraticTo (right, top, right - 6.0f, top);
    p.lineTo (c + h, top);
    g.setColour (black (0x40));
    // The same path goes down first in black, slightly offset, as a shadow under the cream line.
    g.strokePath (p, juce::PathStrokeType (1.0f), juce::AffineTransform::translation (0.6f, 0.8f));
    g.setColour (juce::Colour (creamText).withAlpha ((juce::uint8) 0xd9));
    g.strokePath (p, juce::PathStrokeType (1.0f));
    drawLegend (g, title, c, top + 0.5f, 13.0f, juce::Colour (creamText), 0.18f);
}

// Draws evenly spaced minor ticks, then longer and thicker ones with labels at the given
// proportions of the knob's travel.
void drawKnobScale (juce::Graphics& g, juce::Point<float> c, float diameter, const std::vector<std::pair<float, juce::String>>& marks,
                    int minorPerGap, float labelGap)
{
    const float r = diameter / 2.0f;
    const int n = (int) marks.size();
    // Five marks with 4 minor ticks per gap give 4 * 5 = 20 steps, so every fifth tick meets a
    // mark at 0, 0.25, 0.5 and so on. With no marks minorPerGap is the number of steps itself: 10
    // draws 11 plain ticks.
    const int N = n > 0 ? (n - 1) * (minorPerGap + 1) : minorPerGap;
    const juce::Colour cream (creamText);
    g.setColour (cream.withAlpha ((juce::uint8) 0xcc));
    for (int i = 0; i <= N; ++i)
    {
        // A single mark gives N = 0, and the divisor of 1 avoids dividing by zero.
        const float a = pointerAngle ((float) i / (float) (N < 2 ? 1 : N));
        g.drawLine (juce::Line<float> (pointOnCircle (c.x, c.y, r + 4.0f, a), pointOnCircle (c.x, c.y, r + 7.0f, a)), 1.0f);
    }
    for (const auto& [proportion, label] : marks)
    {
        const float a = pointerAngle (proportion);
        g.setColour (cream);
        g.drawLine (juce::Line<float> (pointOnCircle (c.x, c.y, r + 4.0f, a), pointOnCircle (c.x, c.y, r + 9.0f, a)), 1.5f);
        // The label moves outward by up to 35 % of its own width as the sine grows, so a wide
        // label such as "100" gets more clearance than "0".
        const float d = r + labelGap + std::abs (std::sin (a)) * 0.35f * textWidth (label, 12.0f, 0.0f);
        const auto at = pointOnCircle (c.x, c.y, d, a);
        drawLegend (g, label, at.x, at.y, 12.0f, cream, 0.02f);
    }
}

// The plate is centred on x = 580, the middle of the 1160 unit design. The shadow comes first so
// that the plate covers its inner part.
void drawNamePlate (juce::Graphics& g)
{
    juce::Path plate;
    plate.addRoundedRectangle (430.0f, 334.0f, 300.0f, 56.0f, 4.0f);
    qmfx::ui::drawPathShadow (g, plate, 1.5f, 2.5f, 3.5f, 0.7f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff221a16), 0.0f, 334.0f, juce::Colour (0xff0c0908), 0.0f, 390.0f, false));
    g.fillPath (plate);
    g.setColour (white (0x1f));
    g.drawRoundedRectangle (430.6f, 334.6f, 298.8f, 54.8f, 3.6f, 0.8f);
    g.setColour (juce::Colour (creamText).withAlpha ((juce::uint8) 0xb2));
    g.drawRoundedRectangle (434.0f, 338.0f, 292.0f, 48.0f, 2.5f, 0.8f);
    drawLegend (g, "BRESSIK", 580.0f, 355.0f, 26.0f, juce::Colour (creamText), 0.3f);
    drawLegend (g, "ANALOG DELAY", 580.0f, 377.0f, 13.0f, juce::Colour (0xffc9bba0), 0.4f);
}

void drawPanelLegends (juce::Graphics& g, bool stereo)
{
    // Building the phase symbol from its code point keeps the legend independent of the source
    // file's encoding.
    const juce::String phase = juce::String::charToString ((juce::juce_wchar) 0x00f8);
    struct Legend
    {
        juce::String text;
        float x, y;
        int build; // 0 both, 1 stereo, 2 mono
    };
    const Legend legends[] {
        { "TAP", 120, 298, 0 },         { "TIME", 246, 306, 0 },        { "TEMPO", 372, 228, 0 },    { "SYNC", 374, 149, 0 },
        { "TIME R", 372, 312, 1 },      { "FEEDBACK", 506, 204, 0 },    { "PING PONG", 476, 226, 1 }, { "FROM", 540, 226, 1 },
        { "DUAL", 506, 278, 1 },        { "LOW CUT", 628, 175, 0 },     { "HIGH CUT", 708, 175, 0 }, { "LINK", 668, 189, 0 },
        { "LOFI", 668, 264, 0 },        { "DEPTH", 794, 156, 0 },       { "RATE", 862, 156, 0 },     { "ANALOG", 828, 307, 0 },
        { "MIX", 947, 285, 0 },         { "OUTPUT", 1019, 285, 0 },     { phase + " L", 1074, 196, 1 }, { phase + " R", 1074, 254, 1 },
        { "PHASE " + phase, 1070, 196, 2 }, { "POWER", 956, 358, 0 },
    };
    for (const auto& l : legends)
        if (l.build == 0 || (l.build == 1) == stereo)
            drawPanelLegend (g, l.text, l.x, l.y);

    // Two separate strokes lead down from the low and high cut legends and turn towards each
    // other, leaving x = 646 to 690 free for the "LINK" legend centred at 668.
    juce::Path bracket;
    bracket.startNewSubPath (628.0f, 183.0f);
    bracket.lineTo (628.0f, 189.0f);
    bracket.lineTo (646.0f, 189.0f);
    bracket.startNewSubPath (690.0f, 189.0f);
    bracket.lineTo (708.0f, 189.0f);
    bracket.lineTo (708.0f, 183.0f);
    g.setColour (juce::Colour (creamText).withAlpha ((juce::uint8) 0xd9));
    g.strokePath (bracket, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered));
    drawLegend (g, "ON", 1014.0f, 326.0f, 12.0f, juce::Colour (creamText), 0.08f);
    drawLegend (g, "OFF", 1014.0f, 390.0f, 12.0f, juce::Colour (creamText), 0.08f);
}

Faceplate::Faceplate (bool stereoBuild) : stereo (stereoBuild) {}

void Faceplate::paint (juce::Graphics& g)
{
    drawPanel (g);
    drawRackEars (g);
    // The physical pixel scale goes to the badge drawing, with a floor of 0.25 for very small
    // renderings.
    const float scale = juce::jmax (0.25f, g.getInternalContext().getPhysicalPixelScaleFactor());
    qmfx::ui::drawMarkBadge (g, 580.0f, 22.0f, 34.0f, 21.0f, juce::Colour (0xffd9dcdf), scale);

    drawSectionFrame (g, 54, 46, 424, 324, "TIME");
    drawSectionFrame (g, 434, 46, 578, 324, "REPEATS");
    drawSectionFrame (g, 588, 46, 748, 324, "TONE");
    drawSectionFrame (g, 758, 46, 898, 176, "MOD");
    drawSectionFrame (g, 758, 188, 898, 324, "CHARACTER");
    drawSectionFrame (g, 908, 46, 1106, 310, "OUTPUT");

    // The 1 kHz and 10 Hz marks get their places from the parameters' own conversions, because
    // these scales aren't linear; a changed mapping then moves the marks too.
    const float p1k = (float) bressik::cutToProportion (1000.0), q10 = (float) bressik::frequencyToProportion (10.0);
    // Each centre and diameter must equal the one its knob gets in BressikEditor, or the ticks no
    // longer surround it.
    drawKnobScale (g, { 506, 124 }, 96, { { 0.0f, "0" }, { 0.25f, "50" }, { 0.5f, "100" }, { 0.75f, "150" }, { 1.0f, "200" } }, 4, 14);
    drawKnobScale (g, { 628, 116 }, 58, { { 0.0f, "OFF" }, { p1k, "1k" }, { 1.0f, "20k" } }, 0, 13);
    drawKnobScale (g, { 708, 116 }, 58, { { 0.0f, "20" }, { p1k, "1k" }, { 1.0f, "OFF" } }, 0, 13);
    drawKnobScale (g, { 794, 104 }, 48, { { 0.0f, "0" }, { 0.5f, "50" }, { 1.0f, "100" } }, 4, 13);
    drawKnobScale (g, { 862, 104 }, 48, { { 0.0f, "0.1" }, { q10, "10" }, { 1.0f, "6k" } }, 0, 13);
    drawKnobScale (g, { 947, 230 }, 54, { { 0.0f, "0" }, { 0.5f, "50" }, { 1.0f, "100" } }, 4, 13);
    drawKnobScale (g, { 1019, 230 }, 54, { { 0.0f, "-18" }, { 0.5f, "0" }, { 1.0f, "+18" } }, 4, 13);
    // The tempo and time knobs pass no marks, so they get 11 unlabelled ticks.
    drawKnobScale (g, { 372, 190 }, 44, {}, 10, 13);
    drawKnobScale (g, { 246, 236 }, 100, {}, 10, 13);
    if (stereo)
        drawKnobScale (g, { 372, 274 }, 44, {}, 10, 13);

    juce::Path window;
    // The window extends 5 units beyond the meter's bounds in BressikEditor on every side, which
    // leaves a visible bezel around it.
    window.addRoundedRectangle (917.0f, 57.0f, 180.0f, 108.0f, 4.0f);
    qmfx::ui::drawPathShadow (g, window, 2.0f, 3.5f, 5.0f, 0.8f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2c2927), 0.0f, 57.0f, juce::Colour (0xff060505), 0.0f, 165.0f, false));
    g.fillPath (window);
    g.setColour (juce::Colours::white.withAlpha (0.14f));
    g.drawRoundedRectangle (917.6f, 57.6f, 178.8f, 106.8f, 3.6f, 0.8f);

    drawPanelLegends (g, stereo);
    drawNamePlate (g);
}
} // namespace bressik::ui
