#pragma once

#include <cstddef>

/** The vocal compressor's parameters: the one table of their ids, names, preset keys, ranges, order
    and defaults. The layout, the presets, the processor's raw value table, the engine's settings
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

struct ParameterInfo
{
    const char* id;
    const char* name;
    const char* presetKey; // attribute in preset files and the state's "Loaded"; null: not in a preset
    double start;
    double end;
    double defaultValue; // also the value of factory preset 0 ("Default")
    bool offAtMinimum;   // the minimum reads and shows "Off"
};

/** The table, in layout order (dB, except the switch). */
inline constexpr ParameterInfo parameterTable[numParameters] = {
    { "gate", "Gate", "gate", -80.0, 0.0, -80.0, true }, // -80: the gate is off
    { "comp", "Comp", "comp", -36.0, 0.0, 0.0, false },
    { "gain", "Gain", "gain", -36.0, 0.0, 0.0, false },
    { "power", "Power", nullptr, 0.0, 1.0, 1.0, false },
};

/** The id of a parameter. */
constexpr const char* idOf (ParameterIndex index) noexcept { return parameterTable[index].id; }

/** The default of a parameter, in its own unit. */
constexpr double defaultOf (ParameterIndex index) noexcept { return parameterTable[index].defaultValue; }
} // namespace tirravel
