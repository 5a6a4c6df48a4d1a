#pragma once

#include <juce_graphics/juce_graphics.h>

/** The drawing routines the bus compressor's controls share: chrome gradient, lever mount and
    lever, amber lamp and the fluted ivory knob body. Angles: 0 points up, positive clockwise.
    Stateless; message thread. */
namespace fenwitch::ui
{
inline constexpr juce::uint32 chromeLight = 0xfff4f6f7, chromeMid = 0xffb3babf, chromeDark = 0xff474e54;
inline constexpr juce::uint32 cream = 0xffe9dfc6, sand = 0xffb4ab95, amber = 0xffffb238;

/** The point at radius r and angle a around (cx, cy). */
juce::Point<float> polar (float cx, float cy, float r, float a) noexcept;

juce::ColourGradient metalGradient (float x1, float y1, float x2, float y2);

/** Light from the upper left: 0.5 + 0.5 cos (angle + pi/4). */
float gripShade (float angle) noexcept;

void drawLeverBase (juce::Graphics& g, float cx, float cy, float s);
void drawLever (juce::Graphics& g, float cx, float cy, float angle, float length, float s);
void drawLamp (juce::Graphics& g, float cx, float cy, float r, float level);
void drawKnobBody (juce::Graphics& g, float cx, float cy, float d);
} // namespace fenwitch::ui
