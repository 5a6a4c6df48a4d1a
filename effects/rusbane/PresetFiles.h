#pragma once

#include "effects/rusbane/PresetRecord.h"
#include "framework/PresetStore.h"

namespace rusbane
{
/** The product's user-preset store ("Rusbane", root "RusbanePreset"), built on first use. */
qmfx::PresetStore& presetStore();
/** A preset file's element: "RusbanePreset" with "version" 1, "name" when given, and the record. */
std::unique_ptr<juce::XmlElement> makePresetElement (const PresetRecord& record, const juce::String& name = {});
/** Writes a user preset file under the sanitised name, which the file also carries. False for a
    name that sanitises to nothing or a failed write. */
bool writePreset (const juce::String& name, const PresetRecord& record);
/** Reads the user preset file of `name` into `record`; false (record untouched) when there is none. */
bool readPresetFile (const juce::String& name, PresetRecord& record);
} // namespace rusbane
