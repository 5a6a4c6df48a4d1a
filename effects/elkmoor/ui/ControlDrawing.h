#pragma once

#include <juce_graphics/juce_graphics.h>

namespace elkmoor::ui
{
/** The nickel finish of bezels and washers: 0xfffbfaf5 at a to 0xff55524a at b, 0xffc4c2bb at 0.45. */
juce::ColourGradient nickelGradient (juce::Point<float> a, juce::Point<float> b);

/** The lever's mount: washer, hex nut, bore and rim light, centred at (cx, cy). */
void drawLeverBase (juce::Graphics& g, float cx, float cy);

/** The lever's arm from the pivot (cx, cy) at angle theta (0 points up, clockwise), length L. */
void drawLever (juce::Graphics& g, float cx, float cy, float theta, float length);
} // namespace elkmoor::ui
