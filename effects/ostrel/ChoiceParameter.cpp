/*
 * Forwards its arguments to the framework's choice parameter and swaps the last two, because the
 * base takes the text reader before the index-to-text function while callers here pass them the
 * other way round.
 */
#include "effects/ostrel/ChoiceParameter.h"

namespace ostrel
{
ChoiceParameter::ChoiceParameter (const juce::ParameterID& parameterId,
                                  const juce::String& parameterName,
                                  const juce::StringArray& choiceNames,
                                  int defaultIndex,
                                  IndexToText indexToText,
                                  TextToIndex textToIndex)
    : qmfx::ChoiceParameter (parameterId, parameterName, choiceNames, defaultIndex, textToIndex, indexToText)
{
}

ChoiceParameter::~ChoiceParameter() = default;
} // namespace ostrel
