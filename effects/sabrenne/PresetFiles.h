#pragma once

#include "effects/sabrenne/PresetSettings.h"
#include "framework/PresetStore.h"

#include <memory>

namespace sabrenne
{
/** The user-preset store: product "Sabrenne", files with the root "SabrennePreset" under
    Quillmoor/Sabrenne/Presets. Created once; thread-safe. */
qmfx::PresetStore& presetStore();

/** The file element of a named preset: "SabrennePreset" with "version" "1", "name", then the
    record's attributes. */
std::unique_ptr<juce::XmlElement> makePresetElement (const PresetSettings& values, const juce::String& name = {});

/** Writes the record as the user preset of that name (sanitised). False for a name that
    sanitises to nothing, a folder that cannot be created or a failed write. */
bool writePresetFile (const juce::String& name, const PresetSettings& values);
} // namespace sabrenne
