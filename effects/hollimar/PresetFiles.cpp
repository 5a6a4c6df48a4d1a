/*
 * Holds the product's single preset store and wraps a preset record in the XML element of a preset
 * file.
 */
#include "effects/hollimar/PresetFiles.h"

#include "framework/NamedPresetFile.h"

namespace hollimar
{
qmfx::PresetStore& presetStore()
{
    // A function-local static, so concurrent first calls still construct one store.
    static qmfx::PresetStore store ("Hollimar", "HollimarPreset");
    return store;
}

std::unique_ptr<juce::XmlElement> makePresetElement (const PresetValues& values, const juce::String& name)
{
    return qmfx::namedPresetElement (presetStore(), name, [&values] (juce::XmlElement& e) { presetToXml (e, values); });
}
} // namespace hollimar
