#pragma once

#include <juce_graphics/juce_graphics.h>

/** The steel chrome, lever mount and lit glass lens that the hum remover's controls first had and
    later products' buttons, levers and lamps share. Angles are radians clockwise from twelve
    o'clock. Message thread only. */
namespace qmfx::ui
{
namespace steelPalette
{
    constexpr juce::uint32 chromeLight = 0xffffffff;
    constexpr juce::uint32 chromeMid = 0xffd9dee2;
    constexpr juce::uint32 chromeDark = 0xff4a5258;
} // namespace steelPalette

/** Chrome light at (x1, y1) to chrome dark at (x2, y2), chrome mid at 0.45. */
juce::ColourGradient steelChromeGradient (float x1, float y1, float x2, float y2);
/** The lever's chrome plate, hex nut and dark hole; scale 1 is a 22 px plate. */
void drawSteelLeverBase (juce::Graphics& g, float cx, float cy, float s);
/** A glass lens in `rect` lit by `lit` (0..1) in its frame: a lit button's face. */
void drawLitLens (juce::Graphics& g, juce::Rectangle<float> rect, float lit, float corner, juce::Colour litColour,
                  juce::Colour glowColour, juce::Colour darkColour);
} // namespace qmfx::ui
