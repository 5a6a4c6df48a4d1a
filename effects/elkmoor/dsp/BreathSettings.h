#pragma once

namespace elkmoor::dsp
{
/** What the processor hands the engine before each block. */
struct BreathSettings
{
    double energy = -30.0;   // dB: a region is lowered only when its level is at or below this
    double breath = 50.0;    // 0 .. 100: a region is lowered only when its score is at or above this
    double reduction = -80.0; // dB applied to breaths; at or below -79.999999 the gain is 0
    double fadeOut = 5.0;    // ms, time constant of the gain going down into a breath
    double fadeIn = 5.0;     // ms, time constant of the gain coming back up
    bool monitor = false;    // output the removed part instead of the result
    bool roomTone = false;   // add -80 dBFS triangular noise where the gain is lowered
    bool active = true;      // switched in; switching crossfades over 10 ms
};
} // namespace elkmoor::dsp
