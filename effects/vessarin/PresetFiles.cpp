/*
 * Makes, loads and saves the reverb's user presets by joining the one shared qmfx::PresetStore,
 * which handles the named files, to the XML conversion of PresetValues.
 */
#include "effects/vessarin/PresetFiles.h"

#include "framework/PresetFiles.h"

namespace vessarin
{
namespace
{
constexpr int presetFileVersion = 1;
} // namespace

qmfx::PresetStore& presetStore()
{
    static qmfx::PresetStore store ("Vessarin", "VessarinPreset");
    return store;
}

std::unique_ptr<juce::XmlElement> makePresetElement (const PresetValues& values)
{
    auto element = std::make_unique<juce::XmlElement> (presetStore().getRootTag());
    // Set first, so it precedes the values in the element; presetToXml writes no version itself.
    element->setAttribute ("version", presetFileVersion);
    presetToXml (*element, values);
    return element;
}

bool loadPresetFile (const juce::String& name, PresetValues& values)
{
    // The lambda discards nothing but the name: it picks presetFromXml, which fills absent keys,
    // as the converter.
    return qmfx::loadPresetFile (presetStore(), name, values,
                                 [] (const juce::XmlElement& element, PresetValues& v) { presetFromXml (element, v); });
}

bool savePresetFile (const juce::String& name, const PresetValues& values)
{
    return presetStore().writeUserPreset (name, *makePresetElement (values));
}
} // namespace vessarin
