#pragma once

#include <cstdint>

/** The reverb's parameter defaults as the engine reads them, in the parameters' own units: the
    values of factory preset 0 ("Default"). Doubles, because the designs are computed from these
    exact numbers; the parameter rows carry the same values rounded to float, so a default such
    as 5723.1 Hz reaches the engine unrounded. Standard library only. */
namespace vessarin::dsp::defaults
{
inline constexpr int32_t type = 0;           // "Hall 1"
inline constexpr double predelay = 0.0;      // ms
inline constexpr double time = 2.4;          // s
inline constexpr double size = 100.0;        // %
inline constexpr double diffusion = 0.0;     // %
inline constexpr double early = -2.0;        // dB
inline constexpr double tail = 0.0;          // dB
inline constexpr double wetdry = 100.0;      // %
inline constexpr double bassFreq = 492.0;    // Hz
inline constexpr double bassDecay = 1.0;     // ratio
inline constexpr double trebleFreq = 2008.0; // Hz
inline constexpr double trebleDecay = 0.6;   // ratio
inline constexpr double lowEqFreq = 156.0;   // Hz
inline constexpr double lowEqGain = 0.0;     // dB
inline constexpr double highEqFreq = 5723.1; // Hz
inline constexpr double highEqGain = -10.7;  // dB
inline constexpr double output = 0.0;        // dB
inline constexpr double decay = 3.5;         // no extra decay
inline constexpr int32_t decorrelation = 0;  // step
} // namespace vessarin::dsp::defaults
