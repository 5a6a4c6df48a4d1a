#include "effects/merrowk/PresetFiles.h"

namespace merrowk
{
namespace
{
constexpr int presetFileVersion = 1;
} // namespace

qmfx::PresetStore& presetStore()
{
    static qmfx::PresetStore store ("Merrowk", "MerrowkPreset");
    return store;
}

std::unique_ptr<juce::XmlElement> makePresetElement (const PresetValues& values, const juce::String& name)
{
    auto element = std::make_unique<juce::XmlElement> (presetStore().getRootTag());
    element->setAttribute ("version", presetFileVersion);
    if (name.isNotEmpty())
        element->setAttribute ("name", name);
    presetToXml (*element, values);
    return element;
}

bool savePresetFile (const juce::String& name, const PresetValues& values)
{
    const auto sanitised = qmfx::PresetStore::sanitiseName (name);
    if (sanitised.isEmpty())
        return false;
    return presetStore().writeUserPreset (name, *makePresetElement (values, sanitised));
}
} // namespace merrowk
