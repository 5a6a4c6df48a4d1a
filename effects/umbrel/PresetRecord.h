#pragma once

#include "effects/umbrel/ParameterTable.h"
#include "framework/PresetFields.h"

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

/** The record's parameters in the order they are applied, each with the difference that still
    counts as equal (what the knobs show: 0.0005 V, 0.005 of ratio, 0.05 dB or percent): the left
    channel and the noise; with `stereo` also the right channel and the stereo mode. */
qmfx::PresetFieldList<PresetRecord> presetFields (bool stereo) noexcept;
/** Equal within the fields' tolerances. */
bool channelsEqual (const ChannelRecord& a, const ChannelRecord& b) noexcept;
/** Every field of presetFields (stereo) within its tolerance. */
bool presetsEqual (const PresetRecord& a, const PresetRecord& b, bool stereo) noexcept;
} // namespace umbrel
