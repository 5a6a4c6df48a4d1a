#pragma once

#include "effects/fenwitch/PresetValues.h"
#include "framework/PresetStore.h"

namespace fenwitch
{
/** The product's user-preset store ("Fenwitch", root "FenwitchPreset"), built on first use. */
qmfx::PresetStore& presetStore();

/** A preset file's element: "FenwitchPreset" with "version" 1, "name" when given, and the record. */
std::unique_ptr<juce::XmlElement> makePresetElement (const PresetValues& values, const juce::String& name = {});

/** Writes a user preset file under the sanitised name, which the file also carries. False for a
    name that sanitises to nothing or a failed write. */
bool writeUserPresetFile (const juce::String& name, const PresetValues& values);
} // namespace fenwitch
