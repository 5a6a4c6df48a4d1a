/*
 * Holds one constant row per parameter and an enum that names each row's position, so other code
 * can reach a parameter by index or by id from a single source. The id constants and defaultOf
 * read from the table instead of repeating its contents, so a changed id or default reaches their
 * users on the next build. Enum, table and layout creation must keep the same order.
 */
#pragma once

#include "framework/ParameterRow.h"

#include <cstddef>

/** The equalizer's nineteen parameters: ids, names, ranges, steps, defaults and labels in layout
    order (the tapered values' knob travel is in Taper.h). The layout, the processor's raw values,
    the presets' defaults and the tests read them from here. Standard library only. */
namespace quenlar
{
using Kind = qmfx::ParameterKind;
using ParameterRow = qmfx::ParameterRow;

// Each value is a row number in parameterTable, so a new entry goes at the same place in both.
// numParameters must stay last because it serves as the row count and array size.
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

// The columns are id, name, kind, minimum, maximum, step, default and label; low_freq, for
// example, runs from 30 to 450 Hz in steps of 1 and starts at 60. The array size rejects a surplus
// row at compile time, but two swapped rows still compile and would give each index the other's
// settings. Switches and the phase choice use 0 and 1 with a step of 1.
inline constexpr ParameterRow parameterTable[numParameters] {
    { "filter_in", "Filter In", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "filter_freq", "Filter Freq", Kind::value, 16.0f, 350.0f, 1.0f, 16.0f, "Hz" },
    { "low_gain", "Low Gain", Kind::value, -17.0f, 17.0f, 0.01f, 0.0f, "dB" },
    { "low_freq", "Low Freq", Kind::value, 30.0f, 450.0f, 1.0f, 60.0f, "Hz" },
    { "lowmid_gain", "Low Mid Gain", Kind::value, -20.0f, 20.0f, 0.01f, 0.0f, "dB" },
    { "lowmid_freq", "Low Mid Freq", Kind::value, 200.0f, 2500.0f, 10.0f, 500.0f, "Hz" },
    { "lowmid_q", "Low Mid Q", Kind::value, 0.1f, 3.5f, 0.01f, 2.5f, "" },
    { "lowmid_div3", "Low Mid Div 3", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "highmid_gain", "High Mid Gain", Kind::value, -20.0f, 20.0f, 0.01f, 0.0f, "dB" },
    { "highmid_freq", "High Mid Freq", Kind::value, 600.0f, 7000.0f, 10.0f, 3500.0f, "Hz" },
    { "highmid_q", "High Mid Q", Kind::value, 0.1f, 3.5f, 0.01f, 1.5f, "" },
    { "highmid_times3", "High Mid Times 3", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "high_gain", "High Gain", Kind::value, -17.0f, 17.0f, 0.01f, 0.0f, "dB" },
    { "high_freq", "High Freq", Kind::value, 1500.0f, 16000.0f, 10.0f, 8000.0f, "Hz" },
    { "eq_in", "EQ In", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, "" },
    { "phase", "Phase", Kind::choice, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "output", "Output", Kind::value, -24.0f, 12.0f, 0.1f, 0.0f, "dB" },
    { "analog", "Analog", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "power", "Power", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, "" },
};

// Usable in constant expressions; defaultOf (lowFreqIndex) is 60. numParameters is not a valid
// argument, as it lies one past the last row.
constexpr float defaultOf (ParameterIndex index) { return parameterTable[index].defaultValue; }

namespace ids
{
    // These point at the table's own strings. The parameter tree stores values under their ids, so
    // changing an id in the table stops saved sessions from finding that value.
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
