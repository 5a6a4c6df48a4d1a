#pragma once

#include "effects/vessarin/ParameterTable.h"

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
    int32_t type = (int32_t) defaultOf (typeIndex); // index into typeKeys(), 0..11
    double predelay = defaultOf (predelayIndex); // ms
    double time = defaultOf (timeIndex); // s, reverberation time
    double size = defaultOf (sizeIndex); // %
    double diffusion = defaultOf (diffusionIndex); // %
    double early = defaultOf (earlyIndex); // dB, early-reflection level
    double tail = defaultOf (tailIndex); // dB, tail level
    double wetdry = defaultOf (wetdryIndex); // %
    double output = defaultOf (outputIndex); // dB
    double bassFreq = defaultOf (bassFreqIndex); // Hz
    double bassDecay = defaultOf (bassDecayIndex); // ratio
    double trebleFreq = defaultOf (trebleFreqIndex); // Hz
    double trebleDecay = defaultOf (trebleDecayIndex); // ratio
    double lowEqFreq = defaultOf (lowEqFreqIndex); // Hz
    double lowEqGain = defaultOf (lowEqGainIndex); // dB
    double highEqFreq = defaultOf (highEqFreqIndex); // Hz
    double highEqGain = defaultOf (highEqGainIndex); // dB
    double decay = defaultOf (decayIndex); // 3.5 means no extra decay
    int32_t decorrelation = (int32_t) defaultOf (decorrelationIndex); // step 0..6 (0 in the mono build)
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
