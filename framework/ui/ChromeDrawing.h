#pragma once

#include "framework/ui/DrawingHelpers.h"

#include <juce_graphics/juce_graphics.h>

/** Procedural drawing of the chrome-and-bakelite knobs and levers (the reverb's, reused by the
    restoration effects): shaded discs, gradients and strokes
    computed from the control's size. Angles are radians clockwise from twelve o'clock; a point at
    angle a and radius r from (cx, cy) is (cx + r sin a, cy - r cos a). Message thread only. */
namespace qmfx::ui
{
namespace chromePalette
{
    constexpr juce::uint32 knobBody = 0xff2d5d92;
    constexpr juce::uint32 chromeLight = 0xffffffff;
    constexpr juce::uint32 chromeDark = 0xff5d5446;
    constexpr juce::uint32 chromeMid = 0xffe0d9c8;
} // namespace chromePalette

/** Each channel moved towards white: 255 - (255 - c) * k, truncated; alpha kept. */
juce::Colour brightenedBy (juce::Colour colour, float k);

/** Each channel scaled towards black: c * k, truncated; alpha kept. */
juce::Colour darkenedBy (juce::Colour colour, float k);

/** Linear gradient chrome light at `from` to chrome dark at `to`, chrome mid at 0.45. */
juce::ColourGradient chromeGradient (juce::Point<float> from, juce::Point<float> to);

/** The knob's body without its pointer: shadowed skirt, top with a two-lobed sheen, spun rings,
    shade, centre dot and rim light. Identical on every paint for the same size. */
void drawKnobBody (juce::Graphics& g, float centreX, float centreY, float diameter, juce::Colour body);

/** The pointer line of a knob of `diameter` at `angle`, with its light offset copy. */
void drawKnobPointer (juce::Graphics& g, float centreX, float centreY, float diameter, float angle);

/** The lever's chrome plate, hex nut and dark bushing; `scale` 1 is a 22 px plate. */
void drawLeverBase (juce::Graphics& g, float centreX, float centreY, float scale);

/** The chrome lever with its ring, shaft, pivot cap and ball tip, pointing at `angle`. */
void drawLever (juce::Graphics& g, float pivotX, float pivotY, float angle, float length, float scale);
} // namespace qmfx::ui
