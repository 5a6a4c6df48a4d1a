#pragma once

#include "framework/ParameterRow.h"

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

/** Default frequencies of bands 1..6 (Hz), and of the two filters. */
inline constexpr std::array<float, numBands> bandDefaultFrequencies { 45.0f, 125.0f, 353.0f, 1000.0f, 2868.0f, 8000.0f };
inline constexpr float hpfDefaultFrequency = 19.0f;
inline constexpr float lpfDefaultFrequency = 17500.0f;

/** Every id and host name in index order (the filters, the bands, the globals, the channel modes). */
struct RowText
{
    const char* id;
    const char* name;
};

inline constexpr std::array<RowText, numParameters> rowTexts { {
    { "hpf_on", "HPF On" }, { "hpf_slope", "HPF Slope" }, { "hpf_freq", "HPF Freq" }, { "hpf_solo", "HPF Solo" },
    { "lpf_on", "LPF On" }, { "lpf_slope", "LPF Slope" }, { "lpf_freq", "LPF Freq" }, { "lpf_solo", "LPF Solo" },
    { "band1_on", "Band 1 On" }, { "band1_type", "Band 1 Type" }, { "band1_freq", "Band 1 Freq" },
    { "band1_q", "Band 1 Q" }, { "band1_gain", "Band 1 Gain" }, { "band1_range", "Band 1 Range" },
    { "band1_threshold", "Band 1 Threshold" }, { "band1_attack", "Band 1 Attack" }, { "band1_release", "Band 1 Release" },
    { "band1_sc_source", "Band 1 SC Source" }, { "band1_sc_mode", "Band 1 SC Mode" }, { "band1_solo", "Band 1 Solo" },
    { "band2_on", "Band 2 On" }, { "band2_type", "Band 2 Type" }, { "band2_freq", "Band 2 Freq" },
    { "band2_q", "Band 2 Q" }, { "band2_gain", "Band 2 Gain" }, { "band2_range", "Band 2 Range" },
    { "band2_threshold", "Band 2 Threshold" }, { "band2_attack", "Band 2 Attack" }, { "band2_release", "Band 2 Release" },
    { "band2_sc_source", "Band 2 SC Source" }, { "band2_sc_mode", "Band 2 SC Mode" }, { "band2_solo", "Band 2 Solo" },
    { "band3_on", "Band 3 On" }, { "band3_type", "Band 3 Type" }, { "band3_freq", "Band 3 Freq" },
    { "band3_q", "Band 3 Q" }, { "band3_gain", "Band 3 Gain" }, { "band3_range", "Band 3 Range" },
    { "band3_threshold", "Band 3 Threshold" }, { "band3_attack", "Band 3 Attack" }, { "band3_release", "Band 3 Release" },
    { "band3_sc_source", "Band 3 SC Source" }, { "band3_sc_mode", "Band 3 SC Mode" }, { "band3_solo", "Band 3 Solo" },
    { "band4_on", "Band 4 On" }, { "band4_type", "Band 4 Type" }, { "band4_freq", "Band 4 Freq" },
    { "band4_q", "Band 4 Q" }, { "band4_gain", "Band 4 Gain" }, { "band4_range", "Band 4 Range" },
    { "band4_threshold", "Band 4 Threshold" }, { "band4_attack", "Band 4 Attack" }, { "band4_release", "Band 4 Release" },
    { "band4_sc_source", "Band 4 SC Source" }, { "band4_sc_mode", "Band 4 SC Mode" }, { "band4_solo", "Band 4 Solo" },
    { "band5_on", "Band 5 On" }, { "band5_type", "Band 5 Type" }, { "band5_freq", "Band 5 Freq" },
    { "band5_q", "Band 5 Q" }, { "band5_gain", "Band 5 Gain" }, { "band5_range", "Band 5 Range" },
    { "band5_threshold", "Band 5 Threshold" }, { "band5_attack", "Band 5 Attack" }, { "band5_release", "Band 5 Release" },
    { "band5_sc_source", "Band 5 SC Source" }, { "band5_sc_mode", "Band 5 SC Mode" }, { "band5_solo", "Band 5 Solo" },
    { "band6_on", "Band 6 On" }, { "band6_type", "Band 6 Type" }, { "band6_freq", "Band 6 Freq" },
    { "band6_q", "Band 6 Q" }, { "band6_gain", "Band 6 Gain" }, { "band6_range", "Band 6 Range" },
    { "band6_threshold", "Band 6 Threshold" }, { "band6_attack", "Band 6 Attack" }, { "band6_release", "Band 6 Release" },
    { "band6_sc_source", "Band 6 SC Source" }, { "band6_sc_mode", "Band 6 SC Mode" }, { "band6_solo", "Band 6 Solo" },
    { "release_mode", "Release Mode" }, { "output_gain", "Output Gain" }, { "mix", "Mix" }, { "power", "Power" },
    { "hpf_mode", "HPF Mode" }, { "lpf_mode", "LPF Mode" },
    { "band1_mode", "Band 1 Mode" }, { "band2_mode", "Band 2 Mode" }, { "band3_mode", "Band 3 Mode" }, { "band4_mode", "Band 4 Mode" },
    { "band5_mode", "Band 5 Mode" }, { "band6_mode", "Band 6 Mode" },
} };

