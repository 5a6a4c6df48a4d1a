#pragma once

#include "effects/vessarin/KeepOnUnknown.h"

namespace ostrel
{
/** A parameter choosing one of a list of texts, shown by `indexToText` and read by `textToIndex`
    with the current index as fallback (text it cannot read keeps the choice; an index outside the
    list is clamped). Later products use it under their own namespace. */
class ChoiceParameter : public vessarin::KeepOnUnknown<juce::AudioParameterChoice>
{
public:
    using IndexToText = juce::String (*) (int index);
    using TextToIndex = int (*) (const juce::String& text, int fallback);

    ChoiceParameter (const juce::ParameterID& id, const juce::String& name, const juce::StringArray& choices,
                     int defaultIndex, IndexToText indexToText, TextToIndex textToIndex);
    ~ChoiceParameter() override;

    const TextToIndex textToIndex;
};
} // namespace ostrel
