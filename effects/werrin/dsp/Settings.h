#pragma once

namespace werrin::dsp
{
/** One block's controls, built by the processor from the parameters. */
struct Settings
{
    double peak = 0.0;     // peak reduction, 0..100
    double gainDb = 0.0;   // makeup gain, -12..24 dB
    bool limit = false;    // false Compress, true Limit
    double emphasis = 0.0; // sidechain high-frequency emphasis, 0..100 %
    int hum = 0;           // 0 off, 1 50 Hz, 2 60 Hz
    bool power = true;     // effect switched in
};
} // namespace werrin::dsp
