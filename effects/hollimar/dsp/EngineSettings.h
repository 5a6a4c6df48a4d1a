#pragma once

namespace hollimar
{
/** The processor's per-block snapshot of the plain parameter values the engine uses. */
struct EngineSettings
{
    double peak = 0.0;      // peak reduction, 0..10
    double gain = 4.08;     // make-up knob, 0..10 (4.08 is unity)
    bool limit = false;     // "Limit" curve in place of "Compress"
    double emphasis = 0.0;  // detector high-shelf amount, percent
    int hum = 0;            // 0 off, 1 50 Hz, 2 60 Hz
    double mix = 100.0;     // percent wet
    double trim = 0.0;      // dB (-18..18)
    bool active = true;     // false crossfades to the dry input
};
} // namespace hollimar
