#pragma once

// Running the noise reducer's engine over test signals, as the processor does.
#include "effects/dremmet/dsp/Engine.h"

#include <algorithm>
#include <vector>

namespace dremmettest
{
/** Both channels after a run (the same input on both unless `right` is given). */
struct Stereo
{
    std::vector<float> left, right;
};

/** Runs `in` through the engine in blocks, handing the settings over before each block. */
inline Stereo runEngine (dremmet::dsp::Engine& engine, const dremmet::dsp::EngineSettings& s, const std::vector<float>& in,
                         int block = 512, const std::vector<float>* right = nullptr)
{
    Stereo r { in, right != nullptr ? *right : in };
    for (size_t start = 0; start < in.size(); start += (size_t) block)
    {
        const auto n = (int) std::min<size_t> ((size_t) block, in.size() - start);
        float* ch[2] { r.left.data() + start, r.right.data() + start };
        engine.setSettings (s);
        engine.process (ch, n);
    }
    return r;
}

/** The largest |out[i] - in[i - delay]| over [from, out.size()). */
inline double delayedError (const std::vector<float>& out, const std::vector<float>& in, size_t delay, size_t from)
{
    double worst = 0.0;
    for (size_t i = std::max (from, delay); i < out.size(); ++i)
        worst = std::max (worst, (double) std::abs (out[i] - in[i - delay]));
    return worst;
}
} // namespace dremmettest
