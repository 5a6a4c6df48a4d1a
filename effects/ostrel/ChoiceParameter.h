#pragma once

#include "effects/vessarin/KeepOnUnknown.h"

namespace ostrel
{
/** A parameter choosing one entry of a list, with the product's index text and reader; typed text
    that names no entry keeps the choice. */
class ChoiceParameter : public vessarin::KeepOnUnknown<juce::AudioParameterChoice>
{
public:
    using IndexToText = juce::String (*) (int index);
    /** Text to index; answers `fallback` for text that names no entry. */
    using TextToIndex = int (*) (const juce::String& text, int fallback);

    ChoiceParameter (const juce::ParameterID& parameterId,
                     const juce::String& parameterName,
                     const juce::StringArray& choices,
                     int defaultIndex,
                     IndexToText indexToText,
                     TextToIndex textToIndex);
    ~ChoiceParameter() override;

    const TextToIndex textToIndex;
};
} // namespace ostrel
