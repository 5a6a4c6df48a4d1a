#pragma once
// Small signal helpers for the vocal compressor's engine tests.
#include "effects/tirravel/dsp/Engine.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace tirravel::test
{
constexpr double pi = 3.141592653589793;

inline double dbToGain (double db) { return std::pow (10.0, db / 20.0); }
inline double gainToDb (double g) { return 20.0 * std::log10 (g); }

/** Two channels of samples, processed by an engine in blocks. */
struct Stereo
{
    std::vector<float> left, right;

    explicit Stereo (size_t n = 0) : left (n, 0.0f), right (n, 0.0f) {}
    size_t size() const { return left.size(); }
};

/** Runs the whole signal through the engine in blocks of `block` (both channels; a mono engine
    uses only the left). */
inline void run (dsp::Engine& engine, Stereo& s, int block = 512)
{
    for (size_t start = 0; start < s.size(); start += (size_t) block)
    {
        const int n = (int) std::min ((size_t) block, s.size() - start);
        float* channels[2] { s.left.data() + start, s.right.data() + start };
        engine.process (channels, n);
    }
}

/** A sine of amplitude `amplitude` at `hz` starting at phase 0 of sample `offset`. */
inline void addSine (std::vector<float>& x, size_t from, size_t to, double amplitude, double hz, double rate)
{
    for (size_t i = from; i < to; ++i)
        x[i] = (float) (amplitude * std::sin (2.0 * pi * hz * (double) i / rate));
}

/** RMS of a stretch. */
inline double rms (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += (double) x[i] * x[i];
    return std::sqrt (sum / (double) (to - from));
}

inline std::unique_ptr<dsp::Engine> makeEngine (double compDb, double gateDb = -80.0, double gainDb = 0.0,
                                               double rate = 48000.0, int channels = 2)
{
    auto engine = std::make_unique<dsp::Engine>();
    dsp::EngineSettings s;
    s.compDb = compDb;
    s.gateDb = gateDb;
    s.gainDb = gainDb;
    engine->setSettings (s);
    engine->prepare (rate, channels);
    return engine;
}

/** The ideal static curve: 0.99 * k * A / ((k - 1) * A + 1) with the output gain, in dB. */
inline double idealOutputDb (double inputDb, double compDb, double gainDb)
{
    const double k = dbToGain (-compDb);
    const double a = dbToGain (inputDb);
    return gainToDb (0.99 * k * a / ((k - 1.0) * a + 1.0)) + gainDb;
}
} // namespace tirravel::test
