#pragma once

#include "effects/vessarin/dsp/ParameterDefaults.h"

namespace vessarin::dsp
{
/** The nine live parameters of an engine: they change without a rebuild. */
struct EngineParams
{
    double lowFreq = defaults::lowEqFreq; // Hz, low EQ shelf corner
    double lowGainDb = defaults::lowEqGain;
    double highFreq = defaults::highEqFreq; // Hz, high EQ shelf corner
    double highGainDb = defaults::highEqGain;
    double earlyDb = defaults::early; // early-reflection level; -40 and below silences it
    double tailDb = defaults::tail; // tail level, before the design's tailLevelCorrection
    double outputDb = defaults::output;
    double wetPercent = defaults::wetdry; // 0..100; applied by the host, not the engine
    double predelayMs = defaults::predelay; // negative values are realised by the host on the dry path
};
} // namespace vessarin::dsp
