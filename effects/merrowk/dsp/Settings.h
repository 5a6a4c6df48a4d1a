#pragma once

namespace merrowk::dsp
{
/** The processor's per-block snapshot of the plain parameter values the engine uses. */
struct Settings
{
    double input = -30.0;   // input control, dB (-60..0)
    double output = -18.0;  // output control, dB (-60..0)
    double attack = 4.0;    // knob position 1 (slow) .. 7 (fast)
    double release = 4.0;   // knob position 1 (slow) .. 7 (fast)
    int ratio = 0;          // 0 "4:1", 1 "8:1", 2 "12:1", 3 "20:1", 4 "All"
    int revision = 1;       // 0 Early, 1 Late
    bool compression = true;
    int hum = 0;            // 0 off, 1 50 Hz, 2 60 Hz
    double mix = 100.0;     // percent wet
    double trim = 0.0;      // dB (-18..18)
    bool power = true;      // false crossfades to the dry input
};
} // namespace merrowk::dsp
