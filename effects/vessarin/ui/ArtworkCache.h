#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vessarin::ui
{
/** The editor's rule for costly artwork (knob bodies, meter cases, the faceplate): it is drawn
    once into an image at the device pixel scale and blitted afterwards, and drawn again only when
    that scale moves by more than 0.01, so window scaling by a hair does not re-render. */
bool artworkNeedsRender (const juce::Image& image, float imageScale, float pixelScale);

/** A cleared native ARGB image covering width x height logical pixels at `pixelScale`, at least
    1 x 1 device pixels. */
juce::Image makeArtworkImage (float width, float height, float pixelScale);

/** Draws an artwork image made at `imageScale` so that each of its pixels lands on one device
    pixel (the transform scale(1/imageScale) at the origin). */
void drawArtworkImage (juce::Graphics& g, const juce::Image& image, float imageScale);
} // namespace vessarin::ui
