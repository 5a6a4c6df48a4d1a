#pragma once

#include "framework/PresetStore.h"

namespace qmfx
{
/** Reads the user preset of `name` from the product's store into `values` with the product's
    reader `readFrom (element, values)`; false, leaving `values` alone, when the store has no
    readable preset of that name (empty name, missing or unreadable file, another root tag).
    Message thread. */
template <typename Values, typename Reader>
bool loadPresetFile (const PresetStore& store, const juce::String& name, Values& values, Reader&& readFrom)
{
    const auto element = store.readUserPreset (name);
    if (element == nullptr)
        return false;
    readFrom (*element, values);
    return true;
}
} // namespace qmfx
