#pragma once

#include "framework/CommonRows.h"
#include "framework/ParameterRow.h"

#include <cstddef>

/** The click remover's four parameters: ids, names, ranges, steps and defaults in layout order
    (the bypass parameter is the processor's own). The layout, the processor's raw values and the
    tests read them from here. Standard library only. */
namespace rusbane
{
using Kind = qmfx::ParameterKind;
using ParameterRow = qmfx::ParameterRow;

enum ParameterIndex : size_t
{
    thresholdIndex,
    shapeIndex,
    monitorIndex,
    powerIndex,
    numParameters
};

inline constexpr ParameterRow parameterTable[numParameters] {
    { "threshold", "Threshold", Kind::value, 0.0f, 100.0f, 0.1f, 0.0f, "%" },
    { "shape", "Shape", Kind::value, 0.0f, 100.0f, 1.0f, 50.0f, "%" },
    qmfx::monitorRow,
    qmfx::powerRow,
};

namespace ids
{
    inline constexpr const char* threshold = parameterTable[thresholdIndex].id;
    inline constexpr const char* shape = parameterTable[shapeIndex].id;
    inline constexpr const char* monitor = parameterTable[monitorIndex].id;
    inline constexpr const char* power = parameterTable[powerIndex].id;
} // namespace ids
} // namespace rusbane
