/*
 * Passes a choice parameter's arguments to the shared base with the last two swapped, as the base
 * expects the text reader first. Both are plain function pointers, so a lambda with captures
 * cannot be given here.
 */
#include "framework/PlainChoiceParameter.h"

namespace qmfx
{
PlainChoiceParameter::PlainChoiceParameter (const juce::ParameterID& parameterId,
                                            const juce::String& parameterName,
                                            const juce::StringArray& choiceNames,
                                            int defaultIndex,
                                            IndexToText indexToText,
                                            TextToIndex textToIndex)
    : ChoiceParameter (parameterId, parameterName, choiceNames, defaultIndex, textToIndex, indexToText)
{
}

PlainChoiceParameter::~PlainChoiceParameter() = default;
} // namespace qmfx
