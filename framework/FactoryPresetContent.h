#pragma once

#include "framework/PresetFields.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <iterator>
#include <memory>

/** A product's presets as ProductInfo serves them, for the usual case: a factory table whose
    entries hold `name` and `values`, a field table, and preset files that carry the name they are
    saved under (written by one element function taking the record and the name, empty for none). */
namespace qmfx
{
template <const auto& table>
juce::String factoryTableName (int index)
{
    return juce::String (table[(size_t) index].name);
}

template <const auto& table>
auto factoryTableValues (int index)
{
    return table[(size_t) index].values;
}

template <typename Values, std::unique_ptr<juce::XmlElement> (*namedElement) (const Values&, const juce::String&)>
std::unique_ptr<juce::XmlElement> unnamedFileElement (const Values& values)
{
    return namedElement (values, {});
}

template <const auto& table, typename Values, std::unique_ptr<juce::XmlElement> (*namedElement) (const Values&, const juce::String&)>
PresetContent<Values> factoryTablePresets (PresetFieldList<Values> fields, Values (*fromFile) (const juce::XmlElement&))
{
    return { (int) std::size (table), factoryTableName<table>, factoryTableValues<table>, fields, fromFile,
             unnamedFileElement<Values, namedElement>, namedElement };
}
} // namespace qmfx
