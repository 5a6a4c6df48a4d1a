#pragma once

#include "framework/ui/BarTheme.h"

#include <juce_graphics/juce_graphics.h>

namespace qmfx::ui
{
/** Width of the text set as one line in the font: the right edge of the glyph arrangement's
    bounds, trailing blanks included; 0 for an empty text. All bar geometry is measured with it. */
float textWidth (const juce::Font& font, const juce::String& text);

/** The shared look of the bar's SIZE RESET and BYPASS buttons; `on` draws the lit state. */
void drawBarButton (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& text,
                    const juce::Font& font, const BarTheme& theme, bool highlighted, bool down, bool on);
} // namespace qmfx::ui
