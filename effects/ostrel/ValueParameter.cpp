#include "effects/ostrel/ValueParameter.h"

#include <cmath>

namespace ostrel
{
ValueParameter::ValueParameter (const juce::ParameterID& id, const juce::String& parameterName,
                                juce::NormalisableRange<float> valueRange, float defaultValue,
                                const juce::String& unitLabel, ValueToText valueToText, TextToValue read)
    : KeepOnUnknown ([read] (const juce::String& text) { return read (text, std::nanf ("")); }, id, parameterName,
                     valueRange, defaultValue,
                     juce::AudioParameterFloatAttributes()
                         .withLabel (unitLabel)
                         .withStringFromValueFunction ([valueToText] (float v, int) { return valueToText (v); })
                         .withValueFromStringFunction ([read, defaultValue] (const juce::String& text) {
                             return read (text, defaultValue);
                         })),
      textToValue (read)
{
}

ValueParameter::~ValueParameter() = default;
} // namespace ostrel
