#pragma once

#include <array>

namespace umbrel::dsp
{
/** One channel's controls (the left channel, or mid in MS mode; the right channel, or side). */
struct ChannelSettings
{
    double threshold = 1.0;   ///< threshold control in volts, 0.01..3
    double compression = 4.0; ///< ratio control, 1..100
    double input = 0.0;       ///< input gain, dB
    double output = 0.0;      ///< output gain, dB
    double mix = 100.0;       ///< wet share, percent
    bool scFilter = false;    ///< sidechain low-frequency reduction
};

enum StereoMode
{
    stereoLinked = 0,
    stereoDuo = 1,
    stereoMidSide = 2
};

enum Monitor
{
    monitorLeft = 0,
    monitorMono = 1,
    monitorStereo = 2,
    monitorRight = 3
};

/** What the processor hands the engine before every block. */
struct Settings
{
    std::array<ChannelSettings, 2> channel {};
    double noise = 0.0;     ///< hum-and-hiss floor, 0..100
    int stereoMode = stereoLinked;
    int monitor = monitorStereo;
    bool active = true;     ///< power on and not bypassed
};
} // namespace umbrel::dsp
