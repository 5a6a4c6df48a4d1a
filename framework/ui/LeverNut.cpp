/*
 * Draws a lever's nut from the outside in: shadowed round bushing, six shaded facets, flat
 * hexagonal face and dark hole. One loop fills the facets between radii 8.5 and 11.5 and collects
 * their inner corners for the face, which is filled afterwards.
 */
#include "framework/ui/LeverNut.h"

#include "framework/ui/DrawingHelpers.h"

namespace qmfx::ui
{
void drawLeverNut (juce::Graphics& g, float x, float y)
{
    const auto bushing = circle (x, y, 15.0f);
    drawPathShadow (g, bushing, 2.0f, 3.0f, 4.0f, 0.7f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe6e8ea), x - 10.0f, y - 12.0f, juce::Colour (0xff5a5e63), x + 11.0f, y + 13.0f, false));
    g.fillPath (bushing);
    g.setColour (black (0x80));
    g.strokePath (bushing, juce::PathStrokeType (0.8f));

    juce::Path face;
    for (int i = 0; i < 6; ++i)
    {
        // Corners start at 30 degrees and step by 60, so one facet's end is the next one's start
        // and the ring closes without gaps.
        const float a = (float) i * juce::MathConstants<float>::twoPi / 6.0f + 0.5236f, b = a + 1.0471976f;
        juce::Path facet;
        facet.startNewSubPath (polar (x, y, 11.5f, a));
        facet.lineTo (polar (x, y, 11.5f, b));
        facet.lineTo (polar (x, y, 8.5f, b));
        facet.lineTo (polar (x, y, 8.5f, a));
        facet.closeSubPath();
        // The cosine peaks for a facet facing -45 degrees; the first, facing 60, gets (cos 105 *
        // 0.5 + 0.5) * 0.9, about 0.33.
        const float light = (std::cos ((a + b) / 2.0f + 0.785f) * 0.5f + 0.5f) * 0.9f;
        g.setColour (juce::Colour (0xff3c3f43).interpolatedWith (juce::Colour (0xfff2f3f4), light));
        g.fillPath (facet);
        if (i == 0)
            face.startNewSubPath (polar (x, y, 8.5f, a));
        else
            face.lineTo (polar (x, y, 8.5f, a));
    }
    face.closeSubPath();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd8dadd), x - 6.0f, y - 6.0f, juce::Colour (0xff8a8e93), x + 6.0f, y + 6.0f, false));
    g.fillPath (face);
    g.setColour (juce::Colour (0xff101112));
    g.fillEllipse (x - 4.6f, y - 4.6f, 9.2f, 9.2f);
    g.setColour (white (0x40));
    g.drawEllipse (x - 4.6f, y - 4.6f, 9.2f, 9.2f, 0.6f);
}
} // namespace qmfx::ui
