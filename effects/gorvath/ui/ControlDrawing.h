#pragma once

#include "framework/ui/DrawingHelpers.h"

#include "framework/ui/ChromeDrawing.h"

#include <juce_graphics/juce_graphics.h>

/** Shared drawing of the hum remover's controls: chrome, bakelite and lit glass. Angles are radians
    clockwise from twelve o'clock. Message thread only. */
namespace gorvath::ui
{
namespace colours
{
    constexpr juce::uint32 chromeLight = 0xffffffff;
    constexpr juce::uint32 chromeMid = 0xffd9dee2;
    constexpr juce::uint32 chromeDark = 0xff4a5258;
    constexpr juce::uint32 bakeliteLight = 0xff45423e;
    constexpr juce::uint32 bakeliteMid = 0xff151413;
    constexpr juce::uint32 shadow = 0xff000000;
    constexpr juce::uint32 ivory = 0xfff4f1e6;
    constexpr juce::uint32 amber = 0xffffc234;
    constexpr juce::uint32 paleAmber = 0xffffeaa6;
    constexpr juce::uint32 red = 0xffff3424;
    constexpr juce::uint32 unlit = 0xff3a2c0a;
} // namespace colours

/** Each channel moved towards white: 255 - (255 - c) * k; alpha kept (the reverb's operation). */
inline juce::Colour lightened (juce::Colour c, float k) { return qmfx::ui::brightenedBy (c, k); }

/** Each channel scaled by k; alpha kept (the reverb's operation). */
inline juce::Colour scaled (juce::Colour c, float k) { return qmfx::ui::darkenedBy (c, k); }

/** Black or white with an alpha byte. */
using qmfx::ui::black;
using qmfx::ui::white;

/** Chrome light at (x1, y1) to chrome dark at (x2, y2), chrome mid at 0.45. */
juce::ColourGradient chromeGradient (float x1, float y1, float x2, float y2);

/** A pointer segment from radius r1 to r2 at `angle`: a black shadow line at alpha 0x80 offset
    by (+0.4, +0.6) and 0.4 thicker, then the line in ivory. */
void drawPointerLine (juce::Graphics& g, float cx, float cy, float angle, float r1, float r2, float thickness);

/** The lever's chrome plate, hex nut and dark hole; scale 1 is a 22 px plate. */
void drawLeverBase (juce::Graphics& g, float cx, float cy, float s);

/** The lever's collar, tapered shaft, pivot dome and ball, pointing at `angle` (0 up). */
void drawLeverBat (juce::Graphics& g, float cx, float cy, float angle, float length, float s);

/** A glass lens in `rect` lit by `lit` (0..1) in its frame: the lit button's face. */
void drawLitLens (juce::Graphics& g, juce::Rectangle<float> rect, float lit, float corner, juce::Colour litColour,
                  juce::Colour glowColour, juce::Colour darkColour);
} // namespace gorvath::ui
