#pragma once

#include "effects/istrova/dsp/Engine.h"
#include "tests/support/Signals.h"

#include <memory>
#include <vector>

/** Runs of the console compressor's engine for its tests. */
namespace istrovatest
{
using istrova::dsp::Engine;
using istrova::dsp::EngineSettings;
using qmtest::dbToGain;
using qmtest::gainToDb;

inline std::unique_ptr<Engine> preparedEngine (const EngineSettings& s, int channels = 2, double rate = 48000.0)
{
    return qmtest::preparedWith<Engine> (s, rate, channels);
}

struct Output
{
    std::vector<float> left, right;
    float largestReduction = 0.0f;
};

/** Processes the signal (left, and right when the engine has two channels: the same signal
    unless given) in blocks, handing the settings over before each, as the processor does. */
inline Output run (Engine& engine, const EngineSettings& s, const std::vector<float>& left,
                   const std::vector<float>* right = nullptr, int block = 512)
{
    Output out { left, right != nullptr ? *right : left, 0.0f };
    for (size_t start = 0; start < left.size(); start += (size_t) block)
    {
        const auto n = (int) std::min<size_t> ((size_t) block, left.size() - start);
        float* ch[2] { out.left.data() + start, out.right.data() + start };
        engine.setSettings (s);
        engine.process (ch, n);
        out.largestReduction = std::max (out.largestReduction, engine.gainReductionDb.load());
    }
    return out;
}

inline std::vector<float> constant (size_t n, double value) { return std::vector<float> (n, (float) value); }

/** A curve's reduction at an input level, read along its input grid. */
inline double reductionAtInput (const istrova::dsp::Curve& curve, double gridStart, double input)
{
    std::vector<double> inputs;
    for (int k = 0; k < istrova::dsp::curvePoints; ++k)
        inputs.push_back (gridStart + 0.5 * k);
    return istrova::dsp::interpolateCurve (input, inputs.data(), curve.gr.data(), istrova::dsp::curvePoints);
}
} // namespace istrovatest
