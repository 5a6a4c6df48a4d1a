/*
 * Draws the fixed artwork behind the compressor's controls and keeps it in a cached image. paint()
 * hands the cache a callback to render(), which lays down plate, trim, rails, scales, legends and
 * wells from back to front. setMode() and resized() drop the cached art, so a new input to
 * render() must do the same when it changes. Positions are design units that UmbrelEditor.cpp
 * repeats for the live controls, so what moves here has to move there as well.
 */
#include "effects/umbrel/ui/Faceplate.h"

#include "framework/ui/TextureImages.h"

#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"
#include "framework/ui/LeverNut.h"
#include "framework/ui/MakerMark.h"
#include "framework/ui/TextureGenerator.h"
#include "framework/ui/TextureNoise.h"

#include <cmath>
#include <vector>

namespace umbrel::ui
{
namespace
{
const juce::Colour legend (0xffeadfc8);
const juce::Colour secondary (0xffb9ac93);
constexpr float degrees = juce::MathConstants<float>::pi / 180.0f;

void text (juce::Graphics& g, const juce::String& s, float x, float y, float height, juce::Colour colour, float kerning, bool regular = false)
{
    qmfx::ui::drawCentredText (g, s, x, y, height, colour, kerning, regular);
}

void line (juce::Graphics& g, float x1, float y1, float x2, float y2, juce::Colour colour, float thickness)
{
    g.setColour (colour);
    g.drawLine (x1, y1, x2, y2, thickness);
}

// Top of each meter face, matching the bounds the editor gives its meters. Two channels give 40 to
// 206 and 222 to 388; each well reaches 6 further out, which leaves 4 between the wells.
float meterTop (int channelCount, int index) { return channelCount == 1 ? 46.0f : (index == 0 ? 40.0f : 222.0f); }
float meterHeight (int channelCount) { return channelCount == 1 ? 174.0f : 166.0f; }
} // namespace

// Draws a tick and text for each mark, then fills the gap back to the mark before it with minor
// ticks. Marks must therefore be listed in order along the scale; an empty list draws nothing.
void drawKnobScale (juce::Graphics& g, float cx, float cy, float d, std::initializer_list<ScaleMark> marks, int minor, float t)
{
    // Ticks start 5 outside the knob's edge and the texts are centred beyond them: d = 100 and t =
    // 10 give r1 = 55, r2 = 61 and rt = 69.5.
    const float r1 = d / 2.0f + 5.0f, r2 = r1 + 6.0f, rt = r2 + 0.85f * t;
    // The travel is 300 degrees centred on zero, so p = 0, 0.5 and 1 give -150, 0 and +150
    // degrees, returned in radians.
    auto angle = [] (float p) { return (300.0f * p - 150.0f) * degrees; };
    const ScaleMark* previous = nullptr;
    for (const auto& mark : marks)
    {
        const float a = angle (mark.proportion);
        g.setColour (legend);
        g.drawLine ({ qmfx::ui::polar (cx, cy, r1, a), qmfx::ui::polar (cx, cy, r2, a) }, 1.3f);
        const auto at = qmfx::ui::polar (cx, cy, rt, a);
        // The texts are read as UTF-8 because the ratio scale ends in a multi-byte infinity sign,
        // which a plain char pointer would not decode properly.
        text (g, juce::CharPointer_UTF8 (mark.text), at.x, at.y, t, legend, 0.016f);
        if (previous != nullptr && minor > 0)
            for (int j = 1; j <= minor; ++j)
            {
                // Spaces the ticks evenly by proportion, not by the value printed: minor = 1
                // between 0.2 and 0.42 puts one at 0.31.
                const float p = previous->proportion + (mark.proportion - previous->proportion) * (float) j / (float) (minor + 1);
                g.setColour (secondary.withAlpha ((juce::uint8) 0xcc));
                g.drawLine ({ qmfx::ui::polar (cx, cy, r1, angle (p)), qmfx::ui::polar (cx, cy, r1 + 3.5f, angle (p)) }, 0.9f);
            }
        previous = &mark;
    }
}

Faceplate::Faceplate (int channels) : channelCount (channels)
{
    setInterceptsMouseClicks (false, false);
    cache.setOpaque (true);
}

void Faceplate::setMode (int channels, bool isCollapsed)
{
    // The editor calls this on every layout pass, so an unchanged mode must keep the cached image.
    if (channels == channelCount && isCollapsed == collapsed)
        return;
    channelCount = channels;
    collapsed = isCollapsed;
    cache.invalidate();
    repaint();
}

void Faceplate::paint (juce::Graphics& g)
{
    cache.draw (g, (float) getWidth(), (float) getHeight(),
                [this] (juce::Graphics& art, float pixelScale) { render (art, (float) getWidth(), (float) getHeight(), pixelScale); });
}

juce::Image Faceplate::brushedTexture (int width, int height, float streak)
{
    return qmfx::ui::makeBrushedTexture (width, height, streak, 160);
}

void Faceplate::render (juce::Graphics& g, float w, float h, float pixelScale) const
{
    const bool full = ! collapsed;
    // Centre lines of the bottom row and the power lever; bottomRow() and leverX() in
    // UmbrelEditor.cpp hold the same numbers and must change with them.
    const float bottom = channelCount == 1 ? 330.0f : 460.0f;
    const float leverX = channelCount == 1 ? 860.0f : 325.0f;

    // 1-4: plate, brushing, sheen and warm glow.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a3528), 0, 0, juce::Colour (0xff3a2a20), 0, h, false));
    g.fillRect (0.0f, 0.0f, w, h);
    {
        // The texture is made in device pixels and drawn back into w x h units, so a streak stays
        // 220 units long at any scale: at a pixelScale of 2 it is 440 pixels. Rounding up keeps
        // the image from having fewer pixels than the plate.
        const auto texture = brushedTexture ((int) std::ceil (w * pixelScale), (int) std::ceil (h * pixelScale), 220.0f * pixelScale);
        g.setOpacity (0.022f);
        g.drawImage (texture, { 0.0f, 0.0f, w, h });
        g.setOpacity (1.0f);
    }
    {
        juce::ColourGradient sheen (qmfx::ui::white (0), 0.15f * w, 0.0f, qmfx::ui::white (0), 0.75f * w, h, false);
        sheen.addColour (0.42, juce::Colours::white.withAlpha (0.075f));
        sheen.addColour (0.55, juce::Colours::white.withAlpha (0.02f));
        g.setGradientFill (sheen);
        g.fillRect (0.0f, 0.0f, w, h);
        const juce::Colour glow (0xffffd9a8);
        // Radial: the second point only sets the radius, here half the width, around a centre 30%
        // across and 20% down.
        g.setGradientFill (juce::ColourGradient (glow.withAlpha (0.06f), 0.3f * w, 0.2f * h, glow.withAlpha (0.0f), 0.3f * w + 0.5f * w, 0.2f * h, true));
        g.fillRect (0.0f, 0.0f, w, h);
    }

    // 5. Trim strips.
    for (float y : { 3.0f, h - 8.0f })
    {
        // Each strip is 5 high, so starting at h - 8 leaves the same margin of 3 at the bottom as
        // at the top.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff3f1ec), 0, y, juce::Colour (0xff86837e), 0, y + 5.0f, false));
        g.fillRect (44.0f, y, w - 88.0f, 5.0f);
        line (g, 44.0f, y + 5.2f, w - 44.0f, y + 5.2f, qmfx::ui::black (0x59), 0.8f);
    }

    // 6. Side rails with their slots and screws.
    for (int side = 0; side < 2; ++side)
    {
        const float x = side == 0 ? 0.0f : w - 44.0f;
        g.setColour (juce::Colours::black.withAlpha (0.16f));
        g.fillRect (x, 0.0f, 44.0f, h);
        const float edge = side == 0 ? 44.0f : w - 44.0f;
        const float inner = side == 0 ? edge + 1.2f : edge - 1.2f;
        line (g, edge, 0.0f, edge, h, juce::Colours::black.withAlpha (0.5f), 1.2f);
        line (g, inner, 0.0f, inner, h, juce::Colours::white.withAlpha (0.08f), 0.8f);
        for (float y : { 32.0f, h - 32.0f })
        {
            g.setColour (juce::Colour (0xff0d0907));
            g.fillRoundedRectangle (x + 10.0f, y - 6.0f, 24.0f, 12.0f, 6.0f);
            g.setColour (juce::Colours::white.withAlpha (0.1f));
            g.drawRoundedRectangle (x + 10.0f, y - 6.0f + 0.8f, 24.0f, 12.0f, 6.0f, 0.8f);
            qmfx::ui::drawScrew (g, x + 22.0f, y, 5.0f, side == 0 ? 0.4f : 1.4f);
        }
    }

    // 7. Corner screws; 8. the maker badge.
    qmfx::ui::drawScrew (g, 62.0f, 20.0f, 5.0f, 0.9f);
    qmfx::ui::drawScrew (g, w - 62.0f, 20.0f, 5.0f, 0.9f);
    if (full)
    {
        qmfx::ui::drawScrew (g, 62.0f, h - 20.0f, 5.0f, 2.1f);
        qmfx::ui::drawScrew (g, w - 62.0f, h - 20.0f, 5.0f, 2.1f);
    }
    qmfx::ui::drawMarkBadge (g, 480.0f, 28.0f, 34.0f, 21.0f, juce::Colour (0xffd8d6d0), pixelScale);

    // 9. Channel rows.
    const int rows = channelCount == 2 && full ? 2 : 1;
    for (int row = 0; row < rows; ++row)
    {
        // Row centres equal rowY in UmbrelEditor.cpp, and the x positions and diameters below
        // equal those its buildChannel() passes for the knobs. A mismatch would leave the scales
        // off-centre around their knobs.
        const float y = row == 0 ? 150.0f : 326.0f;
        // The proportions are fixed here and not read from the parameters, so a changed parameter
        // range needs new marks. The mark .1 at 0.42 lands at -24 degrees.
        drawKnobScale (g, 130, y, 100, { { ".01", 0.0f }, { ".03", 0.2f }, { ".1", 0.42f }, { ".3", 0.6f }, { "1", 0.81f }, { "3", 1.0f } }, 1, 10);
        drawKnobScale (g, 280, y, 100,
                       { { "1", 0.0f }, { "1.5", 0.13f }, { "2", 0.23f }, { "3", 0.375f }, { "4", 0.5f }, { "6", 0.66f }, { "10", 0.81f },
                         { "20", 0.91f }, { "\xe2\x88\x9e", 1.0f } },
                       0, 10);
        drawKnobScale (g, 430, y, 100, { { "-20", 0.0f }, { "-10", 0.25f }, { "0", 0.5f }, { "+10", 0.75f }, { "+20", 1.0f } }, 1, 10);
        drawKnobScale (g, 560, y, 60, { { "-20", 0.0f }, { "0", 0.5f }, { "+20", 1.0f } }, 3, 8.5f);
        drawKnobScale (g, 650, y, 60, { { "DRY", 0.0f }, { "50", 0.5f }, { "WET", 1.0f } }, 3, 8.5f);

        text (g, "THRESHOLD", 130, y + 80, 13, legend, 0.112f);
        text (g, "COMPRESSION", 280, y + 80, 13, legend, 0.112f);
        text (g, "OUTPUT", 430, y + 80, 13, legend, 0.112f);
        text (g, "INPUT", 560, y + 55, 11, legend, 0.096f);
        text (g, "MIX", 650, y + 55, 11, legend, 0.096f);
        text (g, "VOLTS RMS", 130, y + 30, 7.5f, secondary, 0.048f, true);
        text (g, "RATIO", 280, y + 30, 7.5f, secondary, 0.048f, true);
        text (g, "dB", 430, y + 30, 7.5f, secondary, 0.048f, true);
        text (g, "SC FILTER", 730, y - 22, 10, legend, 0.08f);
        text (g, "OFF   ON", 733, y + 22, 7.5f, secondary, 0.064f, true);
        if (row == 0)
        {
            // These sit 25 above the lamps' centres, which are lampRise = 70 over the row. On the
            // second row they would fall at 231, hard against the divider at 236.
            text (g, "BELOW", belowLampX, y - 95, 8.5f, legend, 0.08f);
            text (g, "ABOVE", aboveLampX, y - 95, 8.5f, legend, 0.08f);
        }
        if (channelCount == 2)
            text (g, row == 0 ? "LEFT / MID" : "RIGHT / SIDES", 605, y - 58, 9, secondary, 0.096f);
    }

    // 10. Channel divider.
    if (rows == 2)
    {
        line (g, 215, 236, 750, 236, juce::Colours::black.withAlpha (0.35f), 1.0f);
        line (g, 215, 237.2f, 750, 237.2f, juce::Colours::white.withAlpha (0.07f), 1.0f);
    }

    // 11. Meter wells.
    const int meters = full ? channelCount : 1;
    for (int i = 0; i < meters; ++i)
    {
        const float top = meterTop (channelCount, i), height = meterHeight (channelCount);
        juce::Path well;
        // The well is the meter's 100-wide face at x = 790 plus 6 on each side, hence 784 and 112.
        well.addRoundedRectangle (784.0f, top - 6.0f, 112.0f, height + 12.0f, 5.0f);
        qmfx::ui::drawPathShadow (g, well, 2.0f, 3.5f, 5.0f, 0.65f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2e241c), 0, top - 6.0f, juce::Colour (0xff120d0a), 0, top + height + 6.0f, false));
        g.fillPath (well);
        g.setColour (qmfx::ui::white (0x29));
        g.drawRoundedRectangle (784.6f, top - 5.4f, 110.8f, height + 10.8f, 5.0f, 0.8f);
        g.setColour (qmfx::ui::black (0x99));
        g.drawRoundedRectangle (789.2f, top - 0.8f, 101.6f, height + 1.6f, 4.0f, 1.2f);
    }

    // 12. Meter calibration legend.
    if (channelCount == 2 && full)
        text (g, "METER CAL", 726, 405, 7, secondary, 0.048f, true);
    else
        text (g, "METER CAL", 760, 233, 7, secondary, 0.048f, true);

    // The collapsed panel is 315 high, while the bottom row is centred at 330 or 460, so what
    // follows would fall across or below its lower edge.
    if (! full)
        return;

    // 13. The bottom row.
    const float b = bottom;
    drawKnobScale (g, 130, b, 50, { { "OFF", 0.0f }, { "50", 0.5f }, { "100", 1.0f } }, 3, 8);
    text (g, "NOISE", 130, b + 49, 10.5f, legend, 0.096f);

    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.38f), 0, b - 30, juce::Colours::black.withAlpha (0.12f), 0, b + 32, false));
    g.fillRoundedRectangle (385, b - 30, 190, 62, 4);
    line (g, 388, b - 29.4f, 572, b - 29.4f, juce::Colours::black.withAlpha (0.55f), 1.2f);
    line (g, 388, b + 31.6f, 572, b + 31.6f, juce::Colours::white.withAlpha (0.13f), 1.0f);
    text (g, "UMBREL", 480, b - 7, 34, legend, 0.24f);
    text (g, "VCA COMPRESSOR", 480, b + 20, 11.5f, legend.withAlpha (0.9f), 0.256f);

    if (channelCount == 2)
    {
        // Each legend is centred over its buttons: 660 is the middle of 610 to 710, and 822.5 that
        // of 755 to 890.
        text (g, "STEREO MODE", 660, b - 24, 9.5f, legend, 0.08f);
        text (g, "MONITOR", 822.5f, b - 24, 9.5f, legend, 0.08f);
    }
    qmfx::ui::drawLeverNut (g, leverX, b);
    text (g, "ON", leverX + 17, b - 30, 8.5f, secondary, 0.064f, true);
    text (g, "POWER", leverX, b + 47, 9, legend, 0.08f);
}
} // namespace umbrel::ui
