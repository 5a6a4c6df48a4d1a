#pragma once

#include "effects/vessarin/dsp/DesignAssembly.h"
#include "effects/vessarin/dsp/Engine.h"
#include "tests/vessarin/DspTestHelpers.h"

#include <memory>
#include <vector>

namespace enginetest
{
/** Seeded white noise in [-amplitude, amplitude]. */
inline std::vector<float> noise (size_t n, unsigned seed, float amplitude = 0.5f)
{
    return vessarintest::noise (n, seed, amplitude);
}

/** Settings of one reverb type, otherwise the defaults. */
inline vessarin::dsp::ReverbSettings settingsOfType (int type, double time = 2.4)
{
    vessarin::dsp::ReverbSettings s;
    s.type = type;
    s.time = time;
    return s;
}

/** Every parameter at the low end of its range (type and power aside). */
inline vessarin::dsp::ReverbSettings lowestSettings()
{
    vessarin::dsp::ReverbSettings low;
    low.time = 0.1;
    low.size = 1.0;
    low.bassDecay = low.trebleDecay = 0.1;
    low.bassFreq = low.lowEqFreq = 16.0;
    low.trebleFreq = low.highEqFreq = 1000.0;
    low.lowEqGain = low.highEqGain = -24.0;
    low.early = low.tail = -40.0;
    low.output = -24.0;
    low.predelay = -160.0;
    low.decay = 0.04;
    return low;
}

/** Every parameter at the high end of its range (type and power aside). */
inline vessarin::dsp::ReverbSettings highestSettings()
{
    vessarin::dsp::ReverbSettings high;
    high.time = 20.0;
    high.diffusion = 100.0;
    high.bassDecay = high.trebleDecay = 2.0;
    high.bassFreq = high.lowEqFreq = 1600.0;
    high.trebleFreq = high.highEqFreq = 21000.0;
    high.lowEqGain = high.highEqGain = 12.0;
    high.early = high.tail = 0.0;
    high.predelay = 160.0;
    high.decorrelation = 6;
    return high;
}

/** An engine built for the settings, or null when the build failed. */
inline std::unique_ptr<vessarin::dsp::Engine> builtEngine (const vessarin::dsp::ReverbSettings& settings,
                                                           double rate, bool stereo)
{
    auto engine = std::make_unique<vessarin::dsp::Engine>();
    if (! vessarin::dsp::buildEngine (*engine, vessarin::dsp::makeDesign (settings), rate, stereo))
        return nullptr;
    return engine;
}

/** Runs the engine over the input in chunks of `chunk` samples (right input = left input). */
inline void runInChunks (vessarin::dsp::Engine& engine, const std::vector<float>& in, int chunk,
                         std::vector<float>& outL, std::vector<float>& outR)
{
    const auto n = (int) in.size();
    outL.assign (in.size(), 0.0f);
    outR.assign (in.size(), 0.0f);
    for (int o = 0; o < n; o += chunk)
    {
        const auto m = std::min (chunk, n - o);
        engine.process (in.data() + o, in.data() + o, outL.data() + o, outR.data() + o, m, nullptr);
    }
}
} // namespace enginetest
