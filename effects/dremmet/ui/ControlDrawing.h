#pragma once

#include <juce_graphics/juce_graphics.h>

/** The noise reducer's control drawing: satin chrome, the lit amber face, the toggle lever and the
    printed selector scale. Colour arithmetic is JUCE's (brighter, darker, interpolatedWith), and
    soft shadows are the framework's. Message thread only. */
namespace dremmet::ui
{
namespace colours
{
    constexpr juce::uint32 white = 0xffffffff;
    constexpr juce::uint32 black = 0xff000000;
    constexpr juce::uint32 bone = 0xfff1f0ec;
    constexpr juce::uint32 slate = 0xff4a5258;
    constexpr juce::uint32 chromeStop = 0xffd9dee2;
    constexpr juce::uint32 amber = 0xffffb22e;
    constexpr juce::uint32 accent = 0xffffe2a0;
    constexpr juce::uint32 ember = 0xff3a2408;
    constexpr juce::uint32 cap = 0xff18191b;
} // namespace colours

/** White at `from` to slate at `to`, chrome stop at 0.45. */
juce::ColourGradient makeChromeGradient (juce::Point<float> from, juce::Point<float> to);

/** The amber face of a lit button: dark brown at level 0, bright amber with a hot spot at 1. */
void drawLitFace (juce::Graphics& g, juce::Rectangle<float> face, float level, float corner);

/** The lever's chrome plate, hex nut and dark hole at `centre`; scale 1 is a 22 px plate. */
void drawLeverBase (juce::Graphics& g, juce::Point<float> centre, float scale);

/** The lever's escutcheon, tapered shaft, pivot cap and ball, pointing at `angle` (radians, 0 up,
    clockwise) with the ball at 0.6 of `length`. */
void drawLever (juce::Graphics& g, juce::Point<float> centre, float angle, float length, float scale);

/** Angle of position `index` of `count` (radians, 0 up, clockwise): ±60 degrees for up to three
    positions, ±72 degrees above; the selectors' pointers and their printed scales share it. */
float selectorAngle (int index, int count) noexcept;

/** The printed scale around a step selector: a tick and a label per position, the caption below. */
void drawSelectorScale (juce::Graphics& g, juce::Point<float> centre, const juce::StringArray& labels, const juce::String& caption,
                        float captionY, juce::Colour colour);

/** Where x lies on a logarithmic range from start to end, as 0..1 (not clamped). */
double logProportion (double start, double end, double x) noexcept;

/** A straight line as a path stroke (butt ends). */
void strokeLine (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, float width);
} // namespace dremmet::ui
