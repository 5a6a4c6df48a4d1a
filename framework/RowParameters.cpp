/*
 * Turns rows of a parameter table into JUCE and framework parameter objects, each new and owned by
 * the caller. The shorter rowFloat and rowValue overloads build the row's own range and forward to
 * the longer ones, so both routes share one construction. Switches and choices take no range and
 * use only the row's id, name and default.
 */
#include "framework/RowParameters.h"

namespace qmfx
{
juce::NormalisableRange<float> rowRange (const ParameterRow& row) { return { row.minimum, row.maximum, row.step }; }

juce::ParameterID rowId (const ParameterRow& row) { return { row.id, 1 }; }

std::unique_ptr<juce::AudioParameterFloat> rowFloat (const ParameterRow& row, std::function<juce::String (float)> valueToText,
                                                     std::function<float (const juce::String&)> textToValue)
{
    return rowFloat (row, rowRange (row), std::move (valueToText), std::move (textToValue));
}

std::unique_ptr<juce::AudioParameterFloat> rowFloat (const ParameterRow& row, juce::NormalisableRange<float> range,
                                                     std::function<juce::String (float)> valueToText,
                                                     std::function<float (const juce::String&)> textToValue)
{
    // The bare id goes to floatParam, so a change to rowId does not reach these parameters. The
    // row's minimum, maximum and step are not consulted here; the default is a plain value on
    // `range`.
    return floatParam (row.id, row.name, range, row.defaultValue, row.label, std::move (valueToText), std::move (textToValue));
}

std::unique_ptr<ValueParameter> rowValue (const ParameterRow& row, ValueParameter::ToText toText, TextReader fromText)
{
    return rowValue (row, rowRange (row), std::move (toText), std::move (fromText));
}

std::unique_ptr<ValueParameter> rowValue (const ParameterRow& row, juce::NormalisableRange<float> range, ValueParameter::ToText toText,
                                          TextReader fromText)
{
    return std::make_unique<ValueParameter> (rowId (row), row.name, range, row.defaultValue, std::move (toText), std::move (fromText),
                                             row.label);
}

std::unique_ptr<TextChoiceParameter> rowChoice (const ParameterRow& row, const juce::StringArray& entries,
                                                ChoiceParameter::IndexToText toText, ChoiceParameter::IndexReader fromText)
{
    // The cast drops any fraction, so the default should be a whole, zero-based index: 2.0 selects
    // the third entry, 1.9 the second.
    return std::make_unique<TextChoiceParameter> (rowId (row), row.name, entries, (int) row.defaultValue, std::move (toText),
                                                  std::move (fromText));
}

std::unique_ptr<OnOffSwitchParameter> rowOnOff (const ParameterRow& row, OnOffSwitchParameter::TextToValue fromText)
{
    // The comparison is strict: a default of 1 starts on, while 0 and exactly 0.5 start off.
    return std::make_unique<OnOffSwitchParameter> (rowId (row), row.name, row.defaultValue > 0.5f, std::move (fromText));
}

std::unique_ptr<SwitchParameter> rowSwitch (const ParameterRow& row)
{
    return std::make_unique<SwitchParameter> (rowId (row), row.name, row.defaultValue > 0.5f);
}
} // namespace qmfx
