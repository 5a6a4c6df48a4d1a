#pragma once

#include "effects/harvine/ParameterTable.h"

#include <array>

namespace harvine
{
/** One band as presets hold it: the type is the band's choice index, not the engine's code. */
struct BandValues
{
    bool on = false;
    int type = 0;
    float gain = 0.0f, freq = 1000.0f, q = 0.8f;
};

/** One channel: six bands, then the output gain (dB). */
struct ChannelSettings
{
    std::array<BandValues, numBands> bands {};
    float output = 0.0f;
};

/** A preset record: left, right (its own only when `stereo`), and the link switch. */
struct PresetSettings
{
    ChannelSettings left, right;
    bool stereo = false, link = true;
};

/** The neutral channel: the parameter defaults (factory preset 0). */
ChannelSettings flatChannel();

/** Equal within what the parameters can show: outputs and gains 0.05 dB, frequencies 0.5 Hz, q 0.0005. */
bool channelSettingsEqual (const ChannelSettings& a, const ChannelSettings& b);
bool presetSettingsEqual (const PresetSettings& a, const PresetSettings& b);
} // namespace harvine
