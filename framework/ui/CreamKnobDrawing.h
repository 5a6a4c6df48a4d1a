#pragma once

#include <juce_graphics/juce_graphics.h>

/** The cream knob's drawing, apart from its behaviour: the cached body and gloss layers and the
    live pointer. Message thread only. */
namespace qmfx::ui::cream
{
struct KnobGeometry
{
    float radius;
    float skirtDepth;
    int ridgeCount;
};

/** radius D/2, skirt depth 0.06·D, and 60, 40 or 28 ridges for a face over 100 px, over 60 px or smaller. */
KnobGeometry knobGeometry (float diameter) noexcept;

/** The skirt with its ridges and shadows and the face below the gloss. */
void drawKnobBody (juce::Graphics& g, float cx, float cy, float diameter);

/** The soft highlight over the face. */
void drawKnobGloss (juce::Graphics& g, float cx, float cy, float diameter);

/** The pointer line at a proportion 0..1 of the 300 degree travel. */
void drawKnobPointer (juce::Graphics& g, float cx, float cy, float diameter, float proportion);

/** Pointer angle (radians, clockwise from 12 o'clock) of a proportion: 300 degrees centred on 12 o'clock. */
inline float knobAngle (float proportion) noexcept { return proportion * 5.236f - 2.618f; }

/** A layer of artwork rendered into a cleared ARGB image of ceil(w·s) × ceil(h·s) pixels through
    a scale(s) transform. */
juce::Image renderLayer (float width, float height, float pixelScale, const std::function<void (juce::Graphics&)>& draw);
} // namespace qmfx::ui::cream::cream
