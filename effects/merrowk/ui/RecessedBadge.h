#pragma once

#include <juce_graphics/juce_graphics.h>

namespace merrowk::ui
{
/** The maker mark sunk into the panel: a shaded recess with a lit lower rim and the mark on it,
    `markHeight` tall, its shadow one device pixel lower. Only the recess without a mark outline. */
void drawRecessedBadge (juce::Graphics& g, float cx, float cy, float diameter, float markHeight, juce::Colour markColour,
                        float pixelScale);

/** The same with a given mark outline (empty: the recess alone). */
void drawRecessedBadge (juce::Graphics& g, float cx, float cy, float diameter, float markHeight, juce::Colour markColour,
                        float pixelScale, const juce::Path& mark);

/** The mark outline scaled uniformly to `height` and centred on the point. */
juce::Path placedMark (const juce::Path& mark, float cx, float cy, float height);
} // namespace merrowk::ui
