#pragma once

#include "effects/umbrel/ParameterTable.h"

#include <array>

namespace umbrel::dsp
{
/** One channel's controls (the left channel, or mid in MS mode; the right channel, or side). */
struct ChannelSettings
{
    double threshold = defaultOf (thresholdIndex);     ///< threshold control in volts, 0.01..3
    double compression = defaultOf (compressionIndex); ///< ratio control, 1..100
    double input = defaultOf (inputIndex);             ///< input gain, dB
    double output = defaultOf (outputIndex);           ///< output gain, dB
    double mix = defaultOf (mixIndex);                 ///< wet share, percent
    bool scFilter = defaultOf (scFilterIndex) > 0.5f;  ///< sidechain low-frequency reduction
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
    double noise = defaultOf (noiseIndex); ///< hum-and-hiss floor, 0..100
    int stereoMode = (int) defaultOf (stereoModeIndex);
    int monitor = (int) defaultOf (monitorIndex);
    bool active = true;     ///< power on and not bypassed
};
} // namespace umbrel::dsp
