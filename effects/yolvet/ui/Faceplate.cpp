/*
 * Paints the fixed background in absolute design pixels, from back to front: panel, rails, bezel,
 * knob scales, legends, name plate and meter window. paint() hands render() to the art cache, and
 * render() uses drawKnobScale() for the three knobs and filterGlyph() for the two filter pictures.
 * Later layers cover earlier ones, so the order of the steps matters, and shadows go in before the
 * shapes that cast them.
 */
#include "effects/yolvet/ui/Faceplate.h"

#include "effects/yolvet/Parameters.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"
#include "framework/ui/MakerMark.h"

#include <cmath>

namespace yolvet::ui
{
namespace
{
const juce::Colour ink (0xffe9dfc6);

void text (juce::Graphics& g, const juce::String& t, float x, float y, float size, float kerning, juce::Colour colour = ink)
{
    qmfx::ui::drawCentredText (g, t, x, y, size, colour, kerning);
}

juce::Path roundedRect (float x, float y, float w, float h, float corner)
{
    juce::Path p;
    p.addRoundedRectangle (x, y, w, h, corner);
    return p;
}
} // namespace

Faceplate::Faceplate()
{
    setInterceptsMouseClicks (false, false);
    // Holds because render() fills the whole 1200 x 510 with opaque colour: the panel spans x 44
    // to 1156 and the rails take the 44 pixels on either side. A gap in those fills would break
    // it.
    art.setOpaque (true);
}

void Faceplate::paint (juce::Graphics& g)
{
    art.draw (g, (float) getWidth(), (float) getHeight(), [] (juce::Graphics& ag, float scale) { render (ag, scale); });
}

juce::Path filterGlyph (int kind, float cx, float cy, float w, float h)
{
    juce::Path p;
    for (int i = 0; i <= 32; ++i)
    {
        const float u = (float) i / 16.0f - 1.0f;
        // k is the height from -1 (top) to 1 (bottom), as y grows downwards. Kind 0 is a logistic
        // step: about 0.995 at u = -1, 0 at u = -0.15 and about -0.999 at u = 1, so the line rises
        // to the right. Other kinds give a Gaussian bump, -1 at the centre and about 0.997 at both
        // ends.
        const float k = kind == 0 ? 1.0f - 2.0f / (1.0f + std::exp (-7.0f * (u + 0.15f))) : 1.0f - 2.0f * std::exp (-0.5f * (u / 0.28f) * (u / 0.28f));
        const juce::Point<float> pt (cx + u * w / 2.0f, cy + k * h / 2.0f);
        if (i == 0)
            p.startNewSubPath (pt);
        else
            p.lineTo (pt);
    }
    return p;
}

void drawKnobScale (juce::Graphics& g, float cx, float cy, const std::function<float (float)>& toProportion,
                    const std::vector<std::pair<float, juce::String>>& majors, const std::vector<float>& minors, const juce::String& unit,
                    const juce::String& title)
{
    // Maps proportions 0..1 onto -150..+150 degrees, in radians, with 0 straight up: 0.5 gives 0.5
    // * 5.236 - 2.618 = 0. Clamping keeps a value outside the range at the end of the arc.
    const auto angleOf = [&toProportion] (float v) { return juce::jlimit (0.0f, 1.0f, toProportion (v)) * 5.2359877f - 2.6179938f; };
    // The cast picks withAlpha's 0..255 overload; a plain int would be ambiguous with the float
    // one.
    g.setColour (ink.withAlpha ((juce::uint8) 178));
    for (float v : minors)
    {
        const float a = angleOf (v);
        g.drawLine ({ qmfx::ui::polar (cx, cy, 44.0f, a), qmfx::ui::polar (cx, cy, 47.2f, a) }, 1.0f);
    }
    // Must match the size and kerning passed to text() below, or the measured width would not fit
    // the label drawn.
    const auto font = qmfx::ui::familyFont (12.0f, 0.02f);
    for (const auto& [v, label] : majors)
    {
        const float a = angleOf (v);
        g.setColour (ink);
        g.drawLine ({ qmfx::ui::polar (cx, cy, 44.0f, a), qmfx::ui::polar (cx, cy, 49.0f, a) }, 1.5f);
        const float labelWidth = font.getStringWidthFloat (label);
        // Moves the label's centre out by about half its extent along the spoke, so the gap to the
        // tick looks even: at the top (a = 0) r is 53 + 6 = 59, while at 90 degrees it is 53 plus
        // half the text width.
        const float r = 53.0f + std::abs (std::sin (a)) * labelWidth / 2.0f + std::abs (std::cos (a)) * 6.0f;
        const auto at = qmfx::ui::polar (cx, cy, r, a);
        text (g, label, at.x, at.y, 12.0f, 0.02f);
    }
    // Fixed heights, not offsets from cy: they suit knobs centred at y = 412, as render() has
    // them, and line the titles up with those of the levers and buttons.
    text (g, unit, cx, 462.0f, 12.0f, 0.06f, ink.withAlpha ((juce::uint8) 217));
    text (g, title, cx, 486.0f, 13.0f, 0.12f);
}

void Faceplate::render (juce::Graphics& g, float pixelScale)
{
    // 1-2. Panel, sheen, vignette and edges.
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff2f4a5e), 0.0f, juce::Colour (0xff233847), 510.0f));
    g.fillRect (44.0f, 0.0f, 1112.0f, 510.0f);
    const juce::Colour sheenColour (0xffdcecff);
    // Both ends have the sheen's own colour at zero alpha, so the alpha alone changes along the
    // diagonal. It peaks with 0.085 at 0.4, and a fainter streak follows at 0.86.
    juce::ColourGradient sheen (sheenColour.withAlpha (0.0f), 120.0f, -40.0f, sheenColour.withAlpha (0.0f), 936.0f, 570.0f, false);
    sheen.addColour (0.3, sheenColour.withAlpha (0.02f));
    sheen.addColour (0.4, sheenColour.withAlpha (0.085f));
    sheen.addColour (0.47, sheenColour.withAlpha (0.045f));
    sheen.addColour (0.6, sheenColour.withAlpha (0.0f));
    sheen.addColour (0.86, sheenColour.withAlpha (0.035f));
    g.setGradientFill (sheen);
    g.fillRect (44.0f, 0.0f, 1112.0f, 510.0f);
    // Radial: the second point sets the radius, about 623 pixels to the panel's top corners, where
    // black reaches 0.22. The stop at 0.6 keeps roughly the inner 374 pixels clear.
    juce::ColourGradient vignette (juce::Colours::black.withAlpha (0.0f), 600.0f, 280.5f, juce::Colours::black.withAlpha (0.22f), 44.0f, 0.0f, true);
    vignette.addColour (0.6, juce::Colours::black.withAlpha (0.0f));
    g.setGradientFill (vignette);
    g.fillRect (44.0f, 0.0f, 1112.0f, 510.0f);
    g.setColour (juce::Colours::white.withAlpha (0.22f));
    g.fillRect (44.0f, 0.0f, 1112.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.fillRect (44.0f, 1.0f, 1112.0f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRect (44.0f, 508.8f, 1112.0f, 1.2f);

    // 3. Rails with their rack slots and screws.
    for (const bool right : { false, true })
    {
        const float x = right ? 1156.0f : 0.0f;
        g.setGradientFill (juce::ColourGradient::horizontal (juce::Colour (0xff1c1d1f), x, juce::Colour (0xff0a0a0b), x + 44.0f));
        g.fillRect (x, 0.0f, 44.0f, 510.0f);
        const float seam = right ? 1156.0f : 44.0f;
        g.setColour (juce::Colours::black.withAlpha (0.85f));
        g.fillRect (seam - 0.75f, 0.0f, 1.5f, 510.0f);
        g.setColour (juce::Colours::white.withAlpha (right ? 0.08f : 0.3f));
        // The light line lies on the panel side of either seam, which covers 43.25..44.75 on the
        // left and 1155.25..1156.75 on the right.
        g.fillRect (right ? 1154.25f : 44.75f, 0.0f, 1.0f, 510.0f);
        for (const float v : { 40.0f, 470.0f })
        {
            g.setColour (juce::Colour (0xff030303));
            g.fillRoundedRectangle (x + 9.0f, v - 7.0f, 26.0f, 14.0f, 7.0f);
            g.setColour (juce::Colours::white.withAlpha (0.1f));
            g.drawLine (x + 14.0f, v + 7.6f, x + 30.0f, v + 7.6f, 0.8f);
            qmfx::ui::drawScrew (g, x + (right ? 25.0f : 19.0f), v, 6.0f, 0.4f + 0.013f * v + (right ? 1.0f : 0.0f), true);
        }
    }

    // 4-5. Panel screws and the maker badge.
    for (const auto& [x, y] : { std::pair { 62.0f, 16.0f }, { 1138.0f, 16.0f }, { 62.0f, 500.0f }, { 1138.0f, 500.0f } })
        qmfx::ui::drawScrew (g, x, y, 4.6f, 0.35f + 0.0031f * x + 0.007f * y);
    qmfx::ui::drawMarkBadge (g, 600.0f, 21.0f, 34.0f, 21.0f, juce::Colour (0xffc4cace), pixelScale);

    // 6-7. The display's bezel and window.
    const auto bezel = roundedRect (64.0f, 42.0f, 1072.0f, 280.0f, 12.0f);
    qmfx::ui::drawPathShadow (g, bezel, 3.0f, 5.0f, 9.0f, 0.6f);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff34373a), 42.0f, juce::Colour (0xff0a0a0b), 322.0f));
    g.fillPath (bezel);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.28f), 64.0f, 42.0f, juce::Colours::black.withAlpha (0.6f), 1136.0f, 322.0f, false));
    g.strokePath (bezel, juce::PathStrokeType (1.2f));
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff030303), 56.0f, juce::Colour (0xff45474b), 312.0f));
    g.fillPath (roundedRect (74.0f, 52.0f, 1052.0f, 260.0f, 17.0f));
    qmfx::ui::drawScrew (g, 71.0f, 49.0f, 3.0f, 0.3f, true);
    qmfx::ui::drawScrew (g, 1129.0f, 49.0f, 3.0f, 1.2f, true);
    qmfx::ui::drawScrew (g, 71.0f, 315.0f, 3.0f, 0.9f, true);
    qmfx::ui::drawScrew (g, 1129.0f, 315.0f, 3.0f, 0.5f, true);

    // 8. Knob scales.
    drawKnobScale (
        g, 286.0f, 412.0f, [] (float kHz) { return freqRange.convertTo0to1 (kHz * 1000.0f); },
        { { 2.0f, "2" }, { 3.0f, "3" }, { 4.0f, "4" }, { 6.0f, "6" }, { 8.0f, "8" }, { 12.0f, "12" }, { 16.0f, "16" } },
        { 2.5f, 3.5f, 5.0f, 7.0f, 10.0f, 14.0f }, "kHz", "FREQUENCY");
    std::vector<float> thresholdMinors, rangeMinors;
    // Minor ticks every 5 dB, leaving out -60, -40 and -20, where major ticks stand. The range
    // loop does the same in 3 dB steps and leaves out -36, -24 and -12.
    for (int v = -75; v <= -5; v += 5)
        if (v % 20 != 0)
            thresholdMinors.push_back ((float) v);
    for (int v = -45; v <= -3; v += 3)
        if (v % 12 != 0)
            rangeMinors.push_back ((float) v);
    // The frequency scale asks freqRange, but this map and the next are written out here, so a
    // change of either knob's range has to be repeated in its map and ticks. -40 gives 40 / 80 =
    // 0.5, straight up.
    drawKnobScale (
        g, 486.0f, 412.0f, [] (float v) { return (v + 80.0f) / 80.0f; },
        { { -80.0f, "-80" }, { -60.0f, "-60" }, { -40.0f, "-40" }, { -20.0f, "-20" }, { 0.0f, "0" } }, thresholdMinors, "dB", "THRESHOLD");
    drawKnobScale (
        g, 638.0f, 412.0f, [] (float v) { return (v + 48.0f) / 48.0f; },
        { { -48.0f, "-48" }, { -36.0f, "-36" }, { -24.0f, "-24" }, { -12.0f, "-12" }, { 0.0f, "0" } }, rangeMinors, "dB", "RANGE");

    // 9. Lever and button legends.
    g.setColour (ink);
    const juce::PathStrokeType glyphStroke (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.strokePath (filterGlyph (0, 386.0f, 380.0f, 26.0f, 12.0f), glyphStroke);
    g.strokePath (filterGlyph (1, 386.0f, 444.0f, 26.0f, 12.0f), glyphStroke);
    text (g, "SPLIT", 738.0f, 380.0f, 12.0f, 0.08f);
    text (g, "WIDE", 738.0f, 444.0f, 12.0f, 0.08f);
    text (g, "ON", 1116.0f, 380.0f, 12.0f, 0.08f);
    text (g, "OFF", 1116.0f, 444.0f, 12.0f, 0.08f);
    text (g, "FILTER", 386.0f, 486.0f, 13.0f, 0.12f);
    text (g, "MODE", 738.0f, 486.0f, 13.0f, 0.12f);
    text (g, "POWER", 1116.0f, 486.0f, 13.0f, 0.12f);
    text (g, "LISTEN", 1058.0f, 486.0f, 13.0f, 0.12f);

    // 10. Name plate.
    const auto plate = roundedRect (72.0f, 380.0f, 136.0f, 64.0f, 3.0f);
    qmfx::ui::drawPathShadow (g, plate, 1.5f, 3.0f, 4.0f, 0.6f);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff232628), 380.0f, juce::Colour (0xff0b0c0d), 444.0f));
    g.fillPath (plate);
    juce::ColourGradient plateSheen (qmfx::ui::white (0), 72.0f, 380.0f, qmfx::ui::white (0), 208.0f, 444.0f, false);
    plateSheen.addColour (0.3, qmfx::ui::white (18));
    plateSheen.addColour (0.4, qmfx::ui::white (0));
    g.setGradientFill (plateSheen);
    g.fillPath (plate);
    g.setColour (qmfx::ui::white (64));
    g.drawRoundedRectangle (72.8f, 380.8f, 134.4f, 62.4f, 2.4f, 0.7f);
    g.setColour (qmfx::ui::black (178));
    g.strokePath (plate, juce::PathStrokeType (0.8f));
    qmfx::ui::drawScrew (g, 80.0f, 412.0f, 3.0f, 0.7f);
    qmfx::ui::drawScrew (g, 200.0f, 412.0f, 3.0f, 0.7f);
    text (g, "YOLVET", 140.0f, 404.0f, 28.0f, 0.22f, ink.withAlpha ((juce::uint8) 235));
    text (g, "DE-ESSER", 140.0f, 429.0f, 13.0f, 0.3f, ink.withAlpha ((juce::uint8) 235));

    // 11. Meter window, recesses and labels.
    const auto meterWindow = roundedRect (790.0f, 344.0f, 226.0f, 118.0f, 6.0f);
    qmfx::ui::drawPathShadow (g, meterWindow, 2.0f, 4.0f, 6.0f, 0.65f);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff2e2c2b), 344.0f, juce::Colour (0xff070606), 462.0f));
    g.fillPath (meterWindow);
    g.setColour (qmfx::ui::white (41));
    g.drawRoundedRectangle (790.7f, 344.7f, 224.6f, 116.6f, 5.4f, 0.8f);
    g.setColour (qmfx::ui::black (204));
    g.strokePath (meterWindow, juce::PathStrokeType (0.9f));
    for (const float y : { 352.0f, 407.0f })
    {
        g.setColour (juce::Colour (0xff020202));
        // Leaves a dark border of 1.5 pixels round a 210 x 47 area at (798, y): 210 + 3 = 213 and
        // 47 + 3 = 50. The faint line drawn next marks its lower lip.
        g.fillRoundedRectangle (798.0f - 1.5f, y - 1.5f, 213.0f, 50.0f, 2.5f);
        g.setColour (qmfx::ui::white (26));
        g.drawLine (798.0f, y + 47.0f + 1.8f, 1008.0f, y + 47.0f + 1.8f, 0.8f);
    }
    text (g, "CLIP", 844.0f, 486.0f, 12.0f, 0.1f);
    text (g, "PEAK", 930.0f, 486.0f, 12.0f, 0.1f);
}
} // namespace yolvet::ui
