#pragma once

#include "effects/tirravel/PresetSettings.h"
#include "framework/PresetStore.h"

namespace tirravel
{
/** The product's user-preset store ("Tirravel", root "TirravelPreset"), built on first use. */
qmfx::PresetStore& presetStore();

/** A preset file's element: "TirravelPreset" with "version" 1, "name" when given, then the record. */
std::unique_ptr<juce::XmlElement> makePresetElement (const PresetSettings& settings, const juce::String& name = {});

/** Writes a user preset file under the sanitised name, which the file also carries. False for a
    name that sanitises to nothing or a failed write. */
bool savePresetFile (const juce::String& name, const PresetSettings& settings);
} // namespace tirravel
