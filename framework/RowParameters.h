#pragma once

#include "framework/ParameterKinds.h"
#include "framework/ParameterRow.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

/** The framework's parameters made from one row of a product's table: the row gives id (version
    hint 1), name, range, grid step, default and label; the product adds only its texts and
    readers. A layout is then one call per row. */
namespace qmfx
{
/** minimum..maximum with the row's grid step (0: continuous). */
juce::NormalisableRange<float> rowRange (const ParameterRow& row);

juce::ParameterID rowId (const ParameterRow& row);

/** A plain JUCE float (floatParam) on the row's range. */
std::unique_ptr<juce::AudioParameterFloat> rowFloat (const ParameterRow& row, std::function<juce::String (float)> valueToText,
                                                     std::function<float (const juce::String&)> textToValue);
/** The same on a range of the product's own (a skewed or mapped one), with the row's default. */
std::unique_ptr<juce::AudioParameterFloat> rowFloat (const ParameterRow& row, juce::NormalisableRange<float> range,
                                                     std::function<juce::String (float)> valueToText,
                                                     std::function<float (const juce::String&)> textToValue);

/** The framework's value parameter (unreadable text keeps the value) on the row's range. */
std::unique_ptr<ValueParameter> rowValue (const ParameterRow& row, ValueParameter::ToText toText, TextReader fromText);
/** The same on a range of the product's own. */
std::unique_ptr<ValueParameter> rowValue (const ParameterRow& row, juce::NormalisableRange<float> range, ValueParameter::ToText toText,
                                          TextReader fromText);

/** A choice of `entries`, defaulting to the row's default as an index. */
std::unique_ptr<TextChoiceParameter> rowChoice (const ParameterRow& row, const juce::StringArray& entries,
                                                ChoiceParameter::IndexToText toText, ChoiceParameter::IndexReader fromText);

/** An on/off switch (on when the row's default is above one half) whose typed text the product reads. */
std::unique_ptr<OnOffSwitchParameter> rowOnOff (const ParameterRow& row, OnOffSwitchParameter::TextToValue fromText);

/** The framework's plain switch ("On"/"Off", its own reader). */
std::unique_ptr<SwitchParameter> rowSwitch (const ParameterRow& row);
} // namespace qmfx
