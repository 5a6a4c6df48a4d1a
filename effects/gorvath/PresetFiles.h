#pragma once

#include "effects/gorvath/PresetSettings.h"
#include "framework/PresetStore.h"

namespace gorvath
{
/** The product's user-preset store ("Gorvath", root tag "GorvathPreset"), made on first use. */
qmfx::PresetStore& presetStore();

/** A record read from preset attributes, starting from the defaults: numbers are clamped to their
    ranges (unreadable or non-finite ones keep the default), the slope, link and monitor texts go
    through the parameter readers. */
PresetSettings presetFromXml (const juce::XmlElement& element);

/** Sets the record's attributes ("highPass" .. "monitor") on an existing element. */
void presetToXml (juce::XmlElement& element, const PresetSettings& settings);

/** The "GorvathPreset" element: "version" 1, "name" (when given), then the record. */
std::unique_ptr<juce::XmlElement> presetFileElement (const juce::String& name, const PresetSettings& settings);

/** Writes a user-preset file; false for a name the store cannot use or a failed write. */
bool writePresetFile (const juce::String& name, const PresetSettings& settings);

/** Attribute names of the cuts, "cut1".."cut8". */
juce::String cutAttribute (int n);
} // namespace gorvath
