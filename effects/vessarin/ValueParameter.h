#pragma once

#include "effects/vessarin/KeepOnUnknown.h"

namespace vessarin
{
/** A continuous (or stepped) number parameter with the product's own value text and text reader.

    - getText shows `toText` of the plain value; the host's maximum length is ignored, the texts
      are short by design.
    - Typed text (getValueForText) goes through the reader; unreadable text keeps the value.
    - The plain-value attribute that JUCE uses elsewhere (getValueForText of the plain class,
      AudioProcessorValueTreeState's text helpers) falls back to the default instead, since it
      has no current value to keep.

    No unit label: the unit is part of the value text. */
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
                    Reader textReader);
};
} // namespace vessarin
