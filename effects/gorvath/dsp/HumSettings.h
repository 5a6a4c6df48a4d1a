#pragma once

namespace gorvath::dsp
{
/** What the processor asks of the hum filter bank for one block. Written on the audio thread before
    HumFilterBank::update; cuts are positive attenuations in dB. */
struct HumSettings
{
    double inputGainDb = 0.0;   // -50..0
    bool highPassOn = false;
    bool highPassSteep = false; // false = 12 dB/oct, true = 24 dB/oct
    double highPassFreq = 20.0; // Hz, 4..100
    double humFreq = 60.0;      // Hz, 20..400
    double q = 30.0;            // 3..60
    double cutDb[8] {};         // harmonics 1..8, 0..60
    bool inverse = false;       // "Inverse" monitor: the cuts become boosts
    bool active = true;         // power on and not bypassed
};
} // namespace gorvath::dsp
