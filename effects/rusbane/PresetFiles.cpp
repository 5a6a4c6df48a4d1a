/*
 * Ties the preset record to the framework's named files: each function passes the product's store
 * and a small callback that converts the record to or from XML.
 */
#include "effects/rusbane/PresetFiles.h"

#include "framework/NamedPresetFile.h"
#include "framework/PresetFiles.h"

namespace rusbane
{
qmfx::PresetStore& presetStore()
{
    // Built inside the function, so it is ready whenever the first caller needs it, whatever the
    // order of static initialisation.
    static qmfx::PresetStore store ("Rusbane", "RusbanePreset");
    return store;
}

std::unique_ptr<juce::XmlElement> makePresetElement (const PresetRecord& record, const juce::String& name)
{
    return qmfx::namedPresetElement (presetStore(), name, [&record] (juce::XmlElement& e) { presetToXml (e, record); });
}

bool writePreset (const juce::String& name, const PresetRecord& record)
{
    return qmfx::saveNamedPresetFile (presetStore(), name, [&record] (juce::XmlElement& e) { presetToXml (e, record); });
}

bool readPresetFile (const juce::String& name, PresetRecord& record)
{
    return qmfx::loadPresetFile (presetStore(), name, record,
                                 [] (const juce::XmlElement& e, PresetRecord& r) { r = presetFromXml (e); });
}
} // namespace rusbane
