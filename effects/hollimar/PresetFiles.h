#pragma once

#include "effects/hollimar/PresetValues.h"
#include "framework/PresetStore.h"

namespace hollimar
{
/** The product's user-preset store ("Hollimar", root "HollimarPreset"), built on first use. */
qmfx::PresetStore& presetStore();

/** A preset file's element: "HollimarPreset" with "version" 1, "name" when given, and the record. */
std::unique_ptr<juce::XmlElement> makePresetElement (const PresetValues& values, const juce::String& name = {});
} // namespace hollimar
