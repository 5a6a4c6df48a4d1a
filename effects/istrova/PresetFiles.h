#pragma once

#include "effects/istrova/PresetValues.h"
#include "framework/PresetStore.h"

namespace istrova
{
/** The product's user-preset store ("Istrova", root "IstrovaPreset"), built on first use. */
qmfx::PresetStore& presetStore();

/** A preset file's element: "IstrovaPreset" with "version" 1, "name" when given, and the record. */
std::unique_ptr<juce::XmlElement> makePresetElement (const PresetSettings& values, const juce::String& name = {});
} // namespace istrova
