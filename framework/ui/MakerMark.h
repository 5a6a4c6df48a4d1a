#pragma once

#include <juce_graphics/juce_graphics.h>

/** The maker mark: its outline comes from the embedded SVG "qm_mark_svg", parsed once per process,
    and is shown on a small circular badge. Message thread only (the one-time parse is thread-safe). */
namespace qmfx::ui
{
/** Builds the mark outline from the embedded resource. */
juce::Path parseMarkPath();

/** Builds a mark outline from SVG text: the "d" of the first "path" child of the root element,
    filled even-odd. Anything unreadable gives an empty path. */
juce::Path parseMarkPath (const juce::String& svgText);

/** The process-wide mark outline, built on the first call. */
const juce::Path& markPath();

/** How far the mark's shadow drops, in logical pixels: the pixel scale rounded (at least 1) device
    pixels. */
float markShadowDrop (float pixelScale);

/** The badge with the mark `markHeight` tall centred on the point. `pixelScale` is the caller's
    physical pixels per logical pixel; the mark's shadow drops by one device pixel or more. */
void drawMarkBadge (juce::Graphics& g, float centreX, float centreY, float diameter, float markHeight,
                    juce::Colour markColour, float pixelScale);

/** The same badge with a given outline; an empty outline draws the badge without a mark. */
void drawMarkBadge (juce::Graphics& g, float centreX, float centreY, float diameter, float markHeight,
                    juce::Colour markColour, float pixelScale, const juce::Path& mark);
} // namespace qmfx::ui
