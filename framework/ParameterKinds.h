#pragma once

#include "framework/ChoiceParameter.h"
#include "framework/SwitchParameter.h"
#include "framework/ValueParameter.h"

#include <functional>
#include <memory>

/** Parameter kinds with the argument order the compressors and restoration effects write their
    tables in: texts before readers, the label before both. They are the framework's parameters
    underneath, so typed text, unknown text and JUCE's attributes behave alike. */
namespace qmfx
{
/** A choice built as (id, name, entries, default, index-to-text, text-to-index): typed text goes
    through text-to-index with the current index as fallback, clamped to the list. */
class TextChoiceParameter : public ChoiceParameter
{
public:
    using TextToIndex = ChoiceParameter::IndexReader;

    TextChoiceParameter (const juce::ParameterID& parameterId, const juce::String& parameterName,
                         const juce::StringArray& entries, int defaultIndex, IndexToText indexToText,
                         TextToIndex textToIndex);
    ~TextChoiceParameter() override;
};

/** A value parameter built as (id, name, range, default, label, value-to-text, text-to-value);
    the reader answers its fallback for text it cannot read. */
class LabelledValueParameter : public ValueParameter
{
public:
    using ValueToText = ValueParameter::ToText;
    using TextToValue = TextReader;

    LabelledValueParameter (const juce::ParameterID& parameterId, const juce::String& parameterName,
                            juce::NormalisableRange<float> valueRange, float defaultValue,
                            const juce::String& unitLabel, ValueToText valueToText, TextToValue textToValue);
    ~LabelledValueParameter() override;
};

/** An on/off switch showing "On"/"Off" whose typed text is read by the product's reader with
    fallback -1; text the reader does not recognise keeps the switch where it is. */
class OnOffSwitchParameter : public SwitchParameter
{
public:
    using TextToValue = SwitchParameter::SwitchReader;

    OnOffSwitchParameter (const juce::ParameterID& parameterId, const juce::String& parameterName, bool defaultValue,
                          TextToValue textToValue);
    ~OnOffSwitchParameter() override;
};

/** A plain JUCE float parameter (version 1 id) with its own value text, text reader and label:
    (id, name, range, default, label, value-to-text, text-to-value). */
std::unique_ptr<juce::AudioParameterFloat> floatParam (const juce::String& id, const juce::String& name,
                                                       juce::NormalisableRange<float> range, float defaultValue,
                                                       const juce::String& label,
                                                       std::function<juce::String (float)> valueToText,
                                                       std::function<float (const juce::String&)> textToValue);
} // namespace qmfx
