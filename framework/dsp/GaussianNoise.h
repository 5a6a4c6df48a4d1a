#pragma once

#include "framework/dsp/FastMath.h"
#include "framework/dsp/Pair.h"

#include <algorithm>
#include <array>
#include <cstdint>

/** Gaussian noise for analogue noise floors: a xorshift64* stream of uniforms, two per draw,
    through the cosine branch of Box-Muller. Draws are made a chunk ahead, two at a time, so the
    log, root and cosine of independent draws overlap instead of waiting on each other; each draw
    depends only on its own two uniforms, so the sequence is the one drawn one at a time. */
namespace qmfx::dsp
{
class GaussianNoise
{
public:
    static constexpr int chunk = 64;

    void seed (std::uint64_t s) noexcept
    {
        state = s;
        used = chunk;
    }

    /** The next standard normal draw. */
    double next() noexcept
    {
        if (used == chunk)
            refill();
        return drawn[(size_t) used++];
    }

    /** One draw from its two uniforms, for a single draw or both lanes of a pair. */
    template <typename T>
    static T fromUniforms (T u1, T u2) noexcept
    {
        using std::max;
        using std::sqrt;
        return sqrt (T (-2.0) * quickLog (max (u1, T (1e-300)))) * fastCosTwoPi (u2);
    }

private:
    double uniform() noexcept
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return (double) ((state * 0x2545F4914F6CDD1DULL) >> 11) * 0x1.0p-53;
    }

    void refill() noexcept
    {
        // The stream is one chain of dependent steps; the math of each pair of draws runs beside
        // the steps of the next.
        for (int k = 0; k < chunk; k += 2)
        {
            const double a1 = uniform(), a2 = uniform();
            const double b1 = uniform(), b2 = uniform();
            const Pair d = fromUniforms (Pair (a1, b1), Pair (a2, b2));
            drawn[(size_t) k] = d.first();
            drawn[(size_t) k + 1] = d.second();
        }
        used = 0;
    }

    std::uint64_t state = 0x9e3779b97f4a7c15ULL;
    int used = chunk;
    std::array<double, chunk> drawn {};
};
} // namespace qmfx::dsp
