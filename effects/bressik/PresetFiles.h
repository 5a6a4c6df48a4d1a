#pragma once

#include "effects/bressik/PresetValues.h"
#include "framework/PresetStore.h"

namespace bressik
{
/** The delay's user-preset store ("Bressik", root "BressikPreset"), built on first use. */
qmfx::PresetStore& presetStore();

/** "BressikPreset" with "version" 1, "name" when given, then the record. */
std::unique_ptr<juce::XmlElement> makePresetElement (const PresetSettings& record, const juce::String& name = {});

/** Writes the user preset of the sanitised name (which the file carries); false for a name that
    sanitises to nothing, a folder that cannot be made or a failed write. */
bool savePresetFile (const juce::String& name, const PresetSettings& record);
} // namespace bressik
