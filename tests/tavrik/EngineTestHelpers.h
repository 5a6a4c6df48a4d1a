#pragma once

#include "effects/tavrik/dsp/Engine.h"

#include <cmath>
#include <complex>
#include <memory>
#include <random>
#include <vector>

namespace tavrik::test
{
/** Settings with every band's range and gain at 0 dB and output 0 dB: the engine is then the
    input through its three all-passes, delayed. */
inline dsp::Settings neutralSettings()
{
    dsp::Settings s;
    for (auto& b : s.band)
    {
        b.range = 0;
        b.gain = 0;
    }
    return s;
}

inline std::unique_ptr<dsp::Engine> makeEngine (double rate, int channels, const dsp::Settings& s)
{
    auto engine = std::make_unique<dsp::Engine>();
    engine->setSettings (s);
    engine->prepare (rate, channels);
    return engine;
}

/** Runs channel buffers through the engine in blocks of the given size. */
inline void run (dsp::Engine& engine, std::vector<std::vector<float>>& io, int blockSize, bool bypassed = false)
{
    const int total = (int) io[0].size();
    for (int start = 0; start < total; start += blockSize)
    {
        const int n = std::min (blockSize, total - start);
        float* channels[2] = { io.front().data() + start, io.size() > 1 ? io.back().data() + start : nullptr };
        engine.process (channels, n, bypassed);
    }
}

inline std::vector<float> seededNoise (int length, double amplitude, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> u (-1.0, 1.0);
    std::vector<float> v ((size_t) length);
    for (auto& x : v)
        x = (float) (amplitude * u (rng));
    return v;
}

inline std::vector<float> sine (int length, double frequency, double amplitude, double rate)
{
    std::vector<float> v ((size_t) length);
    for (int i = 0; i < length; ++i)
        v[(size_t) i] = (float) (amplitude * std::sin (2.0 * M_PI * frequency * i / rate));
    return v;
}

/** Magnitude (dB) of a response at one frequency (direct DFT). */
inline double magnitudeDb (const std::vector<float>& response, double frequency, double rate)
{
    std::complex<double> sum;
    for (size_t i = 0; i < response.size(); ++i)
        sum += (double) response[i] * std::polar (1.0, -2.0 * M_PI * frequency * (double) i / rate);
    return 20.0 * std::log10 (std::abs (sum));
}

/** Amplitude of a steady sine over the last part of a signal (the peak of its absolute value). */
inline double peakOf (const std::vector<float>& v, size_t from)
{
    double p = 0;
    for (size_t i = from; i < v.size(); ++i)
        p = std::max (p, (double) std::abs (v[i]));
    return p;
}

/** Amplitude of a sine of known frequency over a whole number of cycles at the end (projection). */
inline double sineAmplitude (const std::vector<float>& v, double frequency, double rate, int length)
{
    std::complex<double> sum;
    const size_t start = v.size() - (size_t) length;
    for (int i = 0; i < length; ++i)
        sum += (double) v[start + (size_t) i] * std::polar (1.0, -2.0 * M_PI * frequency * (double) (start + (size_t) i) / rate);
    return 2.0 * std::abs (sum) / length;
}
} // namespace tavrik::test
