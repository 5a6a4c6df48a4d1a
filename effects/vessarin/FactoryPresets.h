#pragma once

#include "effects/vessarin/PresetValues.h"

#include <vector>

namespace vessarin
{
/** One factory preset: its name and values. */
struct FactoryPreset
{
    juce::String name;
    PresetValues values;
};

/** Converts the constant table compiled into the module: the type stored as a double is truncated
    to an integer, the other doubles are narrowed to float. */
std::vector<FactoryPreset> loadFactoryPresets();

/** The 20 factory presets, made once on first use (thread-safe) and read-only afterwards.
    Entry 0 is "Default", the parameters' defaults. */
const std::vector<FactoryPreset>& factoryPresets();
} // namespace vessarin
