#pragma once

#include <cstdint>
#include <random>
#include <vector>

/** Deterministic noise for procedural panel textures (brushed streaks, cloudy variation): fixed
    seeds and 32-bit float arithmetic, so two builds of the same size and scale are equal pixel
    for pixel. */
namespace qmfx::ui
{
/** One draw u in 0..1 from the top 24 bits of `random`. */
float uniformDraw (std::mt19937& random);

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

extern template std::vector<float> fillBlurredNoise<std::mt19937> (std::mt19937&, int, int);
} // namespace qmfx::ui
