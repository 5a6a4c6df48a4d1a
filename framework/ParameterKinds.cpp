/*
 * Adapts the framework's choice, value and switch parameters to another argument order. The three
 * constructors only rearrange their arguments for the base class, so the handling of text stays in
 * the bases. floatParam stands apart: it builds JUCE's own float parameter and wraps the two text
 * functions to fit the signatures JUCE calls.
 */
#include "framework/ParameterKinds.h"

namespace qmfx
{
// The base takes the text reader before the index text, the reverse of the order here.
TextChoiceParameter::TextChoiceParameter (const juce::ParameterID& parameterId, const juce::String& parameterName,
                                          const juce::StringArray& entries, int defaultIndex, IndexToText indexToText,
                                          TextToIndex textToIndex)
    : ChoiceParameter (parameterId, parameterName, entries, defaultIndex, std::move (textToIndex), std::move (indexToText))
{
}

TextChoiceParameter::~TextChoiceParameter() = default;

// The unit label moves from before the two text functions to the last place, where the base
// expects it.
LabelledValueParameter::LabelledValueParameter (const juce::ParameterID& parameterId, const juce::String& parameterName,
                                                juce::NormalisableRange<float> valueRange, float defaultValue,
                                                const juce::String& unitLabel, ValueToText valueToText,
                                                TextToValue textToValue)
    : ValueParameter (parameterId, parameterName, valueRange, defaultValue, std::move (valueToText), std::move (textToValue),
                      unitLabel)
{
}

LabelledValueParameter::~LabelledValueParameter() = default;

OnOffSwitchParameter::OnOffSwitchParameter (const juce::ParameterID& parameterId, const juce::String& parameterName,
                                            bool defaultValue, TextToValue textToValue)
    : SwitchParameter (parameterId, parameterName, defaultValue, "On", "Off", std::move (textToValue))
{
}

OnOffSwitchParameter::~OnOffSwitchParameter() = default;

std::unique_ptr<juce::AudioParameterFloat> floatParam (const juce::String& id, const juce::String& name,
                                                       juce::NormalisableRange<float> range, float defaultValue,
                                                       const juce::String& label,
                                                       std::function<juce::String (float)> valueToText,
                                                       std::function<float (const juce::String&)> textToValue)
{
    // JUCE also passes a maximum text length, which the first lambda drops, so the full text is
    // returned whatever length was asked for. Both functions must be set: calling an empty
    // std::function throws.
    return std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { id, 1 }, name, range, defaultValue,
        juce::AudioParameterFloatAttributes()
            .withLabel (label)
            .withStringFromValueFunction ([valueToText] (float v, int) { return valueToText (v); })
            .withValueFromStringFunction ([textToValue] (const juce::String& text) { return textToValue (text); }));
}
} // namespace qmfx
