#pragma once

#include <cstdint>

namespace qmfx::ui
{
/** The 48-bit linear congruential generator behind the faceplates' procedural textures (drand48's
    multiplier and increment, the state set directly from a seed), so a texture is the same on
    every render. */
struct TextureGenerator
{
    explicit TextureGenerator (std::uint64_t seed) noexcept : state (seed) {}

    std::uint64_t state;

    /** Advances the state and answers bits 16..47 as a float in [0, 0.99999988]. */
    float next() noexcept;
};
} // namespace qmfx::ui
