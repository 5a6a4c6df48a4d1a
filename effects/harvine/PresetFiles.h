#pragma once

#include "effects/harvine/PresetValues.h"
#include "framework/PresetStore.h"

#include <juce_core/juce_core.h>

/** The equalizer's settings attributes ("b1_on" .. "boutput", then "link" and "r1_on" ..
    "routput" for a stereo record) in user-preset files (root "HarvinePreset" with "version" and
    "name") and in the host state's "Loaded" child. */
namespace harvine
{
/** The product's user-preset store ("Harvine", root "HarvinePreset"), built on first use. */
qmfx::PresetStore& presetStore();

void writeChannelXml (juce::XmlElement& element, const juce::String& prefix, const ChannelSettings& channel);
void writeSettingsXml (juce::XmlElement& element, const PresetSettings& settings);

/** A channel from the attributes with `prefix`, starting from the flat channel: a missing or
    unreadable attribute (also "nan" or "inf") keeps the flat value, numbers are clamped to the
    ranges, a type the band does not offer keeps the flat type. */
ChannelSettings channelFromXml (const juce::XmlElement& element, const juce::String& prefix);
/** A record from settings attributes: stereo when "r1_on" or "routput" is present, link unless
    "link" is "Off" (any case); a mono record's right channel is the left. */
PresetSettings presetFromXml (const juce::XmlElement& element);

/** The element a user preset is saved as ("version" 1 and the name given). */
std::unique_ptr<juce::XmlElement> makePresetElement (const PresetSettings& settings, const juce::String& name = {});
/** Writes the user preset under the sanitised name; false for a name that sanitises to nothing
    or a failed write. */
bool writePresetFile (const juce::String& name, const PresetSettings& settings);
} // namespace harvine
