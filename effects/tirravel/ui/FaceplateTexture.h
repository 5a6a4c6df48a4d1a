#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

/** The faceplate's procedural background: a dark, slightly blue brushed grey with fine horizontal
    streaks (noise blurred along rows), a brighter band a quarter of the way down, a soft highlight
    around x 406 and slow cloudy variation from two value-noise layers. Deterministic: a fixed
    seed and a fixed draw order (each row's two streak rows, then one draw per pixel), 32-bit float
    arithmetic, so two builds of the same size and scale are equal pixel for pixel. */
namespace tirravel::ui
{
/** The texture for a panel of width x height physical pixels at pixel scale `scale`. */
juce::Image makeTexture (int width, int height, float scale);

/** `count` draws of 2u - 1 from `random` (u from the top 24 bits), then two passes of a circular
    moving average over 2 radius + 1 values. */
template <typename Random>
std::vector<float> fillBlurredNoise (Random& random, int count, int radius);

/** Smooth value noise in 0..1 on the integer lattice, hashed with 32-bit wrap-around. */
float valueNoise (float x, float y, uint32_t seed);

/** The lattice hash: 24 bits of a 32-bit mix as a value in 0..1. */
float hashUnit (uint32_t v);

/** 6t^5 - 15t^4 + 10t^3. */
float smootherStep (float t);

/** Brightness profile down the panel (t = row / height). */
float textureLevel (float t);
} // namespace tirravel::ui
