#pragma once

namespace vessarin::dsp
{
/** The nine live parameters of an engine: they change without a rebuild. */
struct EngineParams
{
    double lowFreq = 156.0;     // Hz, low EQ shelf corner
    double lowGainDb = 0.0;
    double highFreq = 5723.0;   // Hz, high EQ shelf corner
    double highGainDb = -10.7;
    double earlyDb = -2.0;      // early-reflection level; -40 and below silences it
    double tailDb = 0.0;        // tail level, before the design's tailLevelCorrection
    double outputDb = 0.0;
    double wetPercent = 100.0;  // 0..100; applied by the host, not the engine
    double predelayMs = 0.0;    // negative values are realised by the host on the dry path
};
} // namespace vessarin::dsp
