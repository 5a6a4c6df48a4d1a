/*
 * Passes a value parameter's settings on to the framework's class. The unit label arrives before
 * the two text functions but is handed on after them, so the argument order must not be copied
 * straight across.
 */
#include "effects/ostrel/ValueParameter.h"

namespace ostrel
{
ValueParameter::ValueParameter (const juce::ParameterID& parameterId,
                                const juce::String& parameterName,
                                juce::NormalisableRange<float> valueRange,
                                float defaultValue,
                                const juce::String& unitLabel,
                                ValueToText valueToText,
                                TextToValue textToValue)
    : qmfx::ValueParameter (parameterId, parameterName, valueRange, defaultValue, valueToText, textToValue, unitLabel)
{
}

ValueParameter::~ValueParameter() = default;
} // namespace ostrel
