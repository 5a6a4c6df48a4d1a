/*
 * Copies a flat array of parameter values into named settings, and holds the type names that the
 * type index selects. The two stepped values pass through roundedIndex; the others are only
 * widened to double.
 */
#include "effects/vessarin/dsp/ReverbSettings.h"

#include <cmath>

namespace vessarin::dsp
{
namespace
{
int32_t roundedIndex (float value, ParameterIndex index) noexcept
{
    // Without this test positive infinity would clamp to the maximum instead of giving 0.
    if (! std::isfinite (value))
        return 0;
    // The clamp comes before the cast because converting an out-of-range value to int32_t is
    // undefined. With a maximum of 6, 6.5 rounds to 7 and returns 6.
    const double high = parameterTable[index].maximum;
    return (int32_t) std::fmin (std::fmax (std::round ((double) value), 0.0), high);
}
} // namespace

ReverbSettings settingsFromPlainValues (const std::array<float, numParameters>& v) noexcept
{
    // `mono` is not set here, so it keeps its default of false.
    ReverbSettings s;
    s.type = roundedIndex (v[typeIndex], typeIndex);
    s.predelay = v[predelayIndex];
    s.time = v[timeIndex];
    s.size = v[sizeIndex];
    s.diffusion = v[diffusionIndex];
    s.early = v[earlyIndex];
    s.tail = v[tailIndex];
    s.wetdry = v[wetdryIndex];
    s.output = v[outputIndex];
    s.bassFreq = v[bassFreqIndex];
    s.bassDecay = v[bassDecayIndex];
    s.trebleFreq = v[trebleFreqIndex];
    s.trebleDecay = v[trebleDecayIndex];
    s.lowEqFreq = v[lowEqFreqIndex];
    s.lowEqGain = v[lowEqGainIndex];
    s.highEqFreq = v[highEqFreqIndex];
    s.highEqGain = v[highEqGainIndex];
    s.decay = v[decayIndex];
    s.decorrelation = roundedIndex (v[decorrelationIndex], decorrelationIndex);
    return s;
}

const std::vector<std::string>& typeKeys()
{
    static const std::vector<std::string> keys { "Hall1",  "Hall2",   "Room",      "Chamber",
                                                 "Church", "Plate1",  "Plate2",    "Reverse",
                                                 "Gated",  "NonLinear", "EchoVerb", "ResoVerb" };
    return keys;
}
} // namespace vessarin::dsp
