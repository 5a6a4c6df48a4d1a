#pragma once

namespace bressik
{
/** The engine's snapshot of the delay's controls, rebuilt by the processor before every block
    from the parameters and the non-parameter settings. The engine clamps what it reads. */
struct DelaySettings
{
    int sync = 0;             // 0 host tempo, 1 the "tempo" setting, 2 free time in ms
    double time = 375.0;      // ms, free time (sync 2)
    int note = 11;            // index into noteBeats
    double tempo = 120.0;     // BPM (sync 1)
    double feedback = 60.0;   // %, 0..200
    double mix = 100.0;       // % wet
    double lowCut = 19.0;     // Hz, feedback high-pass; 19 is off
    double highCut = 20100.0; // Hz, feedback low-pass; 20100 is off
    double modDepth = 0.0;    // %
    double modRate = 0.1;     // Hz
    int analog = 2;           // colour curve, 0 off
    bool lofi = false;
    double output = 0.0;      // dB
    bool power = true;        // already folded with the bypass
    bool phaseLeft = false;
    bool phaseRight = false;
    bool pingPong = false;    // stereo only
    bool dual = false;        // stereo only
    bool bounceFrom = false;  // ping-pong enters the right line first
    double timeRight = 375.0; // ms
    int noteRight = 11;
};
} // namespace bressik
