#pragma once

#include <cstddef>

/** The equalizer's nineteen parameters: ids, names, ranges, steps, defaults and labels in layout
    order. The layout, the processor's raw values, the presets' defaults and the tests read them
    from here. Standard library only. */
namespace quenlar
{
enum class Kind
{
    tapered,
    toggle,
    phase
};

struct ParameterRow
{
    const char* id;
    const char* name;
    Kind kind;
    double minimum, maximum, step, defaultValue;
    const char* label;
};

enum ParameterIndex : size_t
{
    filterInIndex,
    filterFreqIndex,
    lowGainIndex,
    lowFreqIndex,
    lowmidGainIndex,
    lowmidFreqIndex,
    lowmidQIndex,
    lowmidDiv3Index,
    highmidGainIndex,
    highmidFreqIndex,
    highmidQIndex,
    highmidTimes3Index,
    highGainIndex,
    highFreqIndex,
    eqInIndex,
    phaseIndex,
    outputIndex,
    analogIndex,
    powerIndex,
    numParameters
};

inline constexpr ParameterRow parameterTable[numParameters] {
    { "filter_in", "Filter In", Kind::toggle, 0, 1, 1, 0, "" },
    { "filter_freq", "Filter Freq", Kind::tapered, 16, 350, 1, 16, "Hz" },
    { "low_gain", "Low Gain", Kind::tapered, -17, 17, 0.01, 0, "dB" },
    { "low_freq", "Low Freq", Kind::tapered, 30, 450, 1, 60, "Hz" },
    { "lowmid_gain", "Low Mid Gain", Kind::tapered, -20, 20, 0.01, 0, "dB" },
    { "lowmid_freq", "Low Mid Freq", Kind::tapered, 200, 2500, 10, 500, "Hz" },
    { "lowmid_q", "Low Mid Q", Kind::tapered, 0.1, 3.5, 0.01, 2.5, "" },
    { "lowmid_div3", "Low Mid Div 3", Kind::toggle, 0, 1, 1, 0, "" },
    { "highmid_gain", "High Mid Gain", Kind::tapered, -20, 20, 0.01, 0, "dB" },
    { "highmid_freq", "High Mid Freq", Kind::tapered, 600, 7000, 10, 3500, "Hz" },
    { "highmid_q", "High Mid Q", Kind::tapered, 0.1, 3.5, 0.01, 1.5, "" },
    { "highmid_times3", "High Mid Times 3", Kind::toggle, 0, 1, 1, 0, "" },
    { "high_gain", "High Gain", Kind::tapered, -17, 17, 0.01, 0, "dB" },
    { "high_freq", "High Freq", Kind::tapered, 1500, 16000, 10, 8000, "Hz" },
    { "eq_in", "EQ In", Kind::toggle, 0, 1, 1, 1, "" },
    { "phase", "Phase", Kind::phase, 0, 1, 1, 0, "" },
    { "output", "Output", Kind::tapered, -24, 12, 0.1, 0, "dB" },
    { "analog", "Analog", Kind::toggle, 0, 1, 1, 0, "" },
    { "power", "Power", Kind::toggle, 0, 1, 1, 1, "" },
};

constexpr float defaultOf (ParameterIndex index) { return (float) parameterTable[index].defaultValue; }

namespace ids
{
    inline constexpr const char* filterIn = parameterTable[filterInIndex].id;
    inline constexpr const char* filterFreq = parameterTable[filterFreqIndex].id;
    inline constexpr const char* lowGain = parameterTable[lowGainIndex].id;
    inline constexpr const char* lowFreq = parameterTable[lowFreqIndex].id;
    inline constexpr const char* lowmidGain = parameterTable[lowmidGainIndex].id;
    inline constexpr const char* lowmidFreq = parameterTable[lowmidFreqIndex].id;
    inline constexpr const char* lowmidQ = parameterTable[lowmidQIndex].id;
    inline constexpr const char* lowmidDiv3 = parameterTable[lowmidDiv3Index].id;
    inline constexpr const char* highmidGain = parameterTable[highmidGainIndex].id;
    inline constexpr const char* highmidFreq = parameterTable[highmidFreqIndex].id;
    inline constexpr const char* highmidQ = parameterTable[highmidQIndex].id;
    inline constexpr const char* highmidTimes3 = parameterTable[highmidTimes3Index].id;
    inline constexpr const char* highGain = parameterTable[highGainIndex].id;
    inline constexpr const char* highFreq = parameterTable[highFreqIndex].id;
    inline constexpr const char* eqIn = parameterTable[eqInIndex].id;
    inline constexpr const char* phase = parameterTable[phaseIndex].id;
    inline constexpr const char* output = parameterTable[outputIndex].id;
    inline constexpr const char* analog = parameterTable[analogIndex].id;
    inline constexpr const char* power = parameterTable[powerIndex].id;
} // namespace ids
} // namespace quenlar
