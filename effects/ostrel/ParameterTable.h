#pragma once

#include "framework/CommonRows.h"
#include "framework/ParameterRow.h"

#include <cstddef>

/** The crackle remover's four parameters: ids, names, ranges and defaults in layout order (the
    framework's "bypass" is kept by the processor). The layout, the processor's raw values and the
    tests read them from here. Standard library only. */
namespace ostrel
{
using Kind = qmfx::ParameterKind;
using ParameterRow = qmfx::ParameterRow;

enum ParameterIndex : size_t
{
    thresholdIndex,
    reductionIndex,
    monitorIndex,
    powerIndex,
    numParameters
};

inline constexpr ParameterRow parameterTable[numParameters] {
    { "threshold", "Threshold", Kind::value, 0.0f, 100.0f, 0.0f, 0.0f, "" },
    { "reduction", "Reduction", Kind::value, 0.0f, 100.0f, 0.0f, 0.0f, "" },
    qmfx::monitorRow,
    qmfx::powerRow,
};

/** Parameter ids, in layout order; every other file reads them from here. */
namespace ids
{
    inline constexpr const char* threshold = parameterTable[thresholdIndex].id;
    inline constexpr const char* reduction = parameterTable[reductionIndex].id;
    inline constexpr const char* monitor = parameterTable[monitorIndex].id;
    inline constexpr const char* power = parameterTable[powerIndex].id;
} // namespace ids
} // namespace ostrel
