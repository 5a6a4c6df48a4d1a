#pragma once

#include "effects/umbrel/PresetRecord.h"
#include "framework/PresetStore.h"

#include <juce_core/juce_core.h>

/** The VCA compressor's user-preset files: root "UmbrelPreset" with "version" and "name", the
    left channel's attributes, the same with the prefix "right_", "noise" and "stereoMode". The
    host state's "Loaded" child uses the same attributes. */
namespace umbrel
{
/** The product's user-preset store ("Umbrel", root "UmbrelPreset"), built on first use. */
qmfx::PresetStore& presetStore();

void writeChannelXml (juce::XmlElement& element, const juce::String& prefix, const ChannelRecord& channel);
void presetToXml (juce::XmlElement& element, const PresetRecord& record);

/** A channel from the attributes with `prefix`; missing attributes (and "nan") take `defaults`,
    numbers are clamped to the ranges, "scFilter" is on only for "On" in any case. */
ChannelRecord readChannelXml (const juce::XmlElement& element, const juce::String& prefix, const ChannelRecord& defaults);
/** A record from a preset element; without right attributes the right channel equals the left. */
PresetRecord presetFromXml (const juce::XmlElement& element);

/** The element a user preset is saved as ("version" 1 and the name given). */
std::unique_ptr<juce::XmlElement> makePresetElement (const PresetRecord& record, const juce::String& name = {});
/** Writes the user preset under the sanitised name; false for an empty name or a failed write. */
bool savePresetFile (const juce::String& name, const PresetRecord& record);
} // namespace umbrel
