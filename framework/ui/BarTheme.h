#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qmfx::ui
{
/** A product's colours and titles. The editor fills one and hands it to the look-and-feel (which
    reads it once) and to the preset bar (which keeps a copy). */
struct BarTheme
{
    juce::Colour textColour;      ///< main text colour
    juce::Colour accentColour;    ///< edited state, selections, lit buttons
    juce::Colour highlightColour; ///< hovered and lit text
    juce::String monoTitle;       ///< editor title of a mono build (channel mode 1)
    juce::String stereoTitle;     ///< editor title of any other build
};
} // namespace qmfx::ui
