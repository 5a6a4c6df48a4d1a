/*
 * Supplies the drawing helpers for the panel artwork. Text, ticks and frames share one method: a
 * wider dark halo goes down first and the light shape is drawn over it, which keeps them readable
 * on the mottled plate. The texture comes from scatterBlobs, which walks a grid, draws random
 * numbers for each cell and hands the accepted cells to drawBlob. Both take numbers from the same
 * generator, so the pattern depends on the exact sequence of draws.
 */
#include "effects/gorvath/ui/FaceplateDrawing.h"
#include "framework/ui/KnobScale.h"

#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace gorvath::ui
{
namespace
{
const juce::Colour haloColour = juce::Colour (plate::halo).withAlpha (178.0f / 255.0f);

using qmfx::ui::polar;

} // namespace

// Eight copies of the text, offset by 0.9 sideways, vertically and diagonally, build the halo. The
// coloured copy comes last so that none of them covers it.
void drawShadowedText (juce::Graphics& g, const juce::String& text, float cx, float cy, float height,
                       juce::Colour colour, float kerning)
{
    static const float offsets[][2] = { { -0.9f, 0.0f },  { 0.9f, 0.0f },  { 0.0f, -0.9f }, { 0.0f, 0.9f },
                                        { -0.9f, -0.9f }, { 0.9f, -0.9f }, { -0.9f, 0.9f }, { 0.9f, 0.9f } };
    for (auto& o : offsets)
        qmfx::ui::drawCentredText (g, text, cx + o[0], cy + o[1], height, haloColour, kerning);
    qmfx::ui::drawCentredText (g, text, cx, cy, height, colour, kerning);
}

void drawTick (juce::Graphics& g, float cx, float cy, float innerRadius, float outerRadius, float angle,
               float thickness, juce::Colour colour)
{
    auto line = [&] (float r1, float r2, float w, juce::Colour c) {
        juce::Path p;
        p.startNewSubPath (polar (cx, cy, r1, angle));
        p.lineTo (polar (cx, cy, r2, angle));
        g.setColour (c);
        g.strokePath (p, juce::PathStrokeType (w));
    };
    line (innerRadius - 0.8f, outerRadius + 0.8f, thickness + 1.8f, haloColour);
    line (innerRadius, outerRadius, thickness, colour);
}

void drawKnobScale (juce::Graphics& g, float cx, float cy, float diameter, const std::function<float (double)>& mapping,
                    const std::vector<double>& ticks, const std::vector<double>& labels,
                    const std::vector<double>& highlighted)
{
    qmfx::ui::KnobScaleStyle style;
    // The shared scale code draws through these two functions, so its labels and ticks get this
    // panel's halo. Their parameter lists must stay compatible with the style's members.
    style.text = drawShadowedText;
    style.tick = drawTick;
    style.tickColour = style.labelColour = juce::Colour (plate::caption);
    style.emphasisColour = juce::Colour (plate::legend);
    qmfx::ui::drawKnobScale (g, cx, cy, diameter, mapping, ticks, labels, highlighted, style);
}

void drawSectionFrame (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title)
{
    // Measured with the same height and kerning as the title drawn at the end, plus 8 of clear
    // space on each side. Change one and the other must follow, or the line will run into the
    // text.
    const auto gap = qmfx::ui::familyFont (13.0f, 0.1f).getStringWidthFloat (title) + 16.0f;
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto cx = x + w / 2.0f;
    juce::Path p;
    // The outline starts left of the title, runs down the left side, along the bottom and up the
    // right side, and ends right of the title. It is left open so that the top edge keeps its gap.
    p.startNewSubPath (cx - gap / 2.0f, y);
    p.lineTo (x + 6.0f, y);
    p.quadraticTo (x, y, x, y + 6.0f);
    p.lineTo (x, y + h - 6.0f);
    p.quadraticTo (x, y + h, x + 6.0f, y + h);
    p.lineTo (x + w - 6.0f, y + h);
    p.quadraticTo (x + w, y + h, x + w, y + h - 6.0f);
    p.lineTo (x + w, y + 6.0f);
    p.quadraticTo (x + w, y, x + w - 6.0f, y);
    p.lineTo (cx + gap / 2.0f, y);
    g.setColour (haloColour);
    g.strokePath (p, juce::PathStrokeType (2.8f));
    g.setColour (juce::Colour (plate::caption));
    g.strokePath (p, juce::PathStrokeType (1.0f));
    drawShadowedText (g, title, cx, y, 13.0f, juce::Colour (plate::legend), 0.1f);
}

// The words stand at fixed heights 30 above and below y = 386, the middle of the lever's bounds in
// the editor.
void drawSwitchLegends (juce::Graphics& g, float x, const juce::String& upper, const juce::String& lower)
{
    drawShadowedText (g, upper, x, 356.0f, 12.0f, juce::Colour (plate::caption), 0.06f);
    drawShadowedText (g, lower, x, 416.0f, 12.0f, juce::Colour (plate::caption), 0.06f);
}

void drawBlob (juce::Graphics& g, TextureGenerator& gen, float cx, float cy, float rx, float ry, float rotation,
               juce::Colour colour)
{
    // The ten numbers are taken up front, two for each wave order from 2 to 6: order 2 uses b[0]
    // and b[1], order 6 uses b[8] and b[9].
    float b[10];
    for (auto& v : b)
        v = gen.next();
    float amplitude[7] {}, phase[7] {};
    for (int n = 2; n <= 6; ++n)
    {
        // Dividing by n makes the finer ripples weaker. For draws from 0 to 1, order 2 ranges from
        // 0.075 to 0.27 and order 6 from 0.025 to 0.09.
        amplitude[n] = 3.0f * (0.05f + 0.13f * b[2 * n - 4]) / (float) n;
        phase[n] = 6.2832f * b[2 * n - 3];
    }
    juce::Path p;
    const auto cr = std::cos (rotation), sr = std::sin (rotation);
    for (int i = 0; i < 72; ++i)
    {
        const auto t = 6.2832f * (float) i / 72.0f;
        auto m = 1.0f;
        for (int n = 2; n <= 6; ++n)
            m += amplitude[n] * std::cos ((float) n * t + phase[n]);
        // The five amplitudes can add up to about 0.78, which could pull the radius down to 0.22
        // of its nominal size. The floor of 0.35 stops the blob from pinching in at the middle.
        m = std::max (0.35f, m);
        const auto lx = m * rx * std::cos (t), ly = m * ry * std::sin (t);
        const juce::Point<float> q (cx + lx * cr - ly * sr, cy + lx * sr + ly * cr);
        if (i == 0)
            p.startNewSubPath (q);
        else
            p.lineTo (q);
    }
    p.closeSubPath();
    g.setColour (colour);
    g.fillPath (p);
}

int scatterBlobs (juce::Graphics& g, TextureGenerator& gen, juce::Rectangle<float> area, float S, float probability,
                  float sizeMin, float sizeMax, float aspectMin, float aspectMax, float rotationSpread,
                  juce::Colour colour)
{
    int drawn = 0;
    // The grid starts half a spacing outside the area and ends half a spacing beyond it, so the
    // edges are covered too. For the 1072 x 600 plate and S = 150 that is 9 columns by 7 rows, or
    // 63 cells.
    for (auto y = area.getY() - S / 2.0f; y < area.getBottom() + S / 2.0f; y += 0.8f * S)
        for (auto x = area.getX() - S / 2.0f; x < area.getRight() + S / 2.0f; x += S)
        {
            // Six numbers are drawn before the cell is accepted or rejected. A rejected cell uses
            // 6 and an accepted one 16, so changing the probability also shifts the blobs that
            // follow.
            float u[6];
            for (auto& v : u)
                v = gen.next();
            // Jitter reaches 0.4 S sideways and 0.3 S vertically, which is 60 and 45 for S = 150.
            const auto cx = x + (u[0] - 0.5f) * 0.8f * S;
            const auto cy = y + (u[1] - 0.5f) * 0.6f * S;
            const auto rx = sizeMin + u[2] * (sizeMax - sizeMin);
            const auto ry = (aspectMin + u[3] * (aspectMax - aspectMin)) * rx;
            const auto rotation = (u[4] - 0.5f) * 2.0f * rotationSpread;
            if (probability > u[5])
            {
                drawBlob (g, gen, cx, cy, rx, ry, rotation, colour);
                ++drawn;
            }
        }
    return drawn;
}
} // namespace gorvath::ui
