#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

/** Procedural texture images of the panels and meter faces, drawn from TextureGenerator with a
    product's seed, so each is the same on every render. Message thread (any thread that may make
    images). */
namespace qmfx::ui
{
/** Grain: per pixel, row by row, d = 2u - 1; white (d > 0) or black with alpha |d| amount 255
    (truncated). Sizes below 1 count as 1. */
juce::Image makeGrainImage (int width, int height, float amount, std::uint64_t seed);

/** A brushed texture: rows of noise, each moving-averaged twice over 2R + 1 values with wrap
    (R = half the streak length, at least 1), scaled to unit RMS over the image, plus 0.18 of
    fresh noise; white or black with alpha 127.5 |0.9 v + 0.18 (2u - 1)|. */
juce::Image makeBrushedTexture (int width, int height, float streak, std::uint64_t seed);
} // namespace qmfx::ui
