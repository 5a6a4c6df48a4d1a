#pragma once

namespace quenlar::dsp
{
/** The per-block snapshot of the controls the processor hands the engine. Frequencies in Hz,
    gains in dB; the high-pass value is its knob value 16..350. */
struct Settings
{
    bool filterIn = false;
    double filterFreq = 16.0;
    double lowGain = 0.0;
    double lowFreq = 60.0;
    double lowmidGain = 0.0;
    double lowmidFreq = 500.0;
    double lowmidQ = 2.5;
    bool lowmidDiv3 = false;
    double highmidGain = 0.0;
    double highmidFreq = 3500.0;
    double highmidQ = 1.5;
    bool highmidTimes3 = false;
    double highGain = 0.0;
    double highFreq = 8000.0;
    bool eqIn = true;
    bool phaseInverted = false;
    double outputDb = 0.0;
    bool analog = false;
    /** Power on and not bypassed. */
    bool active = true;
};
} // namespace quenlar::dsp
