#pragma once

namespace istrova::dsp
{
/** The processor's per-block snapshot of the parameters the engine uses. */
struct EngineSettings
{
    double inputDb = -6.0;
    double outputDb = 0.0;
    bool compress = true;
    int ratio = 3;          // 0..4: 1.5, 2, 3, 4, 6
    int compRelease = 3;    // 0..3: 400 ms, 800 ms, 1.5 s, Auto
    bool deEsser = false;
    bool limiter = false;
    double limitLevel = 12.0; // 4..12
    bool slowAttack = false;
    int limitRelease = 3;   // 0..3: 100 ms, 200 ms, 800 ms, Auto
    int analog = 0;         // 0..3: Off, 25 %, 50 %, 100 %
    bool active = true;     // power on and not bypassed
};
} // namespace istrova::dsp
