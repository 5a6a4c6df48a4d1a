#pragma once

#include "effects/vessarin/ParameterTable.h"
#include "effects/vessarin/dsp/ParameterDefaults.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vessarin::dsp
{
/** The per-block snapshot of the reverb's parameters, made by the processor and read by the
    engine host and the decay display. Defaults are the parameters' (the factory preset "Default"). */
struct ReverbSettings
{
    int32_t type = defaults::type; // index into typeKeys(), 0..11
    double predelay = defaults::predelay; // ms
    double time = defaults::time; // s, reverberation time
    double size = defaults::size; // %
    double diffusion = defaults::diffusion; // %
    double early = defaults::early; // dB, early-reflection level
    double tail = defaults::tail; // dB, tail level
    double wetdry = defaults::wetdry; // %
    double output = defaults::output; // dB
    double bassFreq = defaults::bassFreq; // Hz
    double bassDecay = defaults::bassDecay; // ratio
    double trebleFreq = defaults::trebleFreq; // Hz
    double trebleDecay = defaults::trebleDecay; // ratio
    double lowEqFreq = defaults::lowEqFreq; // Hz
    double lowEqGain = defaults::lowEqGain; // dB
    double highEqFreq = defaults::highEqFreq; // Hz
    double highEqGain = defaults::highEqGain; // dB
    double decay = defaults::decay; // 3.5 means no extra decay
    int32_t decorrelation = defaults::decorrelation; // step 0..6 (0 in the mono build)
    // The mono build has no decorrelation: a factory design is found whatever decorrelation it
    // was made with, so a program plays the design it was voiced on in both builds.
    bool mono = false;
};

/** The settings that plain parameter values stand for, indexed by the parameter table (a build
    without a parameter passes 0 for it): type and decorrelation rounded (halves away from zero,
    non-numbers 0) and clamped to 0..11 and 0..6, the rest taken as they are. Real-time safe; the
    processor and the decay display both make their settings here. */
ReverbSettings settingsFromPlainValues (const std::array<float, numParameters>& values) noexcept;

/** The twelve type keys in index order, the names under which the pack's model knows the types.
    Made once per process. */
const std::vector<std::string>& typeKeys();
} // namespace vessarin::dsp
