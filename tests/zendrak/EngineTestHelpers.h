#pragma once

#include "effects/zendrak/dsp/Engine.h"

#include <cmath>
#include <functional>
#include <vector>

namespace zendrak::test
{
constexpr double pi = 3.14159265358979323846;

/** Every colour Off: the voicing, soft clip, limiter, output gain and balance only. */
inline dsp::EngineParams allOff()
{
    dsp::EngineParams p;
    for (auto& c : p.colours)
        c = 0;
    return p;
}

inline dsp::EngineParams withColour (dsp::EngineParams p, int stage, int colour)
{
    p.colours[stage] = colour;
    return p;
}

struct Stereo
{
    std::vector<float> left, right;
};

/** Runs `n` samples of a generator through the engine in blocks of `block`. */
inline Stereo run (dsp::Engine& engine, int n, const std::function<float (int)>& inLeft,
                   const std::function<float (int)>& inRight = nullptr, int block = 512, int inputs = 2)
{
    Stereo out { std::vector<float> ((size_t) n), std::vector<float> ((size_t) n) };
    for (int i = 0; i < n; ++i)
    {
        out.left[(size_t) i] = inLeft (i);
        out.right[(size_t) i] = inRight != nullptr ? inRight (i) : out.left[(size_t) i];
    }
    for (int s = 0; s < n; s += block)
        engine.process (out.left.data() + s, out.right.data() + s, std::min (block, n - s), inputs);
    return out;
}

inline double rmsDb (const std::vector<float>& x, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += (double) x[(size_t) i] * x[(size_t) i];
    return 10.0 * std::log10 (sum / (to - from) + 1e-300);
}

/** Gain in dB of a small sine through a freshly prepared engine. */
inline double sineGainDb (const dsp::EngineParams& params, double rate, double frequency, double amplitude = 0.01)
{
    dsp::Engine engine;
    engine.setParams (params);
    engine.prepare (rate);
    const int settle = (int) (0.4 * rate);
    const int periods = std::max (1, (int) std::ceil (0.2 * frequency));
    const int length = (int) std::lround (periods * rate / frequency);
    const auto out = run (engine, settle + length, [&] (int i) { return (float) (amplitude * std::sin (2.0 * pi * frequency * i / rate)); });
    return rmsDb (out.left, settle, settle + length) - 20.0 * std::log10 (amplitude / std::sqrt (2.0));
}
} // namespace zendrak::test
