#pragma once

#include "effects/vessarin/KeepOnUnknown.h"

namespace ostrel
{
/** A continuous parameter with the product's value text, text reader and unit label, on the
    suite's shared keep-on-unknown rule: typed text the reader cannot read keeps the value. The
    hum and breath removers use this class under their own namespaces. */
class ValueParameter : public vessarin::KeepOnUnknown<juce::AudioParameterFloat>
{
public:
    using ValueToText = juce::String (*) (float value);
    /** Text to plain value; answers `fallback` for text it cannot read. */
    using TextToValue = float (*) (const juce::String& text, float fallback);

    ValueParameter (const juce::ParameterID& parameterId,
                    const juce::String& parameterName,
                    juce::NormalisableRange<float> range,
                    float defaultValue,
                    const juce::String& label,
                    ValueToText valueToText,
                    TextToValue textToValue);
    ~ValueParameter() override;

    const TextToValue textToValue;
};
} // namespace ostrel
