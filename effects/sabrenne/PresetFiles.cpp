/*
 * Binds the preset record's XML writer to the framework's named-preset helpers, so the element
 * built in memory and the file on disk both get their attributes from the same presetToXml call.
 */
#include "effects/sabrenne/PresetFiles.h"

#include "framework/NamedPresetFile.h"

namespace sabrenne
{
qmfx::PresetStore& presetStore()
{
    static qmfx::PresetStore store ("Sabrenne", "SabrennePreset");
    return store;
}

std::unique_ptr<juce::XmlElement> makePresetElement (const PresetSettings& values, const juce::String& name)
{
    return qmfx::namedPresetElement (presetStore(), name, [&values] (juce::XmlElement& e) { presetToXml (e, values); });
}

bool writePresetFile (const juce::String& name, const PresetSettings& values)
{
    return qmfx::saveNamedPresetFile (presetStore(), name, [&values] (juce::XmlElement& e) { presetToXml (e, values); });
}
} // namespace sabrenne
