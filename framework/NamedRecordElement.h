#pragma once

#include "framework/NamedPresetFile.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace qmfx
{
/** The named user preset file's element of a record, for a product's preset content: the store's
    file with the saved name, the record's attributes written by `write`. */
template <typename Values, PresetStore& (*store) (), void (*write) (juce::XmlElement&, const Values&)>
std::unique_ptr<juce::XmlElement> namedRecordElement (const Values& values, const juce::String& savedName)
{
    return namedPresetElement (store(), savedName, [&values] (juce::XmlElement& e) { write (e, values); });
}
} // namespace qmfx
