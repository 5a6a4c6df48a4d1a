#pragma once

#include "effects/ostrel/PresetSettings.h"
#include "framework/PresetStore.h"

namespace ostrel
{
/** The crackle remover's preset store: folder "Ostrel", root tag "OstrelPreset"; one per module. */
qmfx::PresetStore& presetStore();

/** Sets "threshold", "reduction" (doubles) and "monitor" ("Audio"/"Difference") on the element. */
void presetToXml (juce::XmlElement& element, const PresetSettings& settings);

/** Reads the three attributes: missing or unreadable numbers are 0, values are clamped to 0..100,
    the monitor text is read as typed text (unknown gives "Audio"). */
void presetFromXml (const juce::XmlElement& element, PresetSettings& settings);

/** The user-preset file's root "OstrelPreset": "version" 1, "name" (left out when empty), the settings. */
std::unique_ptr<juce::XmlElement> presetElement (const PresetSettings& settings, const juce::String& name);

/** Writes "OstrelPreset" (version, sanitised name, the settings) as the user preset of the name;
    false for an empty sanitised name or a failed write. Message thread. */
bool writePresetFile (const juce::String& name, const PresetSettings& settings);
} // namespace ostrel
