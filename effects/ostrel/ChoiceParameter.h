#pragma once

#include "framework/ChoiceParameter.h"

namespace ostrel
{
/** The framework's choice parameter with the crackle remover's argument order (index text before
    the reader) and plain text functions. */
class ChoiceParameter : public qmfx::ChoiceParameter
{
public:
    using IndexToText = juce::String (*) (int index);
    /** Text to index; answers `fallback` for text that names no entry. */
    using TextToIndex = int (*) (const juce::String& text, int fallback);

    ChoiceParameter (const juce::ParameterID& parameterId,
                     const juce::String& parameterName,
                     const juce::StringArray& choiceNames,
                     int defaultIndex,
                     IndexToText indexToText,
                     TextToIndex textToIndex);
    ~ChoiceParameter() override;
};
} // namespace ostrel
