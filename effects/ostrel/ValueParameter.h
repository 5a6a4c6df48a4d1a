#pragma once

#include "effects/vessarin/KeepOnUnknown.h"

namespace ostrel
{
/** A continuous number parameter with the product's own value text, unit label and text reader.
    Typed text goes through `textToValue` with the current value as fallback, so text it cannot
    read keeps the value; hosts show `valueToText` of the plain value. Later products use it under
    their own namespace. */
class ValueParameter : public vessarin::KeepOnUnknown<juce::AudioParameterFloat>
{
public:
    using ValueToText = juce::String (*) (float value);
    using TextToValue = float (*) (const juce::String& text, float fallback);

    ValueParameter (const juce::ParameterID& id, const juce::String& name, juce::NormalisableRange<float> range,
                    float defaultValue, const juce::String& label, ValueToText valueToText, TextToValue textToValue);
    ~ValueParameter() override;

    const TextToValue textToValue;
};
} // namespace ostrel
