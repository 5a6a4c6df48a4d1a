#pragma once

#include "effects/tirravel/ParameterTable.h"

namespace tirravel::dsp
{
/** The processor's per-block snapshot of the plain parameter values the engine uses. */
struct EngineSettings
{
    double compDb = defaultOf (compIndex); // compression amount and automatic makeup, -36..0
    double gateDb = defaultOf (gateIndex); // gate threshold, -80 (off)..0
    double gainDb = defaultOf (gainIndex); // output gain after the makeup, -36..0
    bool active = true;                    // "power" on and the framework bypass off
};
} // namespace tirravel::dsp
