#pragma once

#include "framework/ui/ChromeSwitches.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The multiband compressor's shared drawing: the chrome gradient, the lever mount and lever, knob
    scales and chrome bars. Later faceplates and controls draw with the same helpers. */
namespace tavrik::ui
{
/** The compressor's chrome: 0xffd6dde2 at 0.45, 0xff4c555c at the end. */
const qmfx::ui::ChromeStops chromeStops { juce::Colour (0xffd6dde2), juce::Colour (0xff4c555c) };
/** White at the start, then the compressor's chrome stops. */
juce::ColourGradient chromeGradient (float x1, float y1, float x2, float y2);
juce::Rectangle<float> localBoundsF (const juce::Component& c);
using qmfx::ui::scaled;
using qmfx::ui::towardsWhite;
/** An alpha fraction as its byte: 255 q rounded, 0 at or below 0, 255 at or above 1. */
juce::uint8 alphaOf (float q);

void drawLeverBase (juce::Graphics& g, float x, float y, float scale);
void drawLever (juce::Graphics& g, float x, float y, float angle, float length, float scale);
/** count ticks over 300 degrees; the ends and the middle are major. */
void drawKnobScale (juce::Graphics& g, float cx, float cy, float innerRadius, float outerRadius, int count, juce::Colour colour);
void drawChromeBar (juce::Graphics& g, juce::Rectangle<float> r, bool horizontalGradient);
} // namespace tavrik::ui
