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
    auto element = presetStore().makePresetRoot (presetFileVersion);
    presetToXml (*element, values);
    return element;
}
} // namespace merrowk
