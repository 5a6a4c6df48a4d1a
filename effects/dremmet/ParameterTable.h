#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** The noise reducer's parameter table: ids, the fixed index order the processor reads its raw
    values in, and the defaults. Layout, presets, state, editor and tests read them from here.

    Index order: 0 "threshold", 1 "reduction", 2 "attack", 3 "release", 4 "transients", 5 "knee",
    6 "optimize", 7 "learn", 8 "extract", 9 "adaptive", 10 "monitor"; 11 + 5 (b - 1) + f for band
    b = 1..5 and field f (on, type, freq, gain, q); 36 "power". Both builds have all 37. */
namespace dremmet
{
inline constexpr int numParameters = 37;
inline constexpr int numBands = 5;

enum GlobalIndex
{
    thresholdIndex,
    reductionIndex,
    attackIndex,
    releaseIndex,
    transientsIndex,
    kneeIndex,
    optimizeIndex,
    learnIndex,
    extractIndex,
    adaptiveIndex,
    monitorIndex,
    firstBandIndex,
    powerIndex = 36
};

/** Fields of a band, in index order from its base. */
enum BandField
{
    bandOn,
    bandType,
    bandFreq,
    bandGain,
    bandQ,
    numBandFields
};

inline constexpr std::array<const char*, firstBandIndex> globalIds { "threshold", "reduction", "attack",   "release",
                                                                      "transients", "knee",    "optimize", "learn",
                                                                      "extract",   "adaptive", "monitor" };
inline constexpr std::array<const char*, numBandFields> bandFieldIds { "on", "type", "freq", "gain", "q" };
inline constexpr std::array<const char*, numBandFields> bandFieldTitles { "On", "Type", "Freq", "Gain", "Q" };

/** Index of band b (1..5), field f. */
constexpr int bandIndex (int band, int field) noexcept { return firstBandIndex + numBandFields * (band - 1) + field; }

/** Band defaults, bands 1..5. */
inline constexpr std::array<int, numBands> bandDefaultTypes { 0, 2, 2, 2, 3 };
inline constexpr std::array<float, numBands> bandDefaultFrequencies { 60.0f, 181.0f, 577.0f, 1702.0f, 5806.0f };
inline constexpr float bandDefaultQ = 1.0f;

// Ranges and defaults of the globals (plain units).
inline constexpr float thresholdMin = -60.0f, thresholdMax = 60.0f;
inline constexpr float reductionMax = 50.0f;
inline constexpr float attackMin = 0.01f, attackMax = 1000.0f;
inline constexpr float releaseMin = 0.01f, releaseMax = 5000.0f, releaseDefault = 39.97f;
inline constexpr float transientsMax = 30.0f, transientsDefault = 0.1f;
inline constexpr float kneeMax = 100.0f, kneeDefault = 25.0f;
inline constexpr float freqMin = 30.0f, freqMax = 22016.0f;
inline constexpr float gainMin = -30.0f, gainMax = 30.0f;
inline constexpr float qMin = 0.26f, qMax = 6.5f;
inline constexpr int optimizeDefault = 1;

/** "band", the band number, "_" and the field: band3_freq. */
juce::String bandParamId (int band, const juce::String& field);
/** The id of an index 0..36; empty for any other index. */
juce::String paramIdForIndex (int index);
/** Every id in index order. */
juce::StringArray allParameterIds();
} // namespace dremmet
