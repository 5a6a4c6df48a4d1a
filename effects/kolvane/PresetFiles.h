#pragma once

#include "effects/kolvane/PresetSettings.h"
#include "framework/PresetStore.h"

#include <juce_core/juce_core.h>

namespace kolvane
{
/** The product's user-preset store ("Kolvane", root "KolvanePreset"), built on first use. */
qmfx::PresetStore& presetStore();

/** Puts the record's attributes ("releaseMode", "output", "mix") and children ("HPF", "LPF", six
    "Band") on an element: a preset file's root or the host state's "Loaded". */
void writePresetContent (juce::XmlElement& element, const PresetSettings& settings);

/** Fills `settings` from such an element. Every field starts from the default record; attributes
    that are missing, unreadable or not finite keep the default, numbers are clamped and snapped
    as the parameters do, "Band" elements go to the band their "index" names (1..6; others are
    ignored; a later one wins). */
void presetFromXml (const juce::XmlElement& element, PresetSettings& settings);

/** presetFromXml into a fresh default record (the host state's "Loaded"). */
PresetSettings readPresetContent (const juce::XmlElement& element);

/** The file element: "KolvanePreset" with "version" 1, "name" and the content. */
std::unique_ptr<juce::XmlElement> makePresetElement (const PresetSettings& settings, const juce::String& name);

/** Writes a user preset under the sanitised name (false for an empty one or a failed write). */
bool writePresetFile (const juce::String& name, const PresetSettings& settings);
} // namespace kolvane
