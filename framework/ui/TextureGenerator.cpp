/*
 * Steps a 48-bit linear congruential state and turns its upper 32 bits into a float just below 1
 * at most.
 */
#include "framework/ui/TextureGenerator.h"

#include <algorithm>

namespace qmfx::ui
{
float TextureGenerator::next() noexcept
{
    constexpr std::uint64_t mask = (std::uint64_t (1) << 48) - 1;
    state = (state * 0x5DEECE66Dull + 11u) & mask;
    const auto bits = (std::uint32_t) (state >> 16);
    // The largest 32-bit values round to 1.0f when narrowed to float; the minimum keeps the result
    // below 1.
    return std::min ((float) ((double) bits * (1.0 / 4294967296.0)), 0.99999988f);
}
} // namespace qmfx::ui
