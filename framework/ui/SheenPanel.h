#pragma once

#include "framework/ui/PanelStyle.h"

#include <juce_graphics/juce_graphics.h>

/** The rack compressors' painted front panel: a vertical base gradient from the top colour to
    the bottom one (a third of the way at 45 %), under a diagonal sheen of white bands that ends
    in a faint shadow. Each product gives its colours, where the sheen starts and how strong its
    bands are. Message thread only. */
namespace qmfx::ui
{
struct PanelSheen
{
    juce::Colour top, bottom;
    float sheenStartX;
    int bandAlphas[5]; ///< white at 10, 20, 30, 34 and 36 % along the sheen
    int shadowAlpha;   ///< black at 62 %
};

inline void drawSheenPanel (juce::Graphics& g, juce::Rectangle<float> panel, const PanelSheen& look)
{
    using panel::withAlphaByte;
    juce::ColourGradient base (look.top, 0.0f, 0.0f, look.bottom, 0.0f, 400.0f, false);
    base.addColour (0.45, look.top.interpolatedWith (look.bottom, 0.35f));
    g.setGradientFill (base);
    g.fillRect (panel);

    const auto white = [] (int a) { return withAlphaByte (juce::Colours::white, a); };
    juce::ColourGradient sheen (white (0), look.sheenStartX, -60.0f, white (0), 604.0f, 560.0f, false);
    sheen.addColour (0.1, white (look.bandAlphas[0]));
    sheen.addColour (0.2, white (look.bandAlphas[1]));
    sheen.addColour (0.3, white (look.bandAlphas[2]));
    sheen.addColour (0.34, white (look.bandAlphas[3]));
    sheen.addColour (0.36, white (look.bandAlphas[4]));
    sheen.addColour (0.62, withAlphaByte (juce::Colours::black, look.shadowAlpha));
    g.setGradientFill (sheen);
    g.fillRect (panel);
}
} // namespace qmfx::ui
