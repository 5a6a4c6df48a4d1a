/*
 * Joins a display function and a text reader to a JUCE float parameter. The reader serves twice:
 * the base class gets it as it is, NaN for unreadable text included, and makeAttributes wraps it
 * so that NaN becomes the default value.
 */
#include "effects/vessarin/ValueParameter.h"

namespace vessarin
{
namespace
{
juce::AudioParameterFloatAttributes makeAttributes (ValueParameter::ToText toText,
                                                    ValueParameter::Reader reader,
                                                    float defaultValue)
{
    return juce::AudioParameterFloatAttributes()
        .withStringFromValueFunction ([toText = std::move (toText)] (float value, int)
                                      { return toText != nullptr ? toText (value) : juce::String (value); })
        .withValueFromStringFunction (
            [reader = std::move (reader), defaultValue] (const juce::String& text)
            {
                // A missing reader counts as unreadable text; calling an empty std::function would
                // throw.
                const float value = reader != nullptr ? reader (text) : std::nanf ("");
                return std::isnan (value) ? defaultValue : value;
            });
}
} // namespace

// textReader is copied into both places, not moved: function arguments are evaluated in no fixed
// order, so a move in one could leave the other an empty reader.
ValueParameter::ValueParameter (const juce::ParameterID& parameterId,
                                const juce::String& parameterName,
                                juce::NormalisableRange<float> valueRange,
                                float defaultValue,
                                ToText toText,
                                Reader textReader)
    : KeepOnUnknown<juce::AudioParameterFloat> (textReader,
                                                parameterId,
                                                parameterName,
                                                valueRange,
                                                defaultValue,
                                                makeAttributes (std::move (toText), textReader, defaultValue))
{
}
} // namespace vessarin
