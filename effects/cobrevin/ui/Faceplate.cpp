/*
 * Paints the fixed front panel: side cheeks, orange plate, display bezel, knob scales, legends and
 * name plate. All of it goes through one cached image, rendered again after a resize, and the
 * component takes no mouse clicks. Positions are written out as design units on a panel 1040 wide
 * and 600 high, so moving a control means moving its legend here too. The three text and tick
 * helpers outside the unnamed namespace give lettering and marks the same engraved look, and the
 * scales receive two of them as callbacks.
 */
#include "effects/cobrevin/ui/Faceplate.h"

#include "effects/cobrevin/Parameters.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"
#include "framework/ui/KnobScale.h"
#include "framework/ui/MakerMark.h"

#include <cmath>

namespace cobrevin::ui
{
namespace
{
const juce::Colour panelTop (0xfff4802a), panelBottom (0xffdc6514), ink (0xff17120d), legend (0xff3b2817),
    chromeMid (0xffd9dee2), chromeDark (0xff4a5258), namePlate (0xff1a1714), cream (0xffeee4cc), badgeMark (0xffa94a0c);
using qmfx::ui::black;
using qmfx::ui::white;

// Turns a signed value into a side and a size: -30 becomes L30, 15 becomes R15 and zero stands
// alone.
juce::String sideText (double v)
{
    if (v < 0.0)
        return "L" + juce::String ((int) std::round (-v));
    if (v > 0.0)
        return "R" + juce::String ((int) std::round (v));
    return "0";
}

juce::Path upperHalfCircle (float cx, float cy, float r)
{
    juce::Path p;
    p.addCentredArc (cx, cy, r, r, 0.0f, -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi, true);
    return p;
}

// The cheek is 40 units wide from x0, with mounting slots centred at heights 40 and 560. The pale
// outline sits 0.8 lower than the slot, so its lower edge seems to catch the light.
void drawCheek (juce::Graphics& g, float x0)
{
    g.setGradientFill (juce::ColourGradient (panelTop.darker (0.3f), x0, 0.0f, panelBottom.darker (0.42f), x0, 600.0f, false));
    g.fillRect (x0, 0.0f, 40.0f, 600.0f);
    for (const float v : { 40.0f, 560.0f })
    {
        g.setColour (juce::Colour (0xff120a04));
        g.fillRoundedRectangle (x0 + 13.0f, v - 12.0f, 14.0f, 24.0f, 7.0f);
        g.setColour (white (46));
        g.drawRoundedRectangle (x0 + 13.0f, v - 12.0f + 0.8f, 14.0f, 24.0f, 7.0f, 0.8f);
    }
}

void drawBezel (juce::Graphics& g)
{
    juce::Path bezel;
    bezel.startNewSubPath (256.0f, 330.0f);
    bezel.lineTo (256.0f, 318.0f);
    // Outer radius 264 about (520, 318) puts the top at 54, where the chrome gradient starts; the
    // straight sides then drop 12 units to 330. The well and both inner lines share this centre,
    // so they have to move with it.
    bezel.addCentredArc (520.0f, 318.0f, 264.0f, 264.0f, 0.0f, -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi);
    bezel.lineTo (784.0f, 330.0f);
    bezel.closeSubPath();
    qmfx::ui::drawPathShadow (g, bezel, 2.5f, 5.0f, 9.0f, 0.55f);
    juce::ColourGradient fill (juce::Colours::white, 335.2f, 54.0f, chromeDark, 704.8f, 330.0f, false);
    fill.addColour (0.3, chromeMid);
    fill.addColour (0.55, white (230));
    fill.addColour (0.75, chromeMid.darker (0.15f));
    g.setGradientFill (fill);
    g.fillPath (bezel);
    g.setColour (black (140));
    // Three units wide at radius 253, this covers 251.5 to 254.5 and shades the step down to the
    // well; the pale line at 263 lights the outer rim.
    g.strokePath (upperHalfCircle (520.0f, 318.0f, 253.0f), juce::PathStrokeType (3.0f));
    g.setColour (white (140));
    g.strokePath (upperHalfCircle (520.0f, 318.0f, 263.0f), juce::PathStrokeType (1.0f));
    g.setColour (black (128));
    g.strokePath (bezel, juce::PathStrokeType (0.8f));

    juce::Path well;
    well.startNewSubPath (269.0f, 319.0f);
    // One unit larger than Display::fieldRadius, so a field based at this same centre keeps a thin
    // black margin.
    well.addCentredArc (520.0f, 318.0f, 251.0f, 251.0f, 0.0f, -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi);
    well.closeSubPath();
    g.setColour (juce::Colour (0xff030201));
    g.fillPath (well);
    qmfx::ui::drawScrew (g, 270.0f, 324.0f, 4.0f, 0.4f);
    qmfx::ui::drawScrew (g, 770.0f, 324.0f, 4.0f, 1.1f);
}

void drawScales (juce::Graphics& g)
{
    qmfx::ui::KnobScaleStyle style;
    // The scale code draws through these callbacks, which gives its numbers and ticks the same
    // pale lower edge as the rest of the lettering.
    style.text = drawEngravedText;
    style.tick = drawScaleTick;
    style.tickColour = style.labelColour = legend;
    style.emphasisColour = ink;
    style.labelRadius = 18.0f;
    style.emphasisLabelRadius = 21.0f;
    style.labelHeight = 13.0f;

    // Width takes its positions from widthToProportion() where the other scales use a straight
    // line. Each of these functions has to match the way its knob turns a value into a proportion,
    // or the marks and the pointer disagree.
    qmfx::ui::drawKnobScale (g, 520.0f, 496.0f, 104.0f, [] (double v) { return widthToProportion ((float) v); },
                             { 0, 0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.75, 2, 2.5, 3 }, { 0, 0.5, 1, 1.5, 2, 2.5, 3 }, { 1 }, style);
    // -45 maps to 0, 0 to 0.5 and 45 to 1; sideText replaces the signs with L and R.
    qmfx::ui::drawKnobScale (g, 344.0f, 496.0f, 72.0f, [] (double v) { return (float) ((v + 45.0) / 90.0); },
                             { -45, -30, -15, 0, 15, 30, 45 }, { -45, -30, -15, 0, 15, 30, 45 }, { 0 }, style, sideText);
    qmfx::ui::drawKnobScale (g, 696.0f, 496.0f, 72.0f, [] (double v) { return (float) ((v + 90.0) / 180.0); },
                             { -90, -60, -30, 0, 30, 60, 90 }, { -90, -60, -30, 0, 30, 60, 90 }, { 0 }, style);
    // Zero is at the end of this scale, not the middle: -24 maps to 0, -6 to 0.75 and 0 to 1. The
    // last list is empty, so no value is emphasised.
    qmfx::ui::drawKnobScale (g, 866.0f, 496.0f, 56.0f, [] (double v) { return (float) ((v + 24.0) / 24.0); }, { -24, -18, -12, -6, 0 },
                             { -24, -18, -12, -6, 0 }, {}, style);
}

void drawNamePlate (juce::Graphics& g)
{
    juce::Path plate;
    plate.addRoundedRectangle (800.0f, 82.0f, 180.0f, 74.0f, 5.0f);
    qmfx::ui::drawPathShadow (g, plate, 1.5f, 3.0f, 5.0f, 0.55f);
    g.setGradientFill (juce::ColourGradient (namePlate.brighter (0.25f), 0.0f, 82.0f, namePlate, 0.0f, 156.0f, false));
    g.fillPath (plate);
    g.setColour (white (46));
    g.drawRoundedRectangle (802.0f, 84.0f, 176.0f, 70.0f, 4.0f, 0.8f);
    qmfx::ui::drawScrew (g, 810.0f, 119.0f, 3.6f, 0.3f);
    qmfx::ui::drawScrew (g, 970.0f, 119.0f, 3.6f, 1.2f);
    g.setColour (panelTop.brighter (0.15f));
    g.setFont (qmfx::ui::familyFont (30.0f, 0.18f));
    // The box is far wider than the plate so the words are never shortened; what matters is its
    // middle, x = 590 + 300 = 890, which is the plate's own centre. The line below uses the same
    // trick.
    g.drawText ("COBREVIN", juce::Rectangle<float> (590.0f, 79.0f, 600.0f, 60.0f), juce::Justification::centred, false);
    g.setColour (cream);
    g.setFont (qmfx::ui::familyFont (14.0f, 0.22f));
    g.drawText ("STEREO IMAGER", juce::Rectangle<float> (590.0f, 124.0f, 600.0f, 28.0f), juce::Justification::centred, false);
}
} // namespace

// A faint white copy 0.8 lower is drawn first and the coloured text over it, leaving a light lower
// edge as if the letters were cut into the panel. In the reverse order the white would wash over
// the letters.
void drawEngravedText (juce::Graphics& g, const juce::String& text, float cx, float cy, float height, juce::Colour colour, float kerning)
{
    qmfx::ui::drawCentredText (g, text, cx, cy + 0.8f, height, white (0x38), kerning);
    qmfx::ui::drawCentredText (g, text, cx, cy, height, colour, kerning);
}

void drawScaleTick (juce::Graphics& g, float cx, float cy, float innerRadius, float outerRadius, float angle, float thickness,
                    juce::Colour colour)
{
    const auto a = qmfx::ui::polar (cx, cy, innerRadius, angle), b = qmfx::ui::polar (cx, cy, outerRadius, angle);
    // The pale copy moves straight down whatever the tick's angle, so the light appears to come
    // from above all round the scale.
    g.setColour (white (0x38));
    g.drawLine (a.x, a.y + 0.8f, b.x, b.y + 0.8f, thickness);
    g.setColour (colour);
    g.drawLine (a.x, a.y, b.x, b.y, thickness);
}

// Takes the lever's pivot as (x, y). For METERS at (812, 380) the title is centred at height 334
// and the two words at (844, 362) and (844, 398), beside the raised and lowered ends of the lever.
void drawLeverLegend (juce::Graphics& g, float x, float y, const juce::String& title, const juce::String& upper, const juce::String& lower)
{
    drawEngravedText (g, title, x, y - 46.0f, 14.0f, ink, 0.1f);
    drawEngravedText (g, upper, x + 32.0f, y - 18.0f, 13.0f, legend, 0.04f);
    drawEngravedText (g, lower, x + 32.0f, y + 18.0f, 13.0f, legend, 0.04f);
}

Faceplate::Faceplate()
{
    // Neither this component nor its children take clicks, so the large panel cannot block
    // components behind it.
    setInterceptsMouseClicks (false, false);
}

Faceplate::~Faceplate() = default;

void Faceplate::resized()
{
    cache.invalidate();
}

void Faceplate::paint (juce::Graphics& g)
{
    // The lambda captures nothing because render() is static: the picture depends on the pixel
    // scale and constants, not on the object's state.
    cache.draw (g, (float) getWidth(), (float) getHeight(), [] (juce::Graphics& pg, float pixelScale) { render (pg, pixelScale); });
}

void Faceplate::render (juce::Graphics& g, float s)
{
    drawCheek (g, 0.0f);
    drawCheek (g, 1000.0f);

    g.setGradientFill (juce::ColourGradient (panelTop, 0.0f, 0.0f, panelBottom, 0.0f, 600.0f, false));
    g.fillRect (40.0f, 0.0f, 960.0f, 600.0f);
    // The extra stops at 0.36 and 0.64 hold the white at zero outside a diagonal band that peaks
    // midway, at (450, 300). Without them the glow would spread over the whole panel.
    juce::ColourGradient sheen (white (0), 160.0f, 0.0f, white (0), 740.0f, 600.0f, false);
    sheen.addColour (0.36, white (0));
    sheen.addColour (0.5, juce::Colours::white.withAlpha (0.13f));
    sheen.addColour (0.64, white (0));
    g.setGradientFill (sheen);
    g.fillRect (40.0f, 0.0f, 960.0f, 600.0f);

    g.setColour (juce::Colours::white.withAlpha (0.45f));
    g.drawLine (40.0f, 0.8f, 1000.0f, 0.8f, 1.4f);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.drawLine (40.0f, 599.2f, 1000.0f, 599.2f, 1.6f);
    g.setColour (juce::Colours::black.withAlpha (0.3f));
    g.drawLine (40.5f, 0.0f, 40.5f, 600.0f, 1.0f);
    g.drawLine (999.5f, 0.0f, 999.5f, 600.0f, 1.0f);

    for (const auto& p : { juce::Point<float> (58, 16), { 982, 16 }, { 58, 584 }, { 982, 584 } })
        qmfx::ui::drawScrew (g, p.x, p.y, 6.0f, 0.6f + 0.01f * p.x);
    // The badge is the one part that receives the pixel scale; everything else is drawn in design
    // units alone.
    qmfx::ui::drawMarkBadge (g, 520.0f, 25.0f, 34.0f, 21.0f, badgeMark, s);

    // Comes after the panel and its sheen, so the bezel's shadow falls on the finished surface.
    drawBezel (g);

    drawEngravedText (g, "OUTPUT", 366.0f, 346.0f, 12.0f, legend, 0.1f);
    drawEngravedText (g, "PEAK", 675.0f, 346.0f, 12.0f, legend, 0.1f);
    drawEngravedText (g, "CLIP", 728.0f, 346.0f, 12.0f, legend, 0.1f);
    drawLeverLegend (g, 812.0f, 380.0f, "METERS", "L-R", "M-S");

    drawScales (g);
    drawEngravedText (g, "WIDTH", 520.0f, 575.0f, 17.0f, ink, 0.14f);
    drawEngravedText (g, "ROTATION", 344.0f, 575.0f, 15.0f, ink, 0.12f);
    drawEngravedText (g, "ASYMMETRY", 696.0f, 575.0f, 15.0f, ink, 0.12f);
    drawEngravedText (g, "GAIN", 866.0f, 575.0f, 14.0f, ink, 0.12f);
    drawEngravedText (g, "deg", 344.0f, 589.0f, 12.0f, legend, 0.06f);
    drawEngravedText (g, "deg", 696.0f, 589.0f, 12.0f, legend, 0.06f);
    drawEngravedText (g, "dB", 866.0f, 589.0f, 12.0f, legend, 0.06f);

    drawLeverLegend (g, 150.0f, 142.0f, "INPUT", "L-R", "M-S");
    drawEngravedText (g, "SWAP", 150.0f, 262.0f, 14.0f, ink, 0.1f);
    drawEngravedText (g, "INV L", 112.0f, 335.0f, 14.0f, ink, 0.08f);
    drawEngravedText (g, "INV R", 188.0f, 335.0f, 14.0f, ink, 0.08f);
    g.setColour (white (51));
    // The pale frame lies 0.8 below the dark one that follows, the same offset as the engraved
    // text, and together they enclose the input controls.
    g.drawRoundedRectangle (70.0f, 84.8f, 160.0f, 268.0f, 7.0f, 1.0f);
    g.setColour (legend.withAlpha ((juce::uint8) 191));
    g.drawRoundedRectangle (70.0f, 84.0f, 160.0f, 268.0f, 7.0f, 1.0f);

    drawNamePlate (g);

    // Spaced as drawLeverLegend() would for a pivot at height 236, with the title 46 above and the
    // words 18 up and down. It is written out because the words stand to the left here, where the
    // helper puts them on the right.
    drawEngravedText (g, "POWER", 896.0f, 190.0f, 14.0f, ink, 0.1f);
    drawEngravedText (g, "ON", 832.0f, 218.0f, 13.0f, legend, 0.04f);
    drawEngravedText (g, "OFF", 832.0f, 254.0f, 13.0f, legend, 0.04f);
}
} // namespace cobrevin::ui
