#pragma once

#include "effects/vessarin/dsp/DesignAssembly.h"
#include "effects/vessarin/dsp/Engine.h"
#include "tests/vessarin/dsp/DspTestHelpers.h"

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

/** Every parameter at the low or the high end of its range (type and power aside). */
inline vessarin::dsp::ReverbSettings rangeEndSettings (bool high)
{
    vessarin::dsp::ReverbSettings s;
    s.time = high ? 20.0 : 0.1;
    s.size = high ? 100.0 : 1.0;
    s.diffusion = high ? 100.0 : 0.0;
    s.bassDecay = s.trebleDecay = high ? 2.0 : 0.1;
    s.bassFreq = s.lowEqFreq = high ? 1600.0 : 16.0;
    s.trebleFreq = s.highEqFreq = high ? 21000.0 : 1000.0;
    s.lowEqGain = s.highEqGain = high ? 12.0 : -24.0;
    s.early = s.tail = high ? 0.0 : -40.0;
    s.output = high ? 0.0 : -24.0;
    s.predelay = high ? 160.0 : -160.0;
    s.decay = high ? 3.5 : 0.04;
    s.decorrelation = high ? 6 : 0;
    return s;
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
