#pragma once

#include "effects/vessarin/PresetValues.h"
#include "framework/PresetStore.h"

namespace vessarin
{
/** The reverb's preset store: folder "Vessarin", root tag "VessarinPreset". One per module, made
    on first use and shared by every processor and editor. */
qmfx::PresetStore& presetStore();

/** Reads the user preset of the name into `values` (absent keys take factory preset 0's values);
    false, leaving `values` alone, when the store has no such preset. Message thread. */
bool loadPresetFile (const juce::String& name, PresetValues& values);

/** Writes "VessarinPreset" with "version" 1 and the nineteen values as the user preset of the
    name; false for an empty sanitised name, a folder that cannot be made or a failed write.
    The file holds no name: the preset's name is the file name. Message thread. */
bool savePresetFile (const juce::String& name, const PresetValues& values);

/** The "VessarinPreset" element as written by savePresetFile. */
std::unique_ptr<juce::XmlElement> makePresetElement (const PresetValues& values);
} // namespace vessarin
