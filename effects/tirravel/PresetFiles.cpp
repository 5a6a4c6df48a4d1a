/*
 * Builds a preset's XML element from a settings record and passes it to one shared store for
 * writing; a name that sanitises to nothing ends the save before an element is built.
 */
#include "effects/tirravel/PresetFiles.h"

namespace tirravel
{
namespace
{
constexpr int presetFileVersion = 1;
} // namespace

qmfx::PresetStore& presetStore()
{
    static qmfx::PresetStore store ("Tirravel", "TirravelPreset");
    return store;
}

std::unique_ptr<juce::XmlElement> makePresetElement (const PresetSettings& settings, const juce::String& name)
{
    auto element = std::make_unique<juce::XmlElement> (presetStore().getRootTag());
    element->setAttribute ("version", presetFileVersion);
    if (name.isNotEmpty())
        element->setAttribute ("name", name);
    presetToXml (*element, settings);
    return element;
}

bool savePresetFile (const juce::String& name, const PresetSettings& settings)
{
    const auto sanitised = qmfx::PresetStore::sanitiseName (name);
    if (sanitised.isEmpty())
        return false;
    // The element carries the sanitised name, while the store gets the name as passed in.
    return presetStore().writeUserPreset (name, *makePresetElement (settings, sanitised));
}
} // namespace tirravel
