#pragma once

#include "framework/ValueParameter.h"

namespace qmfx
{
/** The value parameter with the unit label before plain text functions (the crackle remover's
    argument order, used by the products after it under their own names). */
class PlainValueParameter : public ValueParameter
{
public:
    using ValueToText = juce::String (*) (float value);
    /** Text to plain value; answers `fallback` for text it cannot read. */
    using TextToValue = float (*) (const juce::String& text, float fallback);

    PlainValueParameter (const juce::ParameterID& parameterId,
                         const juce::String& parameterName,
                         juce::NormalisableRange<float> valueRange,
                         float defaultValue,
                         const juce::String& unitLabel,
                         ValueToText valueToText,
                         TextToValue textToValue);
    ~PlainValueParameter() override;
};
} // namespace qmfx
