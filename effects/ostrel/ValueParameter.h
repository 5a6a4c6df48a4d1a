#pragma once

#include "framework/ValueParameter.h"

namespace ostrel
{
/** The framework's value parameter with the crackle remover's argument order (label before the
    text functions) and plain text functions. The hum and breath removers use this class under
    their own namespaces. */
class ValueParameter : public qmfx::ValueParameter
{
public:
    using ValueToText = juce::String (*) (float value);
    /** Text to plain value; answers `fallback` for text it cannot read. */
    using TextToValue = float (*) (const juce::String& text, float fallback);

    ValueParameter (const juce::ParameterID& parameterId,
                    const juce::String& parameterName,
                    juce::NormalisableRange<float> valueRange,
                    float defaultValue,
                    const juce::String& unitLabel,
                    ValueToText valueToText,
                    TextToValue textToValue);
    ~ValueParameter() override;
};
} // namespace ostrel
