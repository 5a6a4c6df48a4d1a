#pragma once

#include "framework/PresetFields.h"

#include <type_traits>

/** Filling a product's PresetContent from the shapes its presets already have: a factory table
    (rows with a `name` and a record member) and a file writer that takes the saved name, one piece
    at a time or the whole content in one call. */
namespace qmfx
{
namespace detail
{
    /** The table itself, or what the function that holds it returns. */
    template <auto& Table>
    const auto& factoryRows()
    {
        if constexpr (std::is_invocable_v<decltype (Table)>)
            return Table();
        else
            return Table;
    }
} // namespace detail

/** The factory programs are the rows of `Table` (an array or a function returning one), each row's
    `name` and its record member `Member`. */
template <auto& Table, auto Member, typename Values>
void serveFactoryTable (PresetContent<Values>& presets)
{
    presets.factoryCount = (int) detail::factoryRows<Table>().size();
    presets.factoryName = [] (int index) { return juce::String (detail::factoryRows<Table>()[(size_t) index].name); };
    presets.factoryValues = [] (int index) -> Values { return detail::factoryRows<Table>()[(size_t) index].*Member; };
}

/** Preset files read by `fromFile` and written by `MakeElement (values, savedName)`; a file made
    without a saved name gets an empty one. */
template <auto MakeElement, typename Values>
void servePresetFiles (PresetContent<Values>& presets, Values (*fromFile) (const juce::XmlElement&))
{
    presets.fromFile = fromFile;
    presets.fileElement = [] (const Values& values) { return MakeElement (values, juce::String()); };
    presets.namedFileElement = [] (const Values& values, const juce::String& savedName) { return MakeElement (values, savedName); };
}
/** The whole content: the factory table's rows and member, the record's fields, and files read by
    `fromFile` and written by `MakeElement`. */
template <auto& Table, auto Member, auto MakeElement, typename Values>
PresetContent<Values> factoryTablePresets (PresetFieldList<Values> fields, Values (*fromFile) (const juce::XmlElement&))
{
    PresetContent<Values> presets;
    serveFactoryTable<Table, Member> (presets);
    presets.fields = fields;
    servePresetFiles<MakeElement> (presets, fromFile);
    return presets;
}
} // namespace qmfx
