#include "effects/ostrel/ValueParameter.h"

namespace ostrel
{
ValueParameter::ValueParameter (const juce::ParameterID& parameterId,
                                const juce::String& parameterName,
                                juce::NormalisableRange<float> valueRange,
                                float defaultValue,
                                const juce::String& unitLabel,
                                ValueToText valueToText,
                                TextToValue valueReader)
    : vessarin::KeepOnUnknown<juce::AudioParameterFloat> (
        [valueReader] (const juce::String& text) { return valueReader (text, std::nanf ("")); },
        parameterId,
        parameterName,
        valueRange,
        defaultValue,
        juce::AudioParameterFloatAttributes()
            .withLabel (unitLabel)
            .withStringFromValueFunction ([valueToText] (float v, int) { return valueToText (v); })
            .withValueFromStringFunction ([valueReader, defaultValue] (const juce::String& text)
                                          { return valueReader (text, defaultValue); })),
      textToValue (valueReader)
{
}

ValueParameter::~ValueParameter() = default;
} // namespace ostrel
