#pragma once

#include "effects/dremmet/PresetSettings.h"

#include <juce_core/juce_core.h>

#include <array>

namespace dremmet
{
inline constexpr int numFactoryPresets = 16;
inline constexpr int resetProfilePresetIndex = 15;

struct FactoryPreset
{
    juce::String name;
    PresetSettings settings;
    /** Selecting the entry clears the noise profile instead of applying the settings. */
    bool resetsProfile = false;
};

/** A default record with these globals. */
PresetSettings makeSettings (float threshold, float reduction, float attack, float release, float transients, float knee,
                             int optimize, bool adaptive);
/** A copy of the record with band 1..5 switched on and set. */
PresetSettings withBand (PresetSettings settings, int band, int type, float freq, float gain, float q);

/** The sixteen factory presets; built once on first use (thread-safe) and never changed. */
const std::array<FactoryPreset, numFactoryPresets>& factoryPresets();
} // namespace dremmet
