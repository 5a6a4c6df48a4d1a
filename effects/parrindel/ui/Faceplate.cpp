/*
 * Paints the static artwork behind the limiter's controls. Painting goes through the artwork
 * cache, whose callback runs the whole drawing in panel coordinates; the result depends on the
 * panel size, the pixel scale and the channel count, not on parameter values. Later steps paint
 * over earlier ones, so the panel gradient comes first, then ears and screws, then legends, name
 * plate and word-length box. Many positions are literals for a 960-wide panel and have to agree
 * with the bounds the editor gives the live controls.
 */
#include "effects/parrindel/ui/Faceplate.h"

#include "effects/parrindel/ui/Knurl.h"
#include "effects/parrindel/ui/StepSelector.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"
#include "framework/ui/MakerMark.h"

#include <cmath>

namespace parrindel::ui
{
namespace
{
const juce::Colour cream (0xfff1e9d8);
const juce::Colour panelTop (0xff5a1620), panelBottom (0xff3f0f17);

// Colour of the panel gradient at fraction p of its height (0 top, 1 bottom), so that a patch
// painted later can blend into the panel.
juce::Colour panelAt (float p) { return mixTowards (panelTop, panelBottom, p); }

juce::Colour withFraction (juce::Colour c, float f) { return c.withAlpha (qmfx::ui::alphaByte (f)); }

void text (juce::Graphics& g, const juce::String& t, float x, float y, float height, float kerning, juce::Colour colour = cream)
{
    qmfx::ui::drawCentredText (g, t, x, y, height, colour, kerning);
}

struct SelectorLegend
{
    float x;
    const char* title;
    float sweep;
    std::vector<const char*> labels;
};
} // namespace

Faceplate::Faceplate (int channelCount) : channels (channelCount) { setInterceptsMouseClicks (false, false); }

void Faceplate::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // The callback holds the size by value, and render reads no member but the constant channel
    // count, so moving a control can't make the cached drawing stale.
    cache.draw (g, w, h, [this, w, h] (juce::Graphics& pg, float scale) { render (pg, w, h, scale); });
}

