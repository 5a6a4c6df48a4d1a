#pragma once

// Test programme for the click remover: a tone over a noise floor, noise-like programme, and
// clicks of a few samples at known positions.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace rusbane::test
{
inline double fromDb (double db) { return std::pow (10.0, db / 20.0); }

/** 10 ms half-cosine fades at both ends: a signal that starts out of or stops into digital
    silence abruptly is itself a click to the detector. */
inline void fadeEdges (std::vector<float>& x, double fs)
{
    const int n = (int) std::min<size_t> (x.size() / 2, (size_t) (0.01 * fs));
    for (int i = 0; i < n; ++i)
    {
        const auto g = (float) (0.5 - 0.5 * std::cos (M_PI * i / n));
        x[(size_t) i] *= g;
        x[x.size() - 1 - (size_t) i] *= g;
    }
}

/** Seeded uniform noise of peak level `peakDb`: its second difference peaks at 2.83 times its RMS,
    under every detection factor, so it never trips the detector. */
inline std::vector<float> uniformNoise (int n, double peakDb, uint32_t seed = 9)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> u (-fromDb (peakDb), fromDb (peakDb));
    std::vector<float> x ((size_t) n);
    for (auto& v : x)
        v = (float) u (rng);
    return x;
}

/** A sine of peak level `toneDb` over seeded Gaussian noise of RMS `noiseDb`. */
inline std::vector<float> toneOverNoise (int n, double fs, double hz, double toneDb, double noiseDb, uint32_t seed = 3)
{
    std::mt19937 rng (seed);
    std::normal_distribution<double> gauss (0.0, fromDb (noiseDb));
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = (float) (fromDb (toneDb) * std::sin (2.0 * M_PI * hz * i / fs) + gauss (rng));
    fadeEdges (x, fs);
    return x;
}

/** Noise-like programme: four tones with drifting amplitudes over pink-ish noise, about -18 dBFS. */
inline std::vector<float> programme (int n, double fs, uint32_t seed = 5)
{
    std::mt19937 rng (seed);
    std::normal_distribution<double> gauss (0.0, 1.0);
    const double hz[] = { 180.0, 440.0, 1210.0, 2900.0 };
    std::vector<float> x ((size_t) n);
    double lp = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double t = i / fs;
        double s = 0.0;
        for (int k = 0; k < 4; ++k)
            s += (0.5 + 0.4 * std::sin (2.0 * M_PI * (0.3 + 0.2 * k) * t)) * std::sin (2.0 * M_PI * hz[k] * t + k) / (k + 1);
        lp = 0.9 * lp + 0.1 * gauss (rng);
        x[(size_t) i] = (float) (0.06 * s + 0.02 * lp);
    }
    fadeEdges (x, fs);
    return x;
}

struct Click
{
    int position;
    int width;
};

/** Clicks every `spacing` samples from `first`, widths cycling 1, 2, 3, signs alternating. */
inline std::vector<Click> clickTrain (int n, int first, int spacing)
{
    std::vector<Click> out;
    int w = 1;
    for (int p = first; p + 3 < n; p += spacing, w = w % 3 + 1)
        out.push_back ({ p, w });
    return out;
}

/** The clean signal plus each click's `amplitude` (alternating sign) on every sample of it. */
inline std::vector<float> withClicks (std::vector<float> x, const std::vector<Click>& clicks, double amplitude)
{
    double sign = 1.0;
    for (const auto& c : clicks)
    {
        for (int i = 0; i < c.width; ++i)
            x[(size_t) (c.position + i)] += (float) (sign * amplitude);
        sign = -sign;
    }
    return x;
}
} // namespace rusbane::test
