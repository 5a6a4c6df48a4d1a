#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qmfx::ui
{
/** The maker mark sunk into the panel: a shaded recess with a lit lower rim and the mark on it,
    `markHeight` tall, its shadow one device pixel lower. Only the recess without a mark outline. */
void drawRecessedBadge (juce::Graphics& g, float cx, float cy, float diameter, float markHeight, juce::Colour markColour,
                        float pixelScale);

/** The same with a given mark outline (empty: the recess alone). */
void drawRecessedBadge (juce::Graphics& g, float cx, float cy, float diameter, float markHeight, juce::Colour markColour,
                        float pixelScale, const juce::Path& mark);

/** The recessed maker badge (34 px, mark 21 px) with the mark in chrome over it, at a centre. */
void drawChromeBadge (juce::Graphics& g, float cx, float cy);

/** The mark outline scaled uniformly to `height` and centred on the point. */
juce::Path placedMark (const juce::Path& mark, float cx, float cy, float height);
} // namespace qmfx::ui
