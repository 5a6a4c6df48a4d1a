#pragma once

#include "framework/KeepOnUnknown.h"

namespace qmfx
{
/** A continuous (or stepped) number parameter with the product's own value text and text reader.

    - getText shows `toText` of the plain value; the host's maximum length is ignored.
    - Typed text (getValueForText) goes through the reader with the current value as fallback;
      unreadable text keeps the value.
    - JUCE's own text-to-value attribute (used where there is no current value to keep) reads
      with the default as fallback and falls back to the default.
    - The label is reported separately; products that print their unit in the value text leave
      it empty. */
class ValueParameter : public KeepOnUnknown<juce::AudioParameterFloat>
{
public:
    /** Plain value to display text. */
    using ToText = std::function<juce::String (float)>;

    ValueParameter (const juce::ParameterID& parameterId,
                    const juce::String& parameterName,
                    juce::NormalisableRange<float> valueRange,
                    float defaultValue,
                    ToText toText,
                    TextReader textReader,
                    const juce::String& labelText = {});
};
} // namespace qmfx
