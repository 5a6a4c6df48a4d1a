/*
 * Passes a value parameter's arguments to the shared base, moving the unit label from before the
 * text functions to the end. The functions are plain pointers and carry no state, so a reader
 * needing captured data does not fit here.
 */
#include "framework/PlainValueParameter.h"

namespace qmfx
{
PlainValueParameter::PlainValueParameter (const juce::ParameterID& parameterId,
                                          const juce::String& parameterName,
                                          juce::NormalisableRange<float> valueRange,
                                          float defaultValue,
                                          const juce::String& unitLabel,
                                          ValueToText valueToText,
                                          TextToValue textToValue)
    : ValueParameter (parameterId, parameterName, valueRange, defaultValue, valueToText, textToValue, unitLabel)
{
}

PlainValueParameter::~PlainValueParameter() = default;
} // namespace qmfx
