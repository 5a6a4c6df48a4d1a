#pragma once

#include "effects/vessarin/ParameterTable.h"

namespace vessarin::dsp
{
/** The nine live parameters of an engine: they change without a rebuild. */
struct EngineParams
{
    double lowFreq = defaultOf (lowEqFreqIndex); // Hz, low EQ shelf corner
    double lowGainDb = defaultOf (lowEqGainIndex);
    double highFreq = defaultOf (highEqFreqIndex); // Hz, high EQ shelf corner
    double highGainDb = defaultOf (highEqGainIndex);
    double earlyDb = defaultOf (earlyIndex); // early-reflection level; -40 and below silences it
    double tailDb = defaultOf (tailIndex); // tail level, before the design's tailLevelCorrection
    double outputDb = defaultOf (outputIndex);
    double wetPercent = defaultOf (wetdryIndex); // 0..100; applied by the host, not the engine
    double predelayMs = defaultOf (predelayIndex); // negative values are realised by the host on the dry path
};
} // namespace vessarin::dsp
