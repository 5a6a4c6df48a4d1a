#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <vector>

/** Drawing shared by every product's faceplate and widgets: blurred path shadows and screw heads.
    All run on the message thread in the caller's logical coordinates. */
namespace qmfx::ui
{
/** The point `radius` from (cx, cy) in the direction `angle`, radians clockwise from 12 o'clock. */
inline juce::Point<float> polar (float cx, float cy, float radius, float angle)
{
    return { cx + radius * std::sin (angle), cy - radius * std::cos (angle) };
}

inline juce::Point<float> polar (juce::Point<float> centre, float radius, float angle)
{
    return polar (centre.x, centre.y, radius, angle);
}

/** The circle of `radius` about (cx, cy) as a path. */
inline juce::Path circle (float cx, float cy, float radius)
{
    juce::Path p;
    p.addEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius);
    return p;
}

/** Black and white with an alpha byte. */
inline juce::Colour black (juce::uint8 alpha) { return juce::Colour ((juce::uint8) 0, (juce::uint8) 0, (juce::uint8) 0, alpha); }
inline juce::Colour white (juce::uint8 alpha) { return juce::Colour ((juce::uint8) 255, (juce::uint8) 255, (juce::uint8) 255, alpha); }

/** A chrome or brass colour dimmed for a part in shade: each channel to 20/31, then the saturation
    to 85 %; the alpha is kept. */
juce::Colour dimColourHsb (juce::Colour c);

/** A meter needle's outline from `start` to `end` (`normal` at right angles to it, unit length):
    1.15 + extra wide either side at the start, 0.4 + extra at the end, moved by `offset`. */
juce::Path needleOutline (juce::Point<float> start, juce::Point<float> end, juce::Point<float> normal, juce::Point<float> offset,
                          float extra);

/** A dark needle with its three soft shadow layers (offset (3, 2.2), widened by 1.6, 0.8 and 0). */
void drawShadowedNeedle (juce::Graphics& g, juce::Point<float> start, juce::Point<float> end, juce::Point<float> normal);

/** Physical pixels per logical pixel of the context, never below 0.25. */
float devicePixelScale (juce::Graphics& g);

/** Opacity 0..1 as an alpha byte: 0 at or below 0, 255 at or above 1, else rounded, halves to
    even. */
juce::uint8 alphaByte (float opacity);

/** Draws a blurred black copy of `path`, offset by (dx, dy), at the given opacity; nothing else.
    The blur is three box passes over an alpha picture at device resolution, so it looks the same
    at every editor scale. */
void drawPathShadow (juce::Graphics& g, const juce::Path& path, float dx, float dy,
                     float blurRadius, float opacity);

/** A shadowed, shaded screw head of radius r with a cross slot; angle 0 is a horizontal bar and
    positive angles turn clockwise on screen. The dark finish (black head and slots) is the one
    used on nameplates. */
void drawScrew (juce::Graphics& g, float centreX, float centreY, float radius, float slotAngle,
                bool darkFinish = false);

/** The pieces of `drawPathShadow`, exposed so their sizes can be checked. */
namespace shadow
{
    /** Margin around the path's bounds, in logical pixels: 2 × blur radius + 2. */
    float margin (float blurRadius);

    /** Box radius in device pixels: scale × blur radius / 1.7, rounded, at least 1. */
    int boxRadius (float blurRadius, float scale);

    /** Alpha byte of the shadow colour: 0 at or below opacity 0, 255 at or above 1. */
    juce::uint8 alpha (float opacity);

    /** The path filled in white into a single-channel picture covering its bounds plus the margin
        at `scale` device pixels per logical pixel, then blurred. Never smaller than 1 × 1. */
    juce::Image renderMask (const juce::Path& path, float blurRadius, float scale);

    /** Every row, then every column, of the picture through `blurLine`'s three passes of radius
        r, with the same integer results; the rows and columns are walked in memory order. */
    void blurPicture (juce::Image& picture, int r);

    /** Three box-blur passes of radius r over one line of n values, edges clamped: the plain
        form of the blur, which `blurPicture` must match. */
    void blurLine (juce::uint8* line, int n, int stride, int r, std::vector<int>& a, std::vector<int>& b);
} // namespace shadow
} // namespace qmfx::ui
