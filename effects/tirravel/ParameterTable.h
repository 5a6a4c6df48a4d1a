#pragma once

#include "framework/ParameterRow.h"

#include <cstddef>

/** The vocal compressor's parameters: the one table of their ids, names, ranges, steps, order,
    defaults and labels. The layout, the presets, the processor's raw value table, the engine's settings
    record and the tests read it. Standard library only, so the DSP code reads the defaults too. */
namespace tirravel
{
/** Position of each parameter in the layout (and in the processor's raw value table). */
enum ParameterIndex : size_t
{
    gateIndex,
    compIndex,
    gainIndex,
    powerIndex,
    numParameters
};

using Kind = qmfx::ParameterKind;
using ParameterRow = qmfx::ParameterRow;

/** The table, in layout order (dB in steps of 0.1, except the switch). A default is also the
    value of factory preset 0 ("Default"). */
inline constexpr ParameterRow parameterTable[numParameters] = {
    { "gate", "Gate", Kind::value, -80.0f, 0.0f, 0.1f, -80.0f, "dB" }, // -80: the gate is off
    { "comp", "Comp", Kind::value, -36.0f, 0.0f, 0.1f, 0.0f, "dB" },
    { "gain", "Gain", Kind::value, -36.0f, 0.0f, 0.1f, 0.0f, "dB" },
    { "power", "Power", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, "" },
};

/** The gate's minimum reads and shows "Off". */
constexpr bool offAtMinimum (ParameterIndex index) noexcept { return index == gateIndex; }

/** The id of a parameter. */
constexpr const char* idOf (ParameterIndex index) noexcept { return parameterTable[index].id; }

/** The default of a parameter, in its own unit. */
constexpr double defaultOf (ParameterIndex index) noexcept { return (double) parameterTable[index].defaultValue; }
} // namespace tirravel
