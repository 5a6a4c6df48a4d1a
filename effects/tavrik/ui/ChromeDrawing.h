#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The multiband compressor's shared drawing: the chrome gradient, the lever mount and lever, knob
    scales and chrome bars. Later faceplates and controls draw with the same helpers. */
namespace tavrik::ui
{
/** White at the start, 0xffd6dde2 at 0.45, 0xff4c555c at the end. */
juce::ColourGradient chromeGradient (float x1, float y1, float x2, float y2);
juce::Rectangle<float> localBoundsF (const juce::Component& c);
/** Each of red, green and blue moved towards white: 255 - (255 - c) * keep; alpha kept. */
juce::Colour towardsWhite (juce::Colour c, float keep);
/** Red, green and blue scaled; alpha kept. */
juce::Colour scaled (juce::Colour c, float factor);
/** An alpha fraction as its byte: 255 q rounded, 0 at or below 0, 255 at or above 1. */
juce::uint8 alphaOf (float q);

void drawLeverBase (juce::Graphics& g, float x, float y, float scale);
void drawLever (juce::Graphics& g, float x, float y, float angle, float length, float scale);
/** count ticks over 300 degrees; the ends and the middle are major. */
void drawKnobScale (juce::Graphics& g, float cx, float cy, float innerRadius, float outerRadius, int count, juce::Colour colour);
void drawChromeBar (juce::Graphics& g, juce::Rectangle<float> r, bool horizontalGradient);
} // namespace tavrik::ui
