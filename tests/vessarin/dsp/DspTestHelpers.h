#pragma once

#include "effects/vessarin/dsp/ReverbSettings.h"

#include <random>
#include <vector>

/** Helpers the reverb's DSP tests share: seeded test signals and settings snapshots. */
namespace vessarintest
{
/** Seeded white noise in [-amplitude, amplitude]. */
template <typename Sample = float>
std::vector<Sample> noise (size_t n, unsigned seed, Sample amplitude = Sample (1))
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<Sample> u (-amplitude, amplitude);
    std::vector<Sample> x (n);
    for (auto& v : x)
        v = u (rng);
    return x;
}

/** The structural settings the design tests vary; every member left out keeps the default snapshot's
    value, as do all other settings. */
struct Structure
{
    int type = vessarin::dsp::ReverbSettings {}.type;
    double size = vessarin::dsp::ReverbSettings {}.size;
    double time = vessarin::dsp::ReverbSettings {}.time;
    int decorrelation = vessarin::dsp::ReverbSettings {}.decorrelation;
    double diffusion = vessarin::dsp::ReverbSettings {}.diffusion;
    double decay = vessarin::dsp::ReverbSettings {}.decay;
};

/** Default settings with the given structure. */
inline vessarin::dsp::ReverbSettings settingsWith (const Structure& structure)
{
    vessarin::dsp::ReverbSettings s;
    s.type = structure.type;
    s.size = structure.size;
    s.time = structure.time;
    s.decorrelation = structure.decorrelation;
    s.diffusion = structure.diffusion;
    s.decay = structure.decay;
    return s;
}
} // namespace vessarintest
