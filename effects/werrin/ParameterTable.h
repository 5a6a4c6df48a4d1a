#pragma once

#include "framework/ParameterRow.h"

#include <cstddef>

/** The compressor's seven parameters: ids, names, ranges, steps and defaults in layout order. The
    layout, the processor's raw values and the tests read them from here. Standard library only. */
namespace werrin
{
using Kind = qmfx::ParameterKind;
using ParameterRow = qmfx::ParameterRow;

enum ParameterIndex : size_t
{
    peakIndex,
    gainIndex,
    modeIndex,
    emphasisIndex,
    humIndex,
    meterIndex,
    powerIndex,
    numParameters
};

inline constexpr ParameterRow parameterTable[numParameters] {
    { "peak", "Peak Reduction", Kind::value, 0.0f, 100.0f, 0.1f, 0.0f, "" },
    { "gain", "Gain", Kind::value, -12.0f, 24.0f, 0.1f, 0.0f, "dB" },
    { "mode", "Mode", Kind::choice, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "emphasis", "Emphasis", Kind::value, 0.0f, 100.0f, 1.0f, 0.0f, "%" },
    { "hum", "Hum", Kind::choice, 0.0f, 2.0f, 1.0f, 0.0f, "" },
    { "meter", "Meter", Kind::choice, 0.0f, 2.0f, 1.0f, 1.0f, "" },
    { "power", "Power", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, "" },
};

namespace ids
{
    inline constexpr const char* peak = parameterTable[peakIndex].id;
    inline constexpr const char* gain = parameterTable[gainIndex].id;
    inline constexpr const char* mode = parameterTable[modeIndex].id;
    inline constexpr const char* emphasis = parameterTable[emphasisIndex].id;
    inline constexpr const char* hum = parameterTable[humIndex].id;
    inline constexpr const char* meter = parameterTable[meterIndex].id;
    inline constexpr const char* power = parameterTable[powerIndex].id;
} // namespace ids
} // namespace werrin
