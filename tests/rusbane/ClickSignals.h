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

/** Programme with sharp attacks, rate-independent in time: plucked notes (three partials, an
    onset of a fraction of a millisecond, exponential decay) every 90-260 ms, hi-hat-like bursts
    of high-passed noise with an instant onset, over a low-passed noise bed at about -50 dBFS.
    Sampled from the same seeded score at every rate. `hatGain` sets the bursts against the notes
    (0.5: a mix; 2: a drum-heavy one whose hi-hat onsets rival clicks). */
inline std::vector<float> attackProgramme (int n, double fs, uint32_t seed = 11, double hatGain = 0.5)
{
    struct Event
    {
        double at, hz, level, decay;
        bool hat;
    };
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> u (0.0, 1.0);
    const double seconds = n / fs;
    std::vector<Event> score;
    for (double t = 0.02; t < seconds; t += 0.09 + 0.17 * u (rng))
    {
        const bool hat = u (rng) < 0.35;
        score.push_back ({ t, 90.0 * std::pow (2.0, 4.0 * u (rng)), fromDb (-34.0 + 12.0 * u (rng)),
                           hat ? 0.01 + 0.03 * u (rng) : 0.15 + 0.5 * u (rng), hat });
    }

    // Bed and hats: Gaussian noise through fixed-frequency one-pole filters, so the same sound at
    // every rate.
    std::normal_distribution<double> gauss (0.0, 1.0);
    const double bedPole = std::exp (-2.0 * M_PI * 6000.0 / fs);
    const double hatPole = std::exp (-2.0 * M_PI * 5000.0 / fs);
    const double hatLow = std::exp (-2.0 * M_PI * 16000.0 / fs);
    double bed = 0.0, hatLp = 0.0, hatHp = 0.0;
    std::vector<float> x ((size_t) n);
    size_t next = 0;
    std::vector<Event> sounding;
    for (int i = 0; i < n; ++i)
    {
        const double t = i / fs;
        while (next < score.size() && score[next].at <= t)
            sounding.push_back (score[next++]);
        const double g = gauss (rng);
        bed = bedPole * bed + (1.0 - bedPole) * g;
        hatHp = hatPole * hatHp + (1.0 - hatPole) * g; // low part, subtracted: a high-pass
        hatLp = hatLow * hatLp + (1.0 - hatLow) * (g - hatHp);
        double s = 1.2 * fromDb (-56.0) * bed / std::sqrt ((1.0 - bedPole) / (1.0 + bedPole));
        for (const auto& e : sounding)
        {
            const double age = t - e.at;
            const double env = std::exp (-age / e.decay);
            if (e.hat)
                s += e.level * hatGain * env * hatLp;
            else
            {
                const double onset = std::min (1.0, age / 0.0004);
                double v = 0.0;
                for (int k = 1; k <= 3; ++k)
                    v += std::sin (2.0 * M_PI * e.hz * k * age) / (k * k);
                s += e.level * onset * env * v;
            }
        }
        x[(size_t) i] = (float) s;
        sounding.erase (std::remove_if (sounding.begin(), sounding.end(),
                                        [t] (const Event& e) { return t - e.at > 8.0 * e.decay; }),
                        sounding.end());
    }
    fadeEdges (x, fs);
    return x;
}

/** A click of a given duration, rate-independent in time: a half-sine over round(width x fs)
    samples (at least one) of peak `amplitude`, added at `position`. */
struct TimedClick
{
    int position;
    int samples;
    double amplitude;
};

inline int clickSamples (double widthSeconds, double fs)
{
    return std::max (1, (int) std::lround (widthSeconds * fs));
}

/** Clicks every 40-80 ms of `widthSeconds`, amplitudes 0.25-0.5 of random sign, seeded. */
inline std::vector<TimedClick> timedClicks (int n, double fs, double widthSeconds, uint32_t seed = 21)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> u (0.0, 1.0);
    std::vector<TimedClick> out;
    const int samples = clickSamples (widthSeconds, fs);
    for (double t = 0.1; t * fs + samples + 1 < n - 0.1 * fs; t += 0.04 + 0.04 * u (rng))
        out.push_back ({ (int) (t * fs), samples, (u (rng) < 0.5 ? -1.0 : 1.0) * (0.25 + 0.25 * u (rng)) });
    return out;
}

inline std::vector<float> withTimedClicks (std::vector<float> x, const std::vector<TimedClick>& clicks)
{
    for (const auto& c : clicks)
        for (int i = 0; i < c.samples; ++i)
            x[(size_t) (c.position + i)] += (float) (c.amplitude * std::sin (M_PI * (i + 0.5) / c.samples));
    return x;
}
} // namespace rusbane::test
