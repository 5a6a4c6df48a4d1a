#pragma once

#include "framework/ui/DrawingHelpers.h"

#include <juce_graphics/juce_graphics.h>

/** The cream-knob panel's named colours and shared fills (the FET compressor's, which the later
    compressors on its widgets paint with). Message thread only. */
namespace qmfx::ui::panel
{
namespace colours
{
    const juce::Colour ink { 0xff2a2e2d };
    const juce::Colour ivory { 0xfff4eedd };
    const juce::Colour cream { 0xffd8cdb1 };
    const juce::Colour amber { 0xffffb238 };
    const juce::Colour paleAmber { 0xffffe3a0 };
    const juce::Colour well { 0xff15191b };
} // namespace colours

/** The alpha byte of a fraction (the framework's rule). */
using qmfx::ui::alphaByte;

/** The colour with its alpha byte replaced. */
inline juce::Colour withAlphaByte (juce::Colour c, int alpha) { return c.withAlpha ((juce::uint8) alpha); }

/** The vertical chrome gradient of rails, plates and thumbs, from y0 (top) to y1. */
juce::ColourGradient chromeGradient (float y0, float y1);

/** The point at angle a (radians, clockwise from 12 o'clock) and distance d from a centre. */
inline juce::Point<float> pointAt (float cx, float cy, float angle, float distance) noexcept
{
    return { cx + distance * std::sin (angle), cy - distance * std::cos (angle) };
}

/** A line of width w drawn as a segment of that thickness. */
void drawLine (juce::Graphics& g, float x1, float y1, float x2, float y2, float width);

/** A circle path of radius r around a centre. */
using qmfx::ui::circle;

/** A rounded rectangle path. */
juce::Path roundedRect (float x, float y, float w, float h, float corner);

/** An arc of radius r around a centre from angle a0 to a1, as an open path. */
juce::Path arc (float cx, float cy, float r, float a0, float a1);

/** A scale tick along the ray at `angle` from a centre, from radius `from` to `to`, `width` thick,
    in the current colour. */
void radialTick (juce::Graphics& g, float cx, float cy, float angle, float from, float to, float width);

// The 960 x 400 rack panel the FET compressor's family is built on: 44 px rack ears either side
// of an 872 px panel.

/** A rack ear's two mounting slots (y 32 and 368) of the ear at `earX`: the dark slot, its lit
    lower lip and the screw in it. */
void drawRackEarSlots (juce::Graphics& g, float earX, bool left, juce::Colour slot, juce::Colour lip);

/** The panel's four corner screws at (60, 16), (900, 16), (60, 384) and (900, 384). */
void drawPanelCornerScrews (juce::Graphics& g);

/** Small screws of `radius` at the corners of a housing, their slots turned by their x. */
void drawHousingScrews (juce::Graphics& g, std::initializer_list<juce::Point<float>> points, float radius);
} // namespace qmfx::ui::panel
