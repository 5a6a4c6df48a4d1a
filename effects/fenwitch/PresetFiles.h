#pragma once

#include "effects/fenwitch/PresetValues.h"
#include "framework/PresetStore.h"

namespace fenwitch
{
/** The product's user-preset store ("Fenwitch", root "FenwitchPreset"), built on first use. */
qmfx::PresetStore& presetStore();

/** A preset file's element: "FenwitchPreset" with "version" 1, "name" when given, and the record. */
std::unique_ptr<juce::XmlElement> makePresetElement (const PresetValues& values, const juce::String& name = {});
} // namespace fenwitch
