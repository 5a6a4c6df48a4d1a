#pragma once

#include "framework/ui/ChromeSwitches.h"

#include <juce_graphics/juce_graphics.h>

/** The chrome of the dynamic equalizer's controls: satin gradients, the lever's mount and shaft. */
namespace kolvane::ui
{
/** The equalizer's chrome: 0xffc9d0d6 at 0.45, 0xff4f585f at the end. */
const qmfx::ui::ChromeStops chromeStops { juce::Colour (0xffc9d0d6), juce::Colour (0xff4f585f) };

/** White at `from` to 0xff4f585f at `to`, with 0xffc9d0d6 at 0.45. */
juce::ColourGradient chromeGradient (juce::Point<float> from, juce::Point<float> to);

/** The lever's round mount, hexagon nut and dark hole at (cx, cy), scaled by s. */
void drawLeverBase (juce::Graphics& g, float cx, float cy, float s);

/** The lever's collar, shaft and ball at (cx, cy), pointing at `angle` (0 up, clockwise), `length`
    long, scaled by s. */
void drawLever (juce::Graphics& g, float cx, float cy, float angle, float length, float s);
} // namespace kolvane::ui
