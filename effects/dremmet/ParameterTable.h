#pragma once

#include "framework/ParameterRow.h"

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

/** Each band's id and name, band by band in field order (band3_freq, "Band 3 Freq"). */
struct BandRowText
{
    const char* id;
    const char* name;
};

inline constexpr std::array<BandRowText, numBands * numBandFields> bandRowTexts { {
    { "band1_on", "Band 1 On" }, { "band1_type", "Band 1 Type" }, { "band1_freq", "Band 1 Freq" },
    { "band1_gain", "Band 1 Gain" }, { "band1_q", "Band 1 Q" },
    { "band2_on", "Band 2 On" }, { "band2_type", "Band 2 Type" }, { "band2_freq", "Band 2 Freq" },
    { "band2_gain", "Band 2 Gain" }, { "band2_q", "Band 2 Q" },
    { "band3_on", "Band 3 On" }, { "band3_type", "Band 3 Type" }, { "band3_freq", "Band 3 Freq" },
    { "band3_gain", "Band 3 Gain" }, { "band3_q", "Band 3 Q" },
    { "band4_on", "Band 4 On" }, { "band4_type", "Band 4 Type" }, { "band4_freq", "Band 4 Freq" },
    { "band4_gain", "Band 4 Gain" }, { "band4_q", "Band 4 Q" },
    { "band5_on", "Band 5 On" }, { "band5_type", "Band 5 Type" }, { "band5_freq", "Band 5 Freq" },
    { "band5_gain", "Band 5 Gain" }, { "band5_q", "Band 5 Q" },
} };

/** The 37 rows in index order: the globals, the five bands from their pattern, then the power. */
constexpr std::array<qmfx::ParameterRow, numParameters> makeParameterTable() noexcept
{
    using K = qmfx::ParameterKind;
    std::array<qmfx::ParameterRow, numParameters> rows {};
    rows[thresholdIndex] = { "threshold", "Threshold", K::value, thresholdMin, thresholdMax, 0.1f, 0.0f, "dB" };
    rows[reductionIndex] = { "reduction", "Reduction", K::value, 0.0f, reductionMax, 0.5f, 0.0f, "dB" };
    rows[attackIndex] = { "attack", "Attack", K::value, attackMin, attackMax, 0.01f, attackMin, "ms" };
    rows[releaseIndex] = { "release", "Release", K::value, releaseMin, releaseMax, 0.01f, releaseDefault, "ms" };
    rows[transientsIndex] = { "transients", "Transients", K::value, 0.0f, transientsMax, 0.1f, transientsDefault, "dB" };
    rows[kneeIndex] = { "knee", "Knee", K::value, 0.0f, kneeMax, 0.1f, kneeDefault, "%" };
    rows[optimizeIndex] = { "optimize", "Optimize", K::choice, 0.0f, 2.0f, 1.0f, (float) optimizeDefault, "" };
    rows[learnIndex] = { "learn", "Learn", K::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" };
    rows[extractIndex] = { "extract", "Extract", K::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" };
    rows[adaptiveIndex] = { "adaptive", "Adaptive", K::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" };
    rows[monitorIndex] = { "monitor", "Monitor", K::choice, 0.0f, 1.0f, 1.0f, 0.0f, "" };
    for (int b = 1; b <= numBands; ++b)
    {
        const auto set = [&rows, b] (int field, K kind, float minimum, float maximum, float step, float defaultValue, const char* label)
        {
            const auto& text = bandRowTexts[(size_t) (numBandFields * (b - 1) + field)];
            rows[(size_t) bandIndex (b, field)] = { text.id, text.name, kind, minimum, maximum, step, defaultValue, label };
        };
        set (bandOn, K::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "");
        set (bandType, K::choice, 0.0f, 3.0f, 1.0f, (float) bandDefaultTypes[(size_t) b - 1], "");
        set (bandFreq, K::value, freqMin, freqMax, 1.0f, bandDefaultFrequencies[(size_t) b - 1], "Hz");
        set (bandGain, K::value, gainMin, gainMax, 0.1f, 0.0f, "dB");
        set (bandQ, K::value, qMin, qMax, 0.01f, bandDefaultQ, "");
    }
    rows[powerIndex] = { "power", "Power", K::toggle, 0.0f, 1.0f, 1.0f, 1.0f, "" };
    return rows;
}

inline constexpr auto parameterTable = makeParameterTable();

/** "band", the band number, "_" and the field: band3_freq. */
juce::String bandParamId (int band, const juce::String& field);
/** The id of an index 0..36; empty for any other index. */
juce::String paramIdForIndex (int index);
/** Every id in index order. */
juce::StringArray allParameterIds();
} // namespace dremmet
