/*
 * Supplies two independent sorts of noise: rows of random draws smoothed by a circular moving
 * average, and value noise that hashes the four lattice corners around a point and blends them.
 * The first advances the caller's generator; the second keeps no state and depends only on its
 * arguments.
 */
#include "framework/ui/TextureNoise.h"

#include <cmath>

namespace qmfx::ui
{
// 24 bits fit a float exactly, so nothing rounds up and the result stays below 1.
float uniformDraw (std::mt19937& random) { return (float) (random() >> 8) / 16777216.0f; }

namespace
{
// Running-sum average in which each step adds one value and drops one, whatever the radius. `in`
// must not be empty, as indices wrap modulo its size, and `out` must be another vector, as old
// inputs are read again.
void circularMean (const std::vector<float>& in, std::vector<float>& out, int radius)
{
    const int n = (int) in.size();
    const auto at = [&in, n] (int k) { return in[(size_t) (((k % n) + n) % n)]; };
    const float width = (float) (2 * radius + 1);
    float sum = 0.0f;
    for (int j = -radius; j <= radius; ++j)
        sum += at (j);
    for (int k = 0; k < n; ++k)
    {
        out[(size_t) k] = sum / width;
        // Moves the window on by one: with n = 4 and radius 1, after k = 0 it gains in[2] and
        // drops in[3].
        sum += at (k + radius + 1) - at (k - radius);
    }
}
} // namespace

template <typename Random>
std::vector<float> fillBlurredNoise (Random& random, int count, int radius)
{
    std::vector<float> a ((size_t) count), b ((size_t) count);
    for (auto& v : a)
        v = 2.0f * uniformDraw (random) - 1.0f;
    circularMean (a, b, radius);
    circularMean (b, a, radius);
    return a;
}

template std::vector<float> fillBlurredNoise<std::mt19937> (std::mt19937&, int, int);

float hashUnit (uint32_t v)
{
    const uint32_t t = (v ^ (v >> 13)) * 1274126177u;
    return (float) ((t ^ (t >> 16)) & 0xffffffu) / 16777216.0f;
}

float smootherStep (float t) { return t * t * t * (t * (6.0f * t - 15.0f) + 10.0f); }

float valueNoise (float x, float y, uint32_t seed)
{
    const float fx0 = std::floor (x), fy0 = std::floor (y);
    // Negative coordinates pass through a signed integer first, since converting a negative float
    // straight to unsigned is undefined.
    const auto ix = (uint32_t) (int32_t) fx0, iy = (uint32_t) (int32_t) fy0;
    const float fx = x - fx0, fy = y - fy0;
    const uint32_t base = iy * 668265263u + ix * 374761393u - seed * 2048144777u;
    const float c00 = hashUnit (base), c10 = hashUnit (base + 374761393u);
    // 1043026656 is the sum of the x and y multipliers, which makes this the diagonal neighbour's
    // hash input.
    const float c01 = hashUnit (base + 668265263u), c11 = hashUnit (base + 1043026656u);
    const float sx = smootherStep (fx), sy = smootherStep (fy);
    const float top = c00 + (c10 - c00) * sx;
    const float bottom = c01 + (c11 - c01) * sx;
    return top + (bottom - top) * sy;
}
} // namespace qmfx::ui
