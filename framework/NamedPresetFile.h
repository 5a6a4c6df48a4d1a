#pragma once

#include "framework/PresetStore.h"

#include <functional>
#include <memory>

namespace qmfx
{
/** A user preset file's element for products whose files carry their own name: the store's root
    tag with "version" 1, "name" when given, then the record's attributes written by `writeRecord`. */
std::unique_ptr<juce::XmlElement> namedPresetElement (const PresetStore& store, const juce::String& name,
                                                      const std::function<void (juce::XmlElement&)>& writeRecord);

/** Writes such a file under the sanitised name, which the file also carries. False for a name that
    sanitises to nothing or a failed write. */
bool saveNamedPresetFile (const PresetStore& store, const juce::String& name, const std::function<void (juce::XmlElement&)>& writeRecord);
} // namespace qmfx
