#pragma once

#include "framework/ParameterRow.h"

#include <cstddef>

/** The de-esser's seven host parameters: ids, names, ranges, steps, defaults and labels in layout
    order (the frequency runs 2000 x 8^x over its range, Parameters.h). The filter Q is not among
    them: the processor holds it. The layout, the preset record's defaults and the tests read them
    from here. Standard library only. */
namespace yolvet
{
using Kind = qmfx::ParameterKind;
using ParameterRow = qmfx::ParameterRow;

enum ParameterIndex : size_t
{
    frequencyIndex,
    filterIndex,
    modeIndex,
    thresholdIndex,
    rangeIndex,
    listenIndex,
    powerIndex,
    numParameters
};

inline constexpr ParameterRow parameterTable[numParameters] {
    { "frequency", "Frequency", Kind::value, 2000.0f, 16000.0f, 1.0f, 5506.0f, "Hz" },
    { "filter", "Filter", Kind::choice, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "mode", "Mode", Kind::choice, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "threshold", "Threshold", Kind::value, -80.0f, 0.0f, 0.1f, -40.0f, "dB" },
    { "range", "Range", Kind::value, -48.0f, 0.0f, 0.1f, -16.0f, "dB" },
    { "listen", "Listen", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "power", "Power", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, "" },
};

constexpr float defaultOf (ParameterIndex index) { return parameterTable[index].defaultValue; }

namespace ids
{
    inline constexpr const char* frequency = parameterTable[frequencyIndex].id;
    inline constexpr const char* filter = parameterTable[filterIndex].id;
    inline constexpr const char* mode = parameterTable[modeIndex].id;
    inline constexpr const char* threshold = parameterTable[thresholdIndex].id;
    inline constexpr const char* range = parameterTable[rangeIndex].id;
    inline constexpr const char* listen = parameterTable[listenIndex].id;
    inline constexpr const char* power = parameterTable[powerIndex].id;
} // namespace ids
} // namespace yolvet
