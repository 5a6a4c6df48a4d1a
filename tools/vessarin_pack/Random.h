#pragma once

#include <cmath>
#include <cstdint>
#include <string>

namespace vessarin::pack
{
/** SplitMix64: a small generator whose sequence is fixed by its seed on every platform (the
    standard distributions are not, so none of them is used). */
class Random
{
public:
    explicit Random (uint64_t seed) noexcept : state (seed) {}

    /** Seed from a text (FNV-1a), so every set draws from its own stream whatever the order. */
    static uint64_t seedOf (const std::string& text) noexcept
    {
        uint64_t h = 1469598103934665603ull;
        for (unsigned char c : text)
        {
            h ^= c;
            h *= 1099511628211ull;
        }
        return h;
    }

    uint64_t next() noexcept
    {
        uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

    /** Uniform in [0, 1). */
    double uniform() noexcept { return static_cast<double> (next() >> 11) * 0x1.0p-53; }

    double uniform (double lo, double hi) noexcept { return lo + (hi - lo) * uniform(); }

    /** Standard normal by Box-Muller. */
    double normal() noexcept
    {
        const double u1 = 1.0 - uniform();
        const double u2 = uniform();
        return std::sqrt (-2.0 * std::log (u1)) * std::cos (6.283185307179586 * u2);
    }

    double sign() noexcept { return (next() >> 63) != 0 ? 1.0 : -1.0; }

private:
    uint64_t state;
};
} // namespace vessarin::pack
