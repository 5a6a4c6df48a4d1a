/*
 * Builds a float parameter from a value-to-text function and a text reader. The reader is used
 * twice: the base class gets it directly, and makeAttributes wraps it for JUCE's text-to-value
 * attribute, where a not-a-number answer has to become a real value.
 */
#include "framework/ValueParameter.h"

namespace qmfx
{
namespace
{
juce::AudioParameterFloatAttributes makeAttributes (ValueParameter::ToText toText,
                                                    TextReader reader,
                                                    float defaultValue,
                                                    const juce::String& label)
{
    return juce::AudioParameterFloatAttributes()
        .withLabel (label)
        .withStringFromValueFunction ([toText = std::move (toText)] (float value, int)
                                      { return toText != nullptr ? toText (value) : juce::String (value); })
        .withValueFromStringFunction (
            [reader = std::move (reader), defaultValue] (const juce::String& text)
            {
                // A missing reader is treated like unreadable text: both give not-a-number, which
                // the next line replaces, so JUCE is not handed one from here.
                const float value = reader != nullptr ? reader (text, defaultValue) : std::nanf ("");
                return std::isnan (value) ? defaultValue : value;
            });
}
} // namespace

// toText has a single use and is moved. textReader goes to both the base and the attributes,
// evaluated in no fixed order, so it is copied each time.
ValueParameter::ValueParameter (const juce::ParameterID& parameterId,
                                const juce::String& parameterName,
                                juce::NormalisableRange<float> valueRange,
                                float defaultValue,
                                ToText toText,
                                TextReader textReader,
                                const juce::String& labelText)
    : KeepOnUnknown<juce::AudioParameterFloat> (textReader,
                                                parameterId,
                                                parameterName,
                                                valueRange,
                                                defaultValue,
                                                makeAttributes (std::move (toText), textReader, defaultValue, labelText))
{
}
} // namespace qmfx
