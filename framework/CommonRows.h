#pragma once

#include "framework/ParameterRow.h"

/** Rows products' tables share as they are: the power switch (on by default), the removers'
    two-way monitor (the output by default) and the FET
    compressor's hum, meter, mix and trim, which the later compressors carry unchanged (their
    parameters are made by framework/FetParameters.h). Standard library only. */
namespace qmfx
{
inline constexpr ParameterRow powerRow { "power", "Power", ParameterKind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, "" };
inline constexpr ParameterRow monitorRow { "monitor", "Monitor", ParameterKind::choice, 0.0f, 1.0f, 1.0f, 0.0f, "" };

namespace fet
{
    inline constexpr ParameterRow humRow { "hum", "Hum", ParameterKind::choice, 0.0f, 2.0f, 1.0f, 0.0f, "" };
    /** Gain reduction by default. */
    inline constexpr ParameterRow meterRow { "meter", "Meter", ParameterKind::choice, 0.0f, 2.0f, 1.0f, 1.0f, "" };
    inline constexpr ParameterRow mixRow { "mix", "Mix", ParameterKind::value, 0.0f, 100.0f, 0.1f, 100.0f, "%" };
    inline constexpr ParameterRow trimRow { "trim", "Trim", ParameterKind::value, -18.0f, 18.0f, 0.1f, 0.0f, "dB" };
} // namespace fet
} // namespace qmfx
