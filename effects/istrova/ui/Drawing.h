#pragma once

#include "framework/ui/DrawingHelpers.h"

#include <juce_graphics/juce_graphics.h>

/** The console compressor's colours and the drawing pieces its meter, levers, wheels and
    faceplate share. Angles are radians from straight up, clockwise. */
namespace istrova::ui
{
namespace palette
{
    inline const juce::Colour meterInk { 0xff2a1c0c };
    inline const juce::Colour faceUnlit { 0xff3a3222 };
    inline const juce::Colour brassDark { 0xff6e4f1c };
    inline const juce::Colour panelTeal { 0xff1f4a4e };
    inline const juce::Colour steelGrey { 0xff8c949a };
    inline const juce::Colour panelTealDark { 0xff173a3e };
    inline const juce::Colour cream { 0xffeadfc8 };
    inline const juce::Colour signalRed { 0xffc42a1e };
    inline const juce::Colour brassLight { 0xfff3d98f };
    inline const juce::Colour background { 0xff0c1213 };
    inline const juce::Colour lampWarm { 0xffffd56a };
    inline const juce::Colour brassMid { 0xffc99a44 };
    inline const juce::Colour lampBright { 0xfffff0b8 };
    inline const juce::Colour amber { 0xffffb238 };
    inline const juce::Colour beige { 0xffb9b09c };
} // namespace palette

/** The point at angle a (from straight up, clockwise) and radius r from a centre. */
inline juce::Point<float> polar (float x, float y, float a, float r) { return { x + r * std::sin (a), y - r * std::cos (a) }; }

/** Straight sides with a half-circle top of radius r.w / 2. */
juce::Path archPath (juce::Rectangle<float> r);

/** The meter's scale law: -20 VU at 0, 0 VU at 0.6857, +3 VU at 1 (input clamped to -24..4). */
float vuScale (float decibels) noexcept;

/** The brass mount under a lever. */
void drawBezel (juce::Graphics& g, float x, float y, float s);

/** A brass toggle lever on its pivot at angle a (0 up, pi down), length L, scale s. */
void drawLeverSwitch (juce::Graphics& g, float x, float y, float a, float length, float s);

/** The colour at 20/31 of its channels with 85 % of its saturation (the family's). */
using qmfx::ui::dimColourHsb;

/** A brass gradient over a box: light at the top left, dark at the bottom right, mid at 0.45. */
juce::ColourGradient brassGradient (juce::Point<float> from, juce::Point<float> to, float midStop = 0.45f,
                                    juce::Colour mid = palette::brassMid, juce::Colour light = palette::brassLight);
} // namespace istrova::ui
