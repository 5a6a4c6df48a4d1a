#pragma once

#include "framework/ChoiceParameter.h"

namespace qmfx
{
/** The choice parameter with the index text before the reader, both plain functions (the
    crackle remover's argument order, used by the products after it under their own names). */
class PlainChoiceParameter : public ChoiceParameter
{
public:
    using IndexToText = juce::String (*) (int index);
    /** Text to index; answers `fallback` for text that names no entry. */
    using TextToIndex = int (*) (const juce::String& text, int fallback);

    PlainChoiceParameter (const juce::ParameterID& parameterId,
                          const juce::String& parameterName,
                          const juce::StringArray& choiceNames,
                          int defaultIndex,
                          IndexToText indexToText,
                          TextToIndex textToIndex);
    ~PlainChoiceParameter() override;
};
} // namespace qmfx
