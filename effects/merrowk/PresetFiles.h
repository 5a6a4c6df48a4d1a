#pragma once

#include "effects/merrowk/PresetValues.h"
#include "framework/PresetStore.h"

namespace merrowk
{
/** The product's user-preset store ("Merrowk", root "MerrowkPreset"), built on first use. */
qmfx::PresetStore& presetStore();

/** A preset file's element: "MerrowkPreset" with "version" 1, "name" when given, and the record. */
std::unique_ptr<juce::XmlElement> makePresetElement (const PresetValues& values, const juce::String& name = {});
} // namespace merrowk
