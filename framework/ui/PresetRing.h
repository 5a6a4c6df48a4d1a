#pragma once

#include <juce_core/juce_core.h>

namespace qmfx::ui
{
/** Where one step of the preset arrows lands: a factory preset by index, or a user preset by name. */
struct PresetRingTarget
{
    bool isFactory = true;
    int factoryIndex = 0;
    juce::String userName;
};

/** One step (delta -1 or +1) around the ring of the factory presets followed by the user presets.

    The position is the user preset's place in the ring when a user preset is active and its name
    is listed (exact match); otherwise the current factory index, so a user preset that is no
    longer on disk steps from the last factory preset. */
PresetRingTarget presetRingStep (int numFactoryPresets, int currentFactoryIndex, bool userPresetActive,
                                 const juce::String& currentName, const juce::StringArray& userNames,
                                 int delta);
} // namespace qmfx::ui
