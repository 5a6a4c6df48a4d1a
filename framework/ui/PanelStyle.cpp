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
} // namespace qmfx::ui::panel::panel
