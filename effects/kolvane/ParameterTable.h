#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** The dynamic equalizer's parameter table: ids, the fixed index order the processor reads its raw
    values in, names and defaults. Every other place (layout, presets, state, tests) reads these.

    Index order: 0..3 high-pass (on, slope, freq, solo), 4..7 low-pass, 8..79 bands 1..6 with twelve
    fields each, 80..83 "release_mode", "output_gain", "mix", "power", then the stereo build's channel
    modes: 84 hpf_mode, 85 lpf_mode, 86..91 band1_mode..band6_mode. The mono build has the first 84. */
namespace kolvane
{
inline constexpr int numParameters = 92;
inline constexpr int numMonoParameters = 84;
inline constexpr int numBands = 6;

inline constexpr int hpfBaseIndex = 0;
inline constexpr int lpfBaseIndex = 4;
inline constexpr int firstBandIndex = 8;
inline constexpr int bandStride = 12;
inline constexpr int releaseModeIndex = 80;
inline constexpr int outputGainIndex = 81;
inline constexpr int mixIndex = 82;
inline constexpr int powerIndex = 83;
inline constexpr int hpfModeIndex = 84;
inline constexpr int lpfModeIndex = 85;

/** Fields of a filter section, in index order from its base. */
enum FilterField
{
    filterOn,
    filterSlope,
    filterFreq,
    filterSolo,
    numFilterFields
};

/** Fields of a band, in index order from its base. */
enum BandField
{
    bandOn,
    bandType,
    bandFreq,
    bandQ,
    bandGain,
    bandRange,
    bandThreshold,
    bandAttack,
    bandRelease,
    bandScSource,
    bandScMode,
    bandSolo,
    numBandFields
};

inline const std::array<const char*, numFilterFields> filterFieldIds { "on", "slope", "freq", "solo" };
inline const std::array<const char*, numBandFields> bandFieldIds { "on",      "type",      "freq",    "q",
                                                                    "gain",    "range",     "threshold", "attack",
                                                                    "release", "sc_source", "sc_mode",   "solo" };

/** Index of band b (1..6), field f. */
constexpr int bandIndex (int band, int field) noexcept { return firstBandIndex + bandStride * (band - 1) + field; }
/** Index of band b's (1..6) channel mode. */
constexpr int bandModeIndex (int band) noexcept { return lpfModeIndex + band; }

/** "hpf" or "lpf", "_" and the field: hpf_freq. */
juce::String filterParamId (const juce::String& filter, const juce::String& field);
/** "band", the band number, "_" and the field: band3_gain. */
juce::String bandParamId (int band, const juce::String& field);
/** The id of an index 0..91; empty for any other index. */
juce::String paramIdForIndex (int index);
/** The host name of an index 0..91 ("HPF Freq", "Band 3 Gain", "Release Mode"); empty otherwise. */
juce::String paramNameForIndex (int index);
/** The default plain value of an index 0..91 (switches and choices as 0/1 and indices). */
float defaultValueForIndex (int index);

/** Default frequencies of bands 1..6 (Hz), and of the two filters. */
inline constexpr std::array<float, numBands> bandDefaultFrequencies { 45.0f, 125.0f, 353.0f, 1000.0f, 2868.0f, 8000.0f };
inline constexpr float hpfDefaultFrequency = 19.0f;
inline constexpr float lpfDefaultFrequency = 17500.0f;
} // namespace kolvane
