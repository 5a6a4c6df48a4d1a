/*
 * Wraps a preset record in a named, versioned XML element and writes it through a single shared
 * store.
 */
#include "effects/bressik/PresetFiles.h"

namespace bressik
{
qmfx::PresetStore& presetStore()
{
    // Constructed by the first call; later calls, from other threads too, get the same store.
    static qmfx::PresetStore store ("Bressik", "BressikPreset");
    return store;
}

std::unique_ptr<juce::XmlElement> makePresetElement (const PresetSettings& record, const juce::String& name)
{
    auto element = std::make_unique<juce::XmlElement> (presetStore().getRootTag());
    element->setAttribute ("version", 1);
    if (name.isNotEmpty())
        element->setAttribute ("name", name);
    presetToXml (*element, record);
    return element;
}

bool savePresetFile (const juce::String& name, const PresetSettings& record)
{
    const auto sanitised = qmfx::PresetStore::sanitiseName (name);
    if (sanitised.isEmpty())
        return false;
    // The store receives the name as typed, the element its sanitised form.
    return presetStore().writeUserPreset (name, *makePresetElement (record, sanitised));
}
} // namespace bressik
