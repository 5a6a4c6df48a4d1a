#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vessarin::dsp
{
/** The per-block snapshot of the reverb's parameters, made by the processor and read by the
    engine host and the decay display. Defaults are those of the factory preset "Default". */
struct ReverbSettings
{
    int32_t type = 0;            // index into typeKeys(), 0..11
    double predelay = 0.0;       // ms
    double time = 2.4;           // s, reverberation time
    double size = 100.0;         // %
    double diffusion = 0.0;      // %
    double early = -2.0;         // dB, early-reflection level
    double tail = 0.0;           // dB, tail level
    double wetdry = 100.0;       // %
    double output = 0.0;         // dB
    double bassFreq = 492.0;     // Hz
    double bassDecay = 1.0;      // ratio
    double trebleFreq = 2008.0;  // Hz
    double trebleDecay = 0.6;    // ratio
    double lowEqFreq = 156.0;    // Hz
    double lowEqGain = 0.0;      // dB
    double highEqFreq = 5723.0;  // Hz
    double highEqGain = -10.7;   // dB
    double decay = 3.5;          // 3.5 means no extra decay
    int32_t decorrelation = 0;   // step 0..6 (0 in the mono build)
};

/** The twelve type keys in index order, the names under which the pack's model knows the types.
    Made once per process. */
const std::vector<std::string>& typeKeys();
} // namespace vessarin::dsp
