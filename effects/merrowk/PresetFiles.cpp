/*
 * Binds the framework's named-preset routines to this product's store and record, both for
 * building a preset element and for saving one as a file.
 */
#include "effects/merrowk/PresetFiles.h"

#include "framework/NamedPresetFile.h"

namespace merrowk
{
qmfx::PresetStore& presetStore()
{
    // One store serves all callers, and C++ constructs it once even if threads race here.
    static qmfx::PresetStore store ("Merrowk", "MerrowkPreset");
    return store;
}

std::unique_ptr<juce::XmlElement> makePresetElement (const PresetValues& values, const juce::String& name)
{
    return qmfx::namedPresetElement (presetStore(), name, [&values] (juce::XmlElement& e) { presetToXml (e, values); });
}

bool savePresetFile (const juce::String& name, const PresetValues& values)
{
    return qmfx::saveNamedPresetFile (presetStore(), name, [&values] (juce::XmlElement& e) { presetToXml (e, values); });
}
} // namespace merrowk
