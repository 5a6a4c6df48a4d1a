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

    /** One step of a stream: the next uniform in [0, 1). */
    static double uniform (std::uint64_t& state) noexcept
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return (double) ((state * 0x2545F4914F6CDD1DULL) >> 11) * 0x1.0p-53;
    }

private:
    double uniform() noexcept { return uniform (state); }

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

/** Two streams drawn together, one per lane (a stereo noise floor): lane c's sequence is the one a
    GaussianNoise seeded alike gives, bit for bit. The caller asks for a block of draws at once:
    the two chains of uniforms run side by side, and the math of each draw, two lanes at a time
    or, where the processor has AVX2, four (the same operations in the same order, so the same
    bits), runs in the same loop beside the chains' next steps. */
class GaussianNoisePair
{
public:
    static constexpr int maxDraws = 64;

    GaussianNoisePair() noexcept;

    void seed (std::uint64_t first, std::uint64_t second) noexcept
    {
        state[0] = first;
        state[1] = second;
    }

    /** The next `count` draws (at most maxDraws) of both streams, interleaved: out[2 i] is the
        first stream's draw i, out[2 i + 1] the second's. */
    void draw (double* out, int count) noexcept;

    /** Whether draw uses the four-lane kernel (it does where the processor has AVX2); false
        keeps the two-lane path, which tests compare with it. Not while drawing. */
    void useWideKernel (bool wide) noexcept;

private:
    std::uint64_t state[2] { 0x9e3779b97f4a7c15ULL, 0x9e3779b97f4a7c15ULL };
    bool wideKernel = false;
};
} // namespace qmfx::dsp
