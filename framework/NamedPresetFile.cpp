/*
 * Builds the XML element of a preset that carries its own name and passes it to the store for
 * writing. Saving sanitises the name first, so nothing is built or written when no usable name is
 * left.
 */
#include "framework/NamedPresetFile.h"

namespace qmfx
{
namespace
{
constexpr int presetFileVersion = 1;
} // namespace

std::unique_ptr<juce::XmlElement> namedPresetElement (const PresetStore& store, const juce::String& name,
                                                      const std::function<void (juce::XmlElement&)>& writeRecord)
{
    auto element = std::make_unique<juce::XmlElement> (store.getRootTag());
    element->setAttribute ("version", presetFileVersion);
    if (name.isNotEmpty())
        element->setAttribute ("name", name);
    // Runs last, so a record writing "version" or "name" itself replaces the values set above.
    writeRecord (*element);
    return element;
}

bool saveNamedPresetFile (const PresetStore& store, const juce::String& name, const std::function<void (juce::XmlElement&)>& writeRecord)
{
    const auto sanitised = PresetStore::sanitiseName (name);
    if (sanitised.isEmpty())
        return false;
    return store.writeUserPreset (name, *namedPresetElement (store, sanitised, writeRecord));
}
} // namespace qmfx
