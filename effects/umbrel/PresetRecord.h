#pragma once

namespace umbrel
{
/** One channel's six preset values (the left channel or mid; the right channel or side). */
struct ChannelRecord
{
    float threshold = 1.0f;   // volts
    float compression = 4.0f; // ratio
    float output = 0.0f;      // dB
    float input = 0.0f;       // dB
    float mix = 100.0f;       // percent
    int scFilter = 0;         // 0 or 1
};

/** What a preset holds: both channels, the noise floor and the stereo mode (0 Stereo, 1 Duo, 2 MS). */
struct PresetRecord
{
    ChannelRecord left;
    ChannelRecord right;
    float noise = 0.0f;
    int stereoMode = 0;
};

inline PresetRecord defaultPresetRecord() { return {}; }

/** Equal within what the knobs show: 0.0005 V, 0.005 of ratio, 0.05 dB or percent. */
bool channelsEqual (const ChannelRecord& a, const ChannelRecord& b) noexcept;
/** The left channels and the noise; with `stereo` also the right channels and the stereo mode. */
bool presetsEqual (const PresetRecord& a, const PresetRecord& b, bool stereo) noexcept;
} // namespace umbrel
