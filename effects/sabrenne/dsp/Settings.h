#pragma once

#include "effects/sabrenne/ParameterTable.h"

#include <array>
#include <atomic>

namespace sabrenne::dsp
{
/** What the processor hands the engine before every block: plain control values (percent, ms,
    Hz or cycles per beat, kHz, dB, degrees) and switches. The engine clamps and rounds a copy of
    it (sanitise); the record itself is never changed by the engine. */
struct Settings
{
    double mix = defaultOf (pMix);          // wet share, 0..100 %
    double feedback = defaultOf (pFeedback);     // 0..100 %
    double delay = defaultOf (pDelay);         // base delay, 0.1..50 ms
    double rate = defaultOf (pRate);          // LFO rate, 0.005..20 Hz (or cycles per beat when synced)
    double depth = defaultOf (pDepth);       // sweep width, 0..100 % of the delay
    double filterFreq = defaultOf (pFilterFreq);    // wet filter corner, 0.1..20 kHz
    double gain = defaultOf (pGain);          // input gain, -12..12 dB
    double stereo = defaultOf (pStereo);        // LFO phase offset of the second channel, 0..180 degrees
    bool wetInvert = false;
    bool loopInvert = false;
    bool filterOn = false;
    bool tape = false;          // through-zero: the dry signal is delayed to the sweep's centre
    bool sync = false;          // rate in cycles per beat of the host tempo
    bool hold = false;          // LFO frozen
    bool active = true;         // power on and not bypassed; drives the 10 ms fade
    int filterType = 0;         // 0 high-pass, 1 low-pass
    int waveform = 0;           // 0 sine, 1 triangle
};

/** A control value clamped to low..high and rounded to a multiple of step (halves away from zero),
    still within the range; a value that is not finite takes `fallback` first. Settings records and
    presets both read their numbers through it. */
double clampToStep (double value, double fallback, double low, double high, double step) noexcept;

/** The clamped, rounded copy the engine works from. A field that is not a finite number takes its
    default (NaN would pass every clamp). */
Settings sanitise (const Settings& settings) noexcept;

/** Written by the engine at the end of every block, read by the editor on the message thread.
    The peaks are the largest output magnitude since the editor's last take (taken by exchange
    with 0); the sweeps say where each channel's delay lies inside its span, 0..1. */
struct Meters
{
    std::array<std::atomic<float>, 2> peak {};
    std::array<std::atomic<float>, 2> sweep {};

    float takePeak (int channel) noexcept { return peak[(size_t) (channel & 1)].exchange (0.0f); }
    float sweepOf (int channel) const noexcept { return sweep[(size_t) (channel & 1)].load (std::memory_order_relaxed); }
};
} // namespace sabrenne::dsp
