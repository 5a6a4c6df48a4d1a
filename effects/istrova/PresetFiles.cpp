/*
 * Creates the one preset store shared by all callers and wraps a settings record in a named preset
 * element tied to that store.
 */
#include "effects/istrova/PresetFiles.h"

#include "framework/NamedPresetFile.h"

namespace istrova
{
qmfx::PresetStore& presetStore()
{
    static qmfx::PresetStore store ("Istrova", "IstrovaPreset");
    return store;
}

std::unique_ptr<juce::XmlElement> makePresetElement (const PresetSettings& values, const juce::String& name)
{
    return qmfx::namedPresetElement (presetStore(), name, [&values] (juce::XmlElement& e) { presetToXml (e, values); });
}
} // namespace istrova
