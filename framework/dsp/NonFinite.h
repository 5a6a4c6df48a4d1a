#pragma once

#include <cstdint>
#include <cstring>

namespace qmfx::dsp
{
/** Replaces every NaN or infinity in x[0, n) with silence and tells whether there was one: a host's
    bad sample enters an engine as silence and leaves its state and the other channels alone. The
    test reads the exponent bits, so it vectorises and costs the same on bad input as on good.
    Audio thread, no allocation. */
inline bool silenceNonFinite (float* x, int n) noexcept
{
    std::uint32_t any = 0;
    for (int i = 0; i < n; ++i)
    {
        std::uint32_t bits;
        std::memcpy (&bits, x + i, sizeof (bits));
        const std::uint32_t bad = (bits & 0x7f800000u) == 0x7f800000u ? 1u : 0u;
        any |= bad;
        bits &= bad - 1u; // all ones for a finite sample, zero (silence) for a bad one
        std::memcpy (x + i, &bits, sizeof (bits));
    }
    return any != 0;
}
} // namespace qmfx::dsp
