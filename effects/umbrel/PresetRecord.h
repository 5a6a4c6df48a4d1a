#pragma once

#include "effects/umbrel/ParameterTable.h"

namespace umbrel
{
/** One channel's six preset values (the left channel or mid; the right channel or side). */
struct ChannelRecord
{
    float threshold = defaultOf (thresholdIndex);     // volts
    float compression = defaultOf (compressionIndex); // ratio
    float output = defaultOf (outputIndex);           // dB
    float input = defaultOf (inputIndex);             // dB
    float mix = defaultOf (mixIndex);                 // percent
    int scFilter = (int) defaultOf (scFilterIndex);   // 0 or 1
};

/** What a preset holds: both channels, the noise floor and the stereo mode (0 Stereo, 1 Duo, 2 MS). */
struct PresetRecord
{
    ChannelRecord left;
    ChannelRecord right;
    float noise = defaultOf (noiseIndex);
    int stereoMode = (int) defaultOf (stereoModeIndex);
};

inline PresetRecord defaultPresetRecord() { return {}; }

/** Equal within what the knobs show: 0.0005 V, 0.005 of ratio, 0.05 dB or percent. */
bool channelsEqual (const ChannelRecord& a, const ChannelRecord& b) noexcept;
/** The left channels and the noise; with `stereo` also the right channels and the stereo mode. */
bool presetsEqual (const PresetRecord& a, const PresetRecord& b, bool stereo) noexcept;
} // namespace umbrel
