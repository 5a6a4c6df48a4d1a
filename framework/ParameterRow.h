#pragma once

/** One row of a product's parameter table: id, name, kind, range, grid step (0: none), default
    and unit label, in layout order. The layout, the processor's raw values, settings defaults,
    presets and tests read a product's parameters from its table of these. Standard library only. */
namespace qmfx
{
enum class ParameterKind
{
    value,
    choice,
    toggle
};

struct ParameterRow
{
    const char* id;
    const char* name;
    ParameterKind kind;
    float minimum, maximum, step, defaultValue;
    const char* label;
};
} // namespace qmfx