/** The 92 rows in index order, the sections and bands built from their patterns. The frequency,
    Q and time rows' ranges are logarithmic with their own snapping (the layout's); their step is 0. */
constexpr std::array<qmfx::ParameterRow, numParameters> makeParameterTable() noexcept
{
    using K = qmfx::ParameterKind;
    std::array<qmfx::ParameterRow, numParameters> rows {};
    const auto set = [&rows] (int index, K kind, float minimum, float maximum, float step, float defaultValue, const char* label)
    {
        const auto& text = rowTexts[(size_t) index];
        rows[(size_t) index] = { text.id, text.name, kind, minimum, maximum, step, defaultValue, label };
    };
    for (const int base : { hpfBaseIndex, lpfBaseIndex })
    {
        set (base + filterOn, K::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "");
        set (base + filterSlope, K::choice, 0.0f, 3.0f, 1.0f, 1.0f, "");
        set (base + filterFreq, K::value, 16.0f, 21000.0f, 0.0f, base == hpfBaseIndex ? hpfDefaultFrequency : lpfDefaultFrequency, "Hz");
        set (base + filterSolo, K::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "");
    }
    for (int b = 1; b <= numBands; ++b)
    {
        set (bandIndex (b, bandOn), K::toggle, 0.0f, 1.0f, 1.0f, 1.0f, "");
        set (bandIndex (b, bandType), K::choice, 0.0f, 2.0f, 1.0f, 1.0f, "");
        set (bandIndex (b, bandFreq), K::value, 16.0f, 21000.0f, 0.0f, bandDefaultFrequencies[(size_t) b - 1], "Hz");
        set (bandIndex (b, bandQ), K::value, 0.4f, 60.0f, 0.0f, 1.0f, "");
        set (bandIndex (b, bandGain), K::value, -18.0f, 18.0f, 0.1f, 0.0f, "dB");
        set (bandIndex (b, bandRange), K::value, -18.0f, 18.0f, 0.1f, 0.0f, "dB");
        set (bandIndex (b, bandThreshold), K::value, -60.0f, 0.0f, 0.1f, 0.0f, "dB");
        set (bandIndex (b, bandAttack), K::value, 0.5f, 500.0f, 0.0f, 16.0f, "ms");
        set (bandIndex (b, bandRelease), K::value, 5.0f, 5000.0f, 0.0f, 160.0f, "ms");
        set (bandIndex (b, bandScSource), K::choice, 0.0f, 1.0f, 1.0f, 0.0f, "");
        set (bandIndex (b, bandScMode), K::choice, 0.0f, 1.0f, 1.0f, 0.0f, "");
        set (bandIndex (b, bandSolo), K::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "");
    }
    set (releaseModeIndex, K::choice, 0.0f, 1.0f, 1.0f, 0.0f, "");
    set (outputGainIndex, K::value, -18.0f, 18.0f, 0.1f, 0.0f, "dB");
    set (mixIndex, K::value, 0.0f, 100.0f, 1.0f, 100.0f, "%");
    set (powerIndex, K::toggle, 0.0f, 1.0f, 1.0f, 1.0f, "");
    for (int index = hpfModeIndex; index < numParameters; ++index)
        set (index, K::choice, 0.0f, 2.0f, 1.0f, 0.0f, "");
    return rows;
}

inline constexpr auto parameterTable = makeParameterTable();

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
} // namespace kolvane
