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
    shade, centre dot and rim light. The skirt's gradient runs from the body colour brightened to
    the body colour darkened; `shadowOpacity` sets how dark the drop shadow falls. Identical on
    every paint for the same size. */
void drawKnobBody (juce::Graphics& g, float centreX, float centreY, float diameter, juce::Colour body, float shadowOpacity = 0.6f);

/** The pointer line of a knob of `diameter` at `angle`, with its light offset copy. */
void drawKnobPointer (juce::Graphics& g, float centreX, float centreY, float diameter, float angle);

/** The slim pointer of the machined-cap knobs: a line from 0.34 of the cap radius to 1.4 px inside
    it, max(1, 0.02 d) thick with round ends, a faint light copy offset (0.55, 0.55) under a dark
    one. The cap radius is d / 2 - max(1.6, 0.035 d). */
void drawSlimKnobPointer (juce::Graphics& g, float centreX, float centreY, float diameter, float angle);

/** How a lever mount is finished: the chrome of its plate and nut, the shadow, the outlines, the
    bore's far colour and whether the bore catches a highlight. The default is the reverb's. */
struct LeverMountLook
{
    juce::Colour light { chromePalette::chromeLight }, mid { chromePalette::chromeMid }, dark { chromePalette::chromeDark };
    float shadowOpacity = 0.5f;
    juce::uint8 plateOutlineAlpha = 0x73, nutOutlineAlpha = 0x80;
    juce::Colour bore { 0xff2a241c };
    bool boreHighlight = false;
    /** The nut's chrome with the plate's mid stop as well (off: light to dark alone). */
    bool nutMidStop = false;
};

/** The lever's chrome plate, hex nut and dark bushing; `scale` 1 is a 22 px plate. */
void drawLeverBase (juce::Graphics& g, float centreX, float centreY, float scale, const LeverMountLook& look = {});

/** The chrome lever with its ring, shaft, pivot cap and ball tip, pointing at `angle`. */
void drawLever (juce::Graphics& g, float pivotX, float pivotY, float angle, float length, float scale);
} // namespace qmfx::ui