void Faceplate::render (juce::Graphics& g, float w, float h, float pixelScale) const
{
    // Panel, sheen and glow.
    g.setGradientFill (juce::ColourGradient::vertical (panelTop, 0.0f, panelBottom, h));
    // The fill stops 44 units short of each side because the rack ears take those strips further
    // down.
    g.fillRect (44.0f, 0.0f, w - 88.0f, h);
    // A diagonal highlight, transparent at both ends and brightest at 0.4 of the way. The uint8
    // casts select the byte overload of withAlpha; a plain int literal would be ambiguous with the
    // float overload.
    juce::ColourGradient sheen (juce::Colours::white.withAlpha ((juce::uint8) 0), 0.12f * w, 0.0f, juce::Colours::white.withAlpha ((juce::uint8) 0),
                                0.8f * w, h, false);
    sheen.addColour (0.4, withFraction (juce::Colours::white, 0.075f));
    sheen.addColour (0.5, withFraction (juce::Colours::white, 0.035f));
    sheen.addColour (0.62, withFraction (juce::Colours::white, 0.0f));
    g.setGradientFill (sheen);
    g.fillRect (44.0f, 0.0f, w - 88.0f, h);
    const juce::Colour glow (0xffff9aa0);
    // The final true makes this gradient radial: the second point only sets the radius, here 0.85w
    // - 0.35w, or half the panel width.
    g.setGradientFill (juce::ColourGradient (withFraction (glow, 0.05f), 0.35f * w, 0.25f * h, glow.withAlpha ((juce::uint8) 0), 0.85f * w,
                                             0.25f * h, true));
    g.fillRect (44.0f, 0.0f, w - 88.0f, h);

    g.setColour (withFraction (juce::Colours::white, 0.16f));
    g.drawLine (44.0f, 1.0f, w - 44.0f, 1.0f, 1.2f);
    g.setColour (withFraction (juce::Colours::black, 0.45f));
    g.drawLine (44.0f, h - 1.0f, w - 44.0f, h - 1.0f, 1.6f);

    // Rack ears.
    for (int i = 0; i < 2; ++i)
    {
        const float x0 = i == 0 ? 0.0f : w - 44.0f;
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1c1a1a), x0, 0.0f, juce::Colour (0xff0b0a0a), x0 + 44.0f, h, false));
        g.fillRect (x0, 0.0f, 44.0f, h);
        const float seam = i == 0 ? 44.0f : w - 44.0f;
        g.setColour (withFraction (juce::Colours::black, 0.7f));
        g.drawLine (seam, 0.0f, seam, h, 1.4f);
        g.setColour (withFraction (juce::Colours::white, 0.07f));
        g.drawLine (x0 + 1.0f, 0.0f, x0 + 1.0f, h, 0.8f);
        for (const float y : { 34.0f, h - 34.0f })
        {
            g.setColour (juce::Colour (0xff030303));
            // The corner radius is half the 12-unit height, which gives the slot fully round ends.
            // Its centre is x0 + 10 + 12, where the screw goes.
            g.fillRoundedRectangle (x0 + 10.0f, y - 6.0f, 24.0f, 12.0f, 6.0f);
            g.setColour (withFraction (juce::Colours::white, 0.1f));
            g.drawRoundedRectangle (x0 + 10.0f, y - 6.0f + 0.8f, 24.0f, 12.0f, 6.0f, 0.8f);
            qmfx::ui::drawScrew (g, x0 + 22.0f, y, 5.0f, (float) i + 0.4f);
        }
    }

    qmfx::ui::drawScrew (g, 64.0f, 16.0f, 5.0f, 0.9f);
    qmfx::ui::drawScrew (g, w - 64.0f, 16.0f, 5.0f, 0.9f);
    qmfx::ui::drawScrew (g, 64.0f, h - 11.0f, 5.0f, 2.1f);
    qmfx::ui::drawScrew (g, w - 64.0f, h - 11.0f, 5.0f, 2.1f);

    qmfx::ui::drawMarkBadge (g, 480.0f, 24.0f, 34.0f, 21.0f, juce::Colour (0xffc8c6c0), pixelScale);

    // Columns: counter labels, index marks, units, knob names.
    const float columns[] { 205.0f, 480.0f, 755.0f };
    // The column positions repeat those in the editor, which centres meters, counters and knobs on
    // the same x values; moving a column means changing both.
    const char* const names[] { "THRESHOLD", "RELEASE", "CEILING" };
    for (int k = 0; k < 3; ++k)
    {
        // The middle column has one counter in mono and stereo alike, so it keeps the single label
        // even with two channels. In stereo the outer columns carry two 50-wide counters reaching
        // x - 53 and x + 53, and the letters at x - 62 and x + 62 fall just outside them.
        const float x = columns[k];
        if (k == 1 || channels != 2)
            text (g, "PEAK", x + 45.0f, 181.0f, 9.5f, 0.048f);
        else
        {
            text (g, "L", x - 62.0f, 181.0f, 10.0f, 0.032f);
            text (g, "R", x + 62.0f, 181.0f, 10.0f, 0.032f);
        }
        juce::Path mark;
        mark.addTriangle (x - 6.0f, 197.0f, x + 6.0f, 197.0f, x, 207.0f);
        g.setColour (withFraction (juce::Colours::black, 0.3f));
        // The shadow is the same path shifted slightly right and down. It has to be filled before
        // the cream mark, which then leaves only its edge showing.
        g.fillPath (mark, juce::AffineTransform::translation (0.6f, 0.9f));
        g.setColour (cream);
        g.fillPath (mark);
        text (g, k == 1 ? "ms" : "dB", x + 19.0f, 202.0f, 10.0f, 0.024f);
        text (g, names[k], x, 326.0f, 13.0f, 0.112f);
    }

    // Name plate.
    juce::Path plate;
    plate.addRoundedRectangle (47.0f, 377.0f, 210.0f, 70.0f, 3.0f);
    qmfx::ui::drawPathShadow (g, plate, 1.5f, 3.0f, 4.0f, 0.6f);
    juce::ColourGradient metal (juce::Colour (0xfff5f4f0), 47.0f, 377.0f, juce::Colour (0xff6b6964).brighter (0.4f), 257.0f, 447.0f, false);
    metal.addColour (0.45, juce::Colour (0xffc8c6c0));
    g.setGradientFill (metal);
    g.fillPath (plate);
    juce::ColourGradient band (juce::Colours::white.withAlpha ((juce::uint8) 0), 47.0f, 377.0f, juce::Colours::white.withAlpha ((juce::uint8) 0),
                               257.0f, 447.0f, false);
    // The two stops are close together, so the highlight drops from alpha 89 to 0 within 7% of the
    // diagonal and reads as a sharp reflection.
    band.addColour (0.35, juce::Colours::white.withAlpha ((juce::uint8) 89));
    band.addColour (0.42, juce::Colours::white.withAlpha ((juce::uint8) 0));
    g.setGradientFill (band);
    g.fillPath (plate);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
    g.strokePath (plate, juce::PathStrokeType (0.8f));
    qmfx::ui::drawScrew (g, 55.0f, 412.0f, 3.2f, 0.7f);
    qmfx::ui::drawScrew (g, 249.0f, 412.0f, 3.2f, 0.7f);
    text (g, "PARRINDEL", 152.0f, 403.0f, 31.0f, 0.256f, juce::Colour (0xff1b1414));
    text (g, "PEAK LIMITER", 152.0f, 432.0f, 13.0f, 0.24f, juce::Colour (0xff1b1414).withAlpha ((juce::uint8) 230));

    // Rocker legends.
    for (const auto& [x, name] : { std::pair { 300.0f, "LINK" }, { 396.0f, "AUTO RELEASE" }, { 845.0f, "POWER" } })
    {
        // The x values repeat the rocker centres in the editor, so a moved switch needs its legend
        // moved here too.
        text (g, "ON", x + 37.0f, 397.0f, 12.0f, 0.024f);
        text (g, "OFF", x + 39.0f, 427.0f, 12.0f, 0.024f);
        text (g, name, x, 461.0f, 13.0f, 0.064f);
    }

    // Word-length section.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
    g.drawRoundedRectangle (458.6f, 354.8f, 344.0f, 122.0f, 5.0f, 1.0f);
    g.setColour (cream.withAlpha ((juce::uint8) 0x8c));
    g.drawRoundedRectangle (458.0f, 354.0f, 344.0f, 122.0f, 5.0f, 0.9f);
    // Covers the stretch of border behind the title. The patch is 128 wide and centred on 630, and
    // takes its colours from the panel gradient at about the same height, so it looks like a gap
    // in the line.
    g.setGradientFill (juce::ColourGradient::vertical (panelAt (354.0f / h), 346.0f, panelAt (366.0f / h), 362.0f));
    g.fillRect (566.0f, 346.0f, 128.0f, 16.0f);
    text (g, "WORD LENGTH", 630.0f, 354.0f, 12.0f, 0.072f);

    // Centres and sweeps mirror the editor's selector placement: 520 is the left edge 484 plus
    // half of the 72-unit width. The sweep must be the one passed to the matching StepSelector, or
    // marks and pointer positions disagree.
    const SelectorLegend legends[] { { 520.0f, "QUANTIZE", 150.0f, { "24", "22", "20", "18", "16" } },
                                     { 630.0f, "DITHER", 90.0f, { "NONE", "1", "2" } },
                                     { 740.0f, "SHAPING", 150.0f, { "OFF", "MOD", "NORM", "ULTRA" } } };
    for (const auto& legend : legends)
    {
        const juce::Point<float> centre (legend.x, 418.0f);
        const int n = (int) legend.labels.size();
        for (int k = 0; k < n; ++k)
        {
            const float a = StepSelector::stepAngle (k, n, legend.sweep);
            g.setColour (cream.withAlpha ((juce::uint8) 0xcc));
            g.drawLine ({ pointAt (centre, a, 27.0f), pointAt (centre, a, 33.0f) }, 1.4f);
            const float W = qmfx::ui::familyFont (12.0f, 0.0f).getStringWidthFloat (legend.labels[(size_t) k]);
            // Wide labels are pushed further out when they sit beside the dial, so that their
            // inner edge, not their centre, clears the marks. At a = 0 the distance is 38 + 6 = 44
            // whatever the width; at 90 degrees a label 30 wide gets 15 + 38 = 53, leaving its
            // near edge at 38.
            const float F = std::abs (std::sin (a)) * W / 2.0f + 38.0f + std::abs (std::cos (a)) * 6.0f;
            const auto at = pointAt (centre, a, F);
            text (g, legend.labels[(size_t) k], at.x, at.y, 12.0f, 0.004f);
        }
        text (g, legend.title, legend.x, 463.0f, 13.0f, 0.064f);
    }
}
} // namespace parrindel::ui
