#pragma once

// Test signals for the crackle engine: tones over a noise floor, with clicks at known positions.
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace ostrel::test
{
/** Sum of a few tones at levelDb (peak of the sum) over seeded white noise at noiseDb RMS. */
inline std::vector<float> tonesOverNoise (int n, double fs, double levelDb, double noiseDb, uint32_t seed = 1)
{
    const double freqs[] = { 220.0, 587.0, 1330.0, 3100.0 };
    const double amps[] = { 1.0, 0.6, 0.35, 0.2 };
    const double scale = std::pow (10.0, levelDb / 20.0) / (1.0 + 0.6 + 0.35 + 0.2);
    const double noise = std::pow (10.0, noiseDb / 20.0);
    std::mt19937 rng (seed);
    std::normal_distribution<double> gauss (0.0, 1.0);
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        double s = 0.0;
        for (int k = 0; k < 4; ++k)
            s += amps[k] * std::sin (2.0 * M_PI * freqs[k] * i / fs + k);
        x[(size_t) i] = (float) (s * scale + noise * gauss (rng));
    }
    return x;
}

inline std::vector<float> noiseAt (int n, double rmsDb, uint32_t seed = 7)
{
    std::mt19937 rng (seed);
    std::normal_distribution<double> gauss (0.0, std::pow (10.0, rmsDb / 20.0));
    std::vector<float> x ((size_t) n);
    for (auto& v : x)
        v = (float) gauss (rng);
    return x;
}

struct Click
{
    int position;
    int width;
};

/** Adds impulsive clicks at the given positions: every sample of a click jumps to a seeded random
    value between half and full amplitude with a random sign, broadband like crackle from a
    scratched surface. */
inline std::vector<float> clicks (int n, const std::vector<Click>& where, double amplitude, uint32_t seed = 11)
{
    std::vector<float> c ((size_t) n, 0.0f);
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> size (0.5, 1.0);
    std::bernoulli_distribution positive (0.5);
    for (const auto& k : where)
        for (int i = 0; i < k.width && k.position + i < n; ++i)
            c[(size_t) (k.position + i)] += (float) ((positive (rng) ? 1.0 : -1.0) * amplitude * size (rng));
    return c;
}

inline std::vector<Click> regularClicks (int first, int last, int spacing, int maxWidth)
{
    std::vector<Click> out;
    int w = 1;
    for (int p = first; p < last; p += spacing)
    {
        out.push_back ({ p, w });
        w = w % maxWidth + 1;
    }
    return out;
}

inline double energyDb (const std::vector<float>& a, size_t from, size_t to)
{
    double s = 0.0;
    for (size_t i = from; i < to && i < a.size(); ++i)
        s += (double) a[i] * a[i];
    return 10.0 * std::log10 (s + 1e-30);
}
} // namespace ostrel::test
