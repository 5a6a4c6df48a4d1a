/*
 * Keeps one store for the whole program and builds preset elements from it, with a callback that
 * has presetToXml fill in the attributes.
 */
#include "effects/fenwitch/PresetFiles.h"

#include "framework/NamedPresetFile.h"

namespace fenwitch
{
qmfx::PresetStore& presetStore()
{
    static qmfx::PresetStore store ("Fenwitch", "FenwitchPreset");
    return store;
}

std::unique_ptr<juce::XmlElement> makePresetElement (const PresetValues& values, const juce::String& name)
{
    return qmfx::namedPresetElement (presetStore(), name, [&values] (juce::XmlElement& e) { presetToXml (e, values); });
}
} // namespace fenwitch
