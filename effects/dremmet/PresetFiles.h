#pragma once

#include "effects/dremmet/PresetSettings.h"
#include "framework/PresetStore.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace dremmet
{
/** The product's user-preset store ("Dremmet", root "DremmetPreset"), built on first use. */
qmfx::PresetStore& presetStore();

/** Adds the settings block to an element (a preset file's root or the host state's "Loaded"):
    the globals as attributes, then five "Band" children. */
void writeSettings (juce::XmlElement& element, const PresetSettings& settings);
/** Fills `settings` from a settings block, starting from the defaults: missing attributes keep
    them, numbers are clamped, words read by the parameters' readers, "Band" children go to the
    band their "index" names (1..5; others skipped; a later one wins). */
void readSettings (const juce::XmlElement& element, PresetSettings& settings);
/** readSettings into a fresh default record. */
PresetSettings readSettings (const juce::XmlElement& element);

/** Writes "DremmetPreset" (version, sanitised name, settings, then a copy of `profile` when
    given) to the user folder; false for a name that sanitises to nothing or a failed write. */
bool saveUserPresetFile (const juce::String& name, const PresetSettings& settings, const juce::XmlElement* profile);
/** Reads a user preset: the settings, and a copy of its first "Profile" child into `profile`
    (reset when there is none). False, leaving both alone, when there is no readable file. */
bool loadUserPresetFile (const juce::String& name, PresetSettings& settings, std::unique_ptr<juce::XmlElement>& profile);
} // namespace dremmet
