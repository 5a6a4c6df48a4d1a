#include "effects/ostrel/ChoiceParameter.h"

namespace ostrel
{
ChoiceParameter::ChoiceParameter (const juce::ParameterID& parameterId,
                                  const juce::String& parameterName,
                                  const juce::StringArray& choiceNames,
                                  int defaultIndex,
                                  IndexToText indexToText,
                                  TextToIndex indexReader)
    : vessarin::KeepOnUnknown<juce::AudioParameterChoice> (
        [indexReader] (const juce::String& text)
        {
            const int index = indexReader (text, -1);
            return index < 0 ? std::nanf ("") : (float) index;
        },
        parameterId,
        parameterName,
        choiceNames,
        defaultIndex,
        juce::AudioParameterChoiceAttributes()
            .withStringFromValueFunction ([indexToText] (int index, int) { return indexToText (index); })
            .withValueFromStringFunction ([indexReader, defaultIndex] (const juce::String& text)
                                          { return indexReader (text, defaultIndex); })),
      textToIndex (indexReader)
{
}

ChoiceParameter::~ChoiceParameter() = default;
} // namespace ostrel
