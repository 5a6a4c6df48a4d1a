#pragma once

#include "framework/ui/LeverNut.h"

#include <juce_graphics/juce_graphics.h>

/** The delay panel's shared drawing: colours, knob bodies and pointers, lamps, the lever nut and
    toggle lever, legends. Angles are in radians, 0 straight up, clockwise. Later products draw
    the lever nut and the toggle lever through these. Message thread. */
namespace bressik::ui
{
inline constexpr juce::uint32 creamText = 0xfff0e6cf;
inline constexpr juce::uint32 amberAccent = 0xffffb238;
inline constexpr juce::uint32 knobRingTop = 0xff3a3633;

/** (cx + r sin a, cy - r cos a). */
juce::Point<float> pointOnCircle (float cx, float cy, float r, float angle) noexcept;

/** A knob proportion 0..1 as its pointer angle: a 300 degree sweep centred on straight up. */
float pointerAngle (float proportion) noexcept;

/** The knurled knob body with its cap and ivory centre, centred on (cx, cy). */
void drawKnobBody (juce::Graphics& g, float cx, float cy, float diameter);
void drawKnobCentre (juce::Graphics& g, float cx, float cy, float radius);
/** The body in an image of the box at a pixel scale (the knobs' cached artwork). */
juce::Image renderKnobBody (juce::Rectangle<float> box, float pixelScale, float diameter);
/** The cream pointer line with its shadow. */
void drawKnobPointer (juce::Graphics& g, juce::Point<float> centre, float diameter, float angle);

/** A round amber lamp in its bezel. */
void drawLamp (juce::Graphics& g, float x, float y, float radius, bool lit);
/** The 30 px chrome bushing with its hexagonal nut around a lever's pivot. */
using qmfx::ui::drawLeverNut;
/** A chrome bat lever from its pivot at an angle, with a ball tip. */
void drawToggleLever (juce::Graphics& g, float x, float y, float angle, float length, float sizeFactor);

/** Text twice: a soft black copy offset by (0.7, 0.9), then the text in its colour. */
void drawLegend (juce::Graphics& g, const juce::String& text, float x, float y, float height, juce::Colour colour, float kerning);
/** drawLegend at 13 px, cream, kerning 0.1. */
void drawPanelLegend (juce::Graphics& g, const juce::String& text, float x, float y);

/** Colour with each of red, green and blue divided by the factor (alpha kept). */
juce::Colour darkened (juce::Colour c, float factor);
} // namespace bressik::ui
