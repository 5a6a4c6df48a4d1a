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

std::unique_ptr<juce::XmlElement> makePresetElement (const PresetValues& values)
{
    auto element = std::make_unique<juce::XmlElement> (presetStore().getRootTag());
    element->setAttribute ("version", presetFileVersion);
    presetToXml (*element, values);
    return element;
}
} // namespace merrowk
