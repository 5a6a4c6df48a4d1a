/*
 * Supplies the gradient, path and line builders and the slot and screw painters of a fixed panel
 * layout. The path builders return shapes and leave colour to the caller. The screw painters work
 * out each angle from the screw's position, so screws differ from one another yet repaint
 * identically.
 */
#include "framework/ui/PanelStyle.h"

#include <cmath>

namespace qmfx::ui::panel
{
juce::ColourGradient chromeGradient (float y0, float y1)
{
    juce::ColourGradient gradient (juce::Colour (0xfffbfcfd), 0.0f, y0, juce::Colour (0xffd3d9dd), 0.0f, y1, false);
    gradient.addColour (0.42, juce::Colour (0xffa8b0b6));
    gradient.addColour (0.55, juce::Colour (0xff5c646a));
    gradient.addColour (0.8, juce::Colour (0xffb9c0c5));
    return gradient;
}

void drawLine (juce::Graphics& g, float x1, float y1, float x2, float y2, float width)
{
    g.drawLine ({ x1, y1, x2, y2 }, width);
}

juce::Path roundedRect (float x, float y, float w, float h, float corner)
{
    juce::Path p;
    p.addRoundedRectangle (x, y, w, h, corner);
    return p;
}

juce::Path arc (float cx, float cy, float r, float a0, float a1)
{
    juce::Path p;
    p.addCentredArc (cx, cy, r, r, 0.0f, a0, a1, true);
    return p;
}

void radialTick (juce::Graphics& g, float cx, float cy, float angle, float from, float to, float width)
{
    const auto a = pointAt (cx, cy, angle, from), b = pointAt (cx, cy, angle, to);
    drawLine (g, a.x, a.y, b.x, b.y, width);
}

void drawRackEarSlots (juce::Graphics& g, float earX, bool left, juce::Colour slot, juce::Colour lip)
{
    for (const auto y : { 32.0f, 368.0f })
    {
        g.setColour (slot);
        g.fillPath (roundedRect (earX + 9.0f, y - 6.0f, 26.0f, 12.0f, 6.0f));
        g.setColour (lip);
        drawLine (g, earX + 14.0f, y + 6.6f, earX + 30.0f, y + 6.6f, 0.8f);
        // The slot spans earX + 9 to earX + 35, so the screw sits 3 px off its centre (22),
        // towards the panel on both ears. The angle is 0.596 at y 32 and 1.604 at y 368.
        drawScrew (g, earX + (left ? 25.0f : 19.0f), y, 5.2f, 0.5f + 0.003f * y);
    }
}

void drawPanelCornerScrews (juce::Graphics& g)
{
    // The screw at (60, 16) gets the angle 0.35 + 0.12 + 0.064 = 0.534.
    for (const auto& p : { juce::Point<float> (60, 16), juce::Point<float> (900, 16), juce::Point<float> (60, 384), juce::Point<float> (900, 384) })
        drawScrew (g, p.x, p.y, 4.2f, 0.35f + 0.002f * p.x + 0.004f * p.y);
}

void drawHousingScrews (juce::Graphics& g, std::initializer_list<juce::Point<float>> points, float radius)
{
    for (const auto& p : points)
        drawScrew (g, p.x, p.y, radius, 0.8f + 0.01f * p.x);
}
} // namespace qmfx::ui::panel::panel
