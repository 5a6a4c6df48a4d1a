#include "effects/ostrel/ChoiceParameter.h"

#include <cmath>

namespace ostrel
{
namespace
{
// -1 is no index: the reader's answer for text that names no choice.
float readIndex (ChoiceParameter::TextToIndex reader, const juce::String& text, int count)
{
    const auto i = reader (text, -1);
    return i < 0 ? std::nanf ("") : (float) juce::jlimit (0, count - 1, i);
}
} // namespace

ChoiceParameter::ChoiceParameter (const juce::ParameterID& id, const juce::String& parameterName,
                                  const juce::StringArray& choiceTexts, int defaultIndex, IndexToText indexToText,
                                  TextToIndex read)
    : KeepOnUnknown ([read, count = choiceTexts.size()] (const juce::String& text) { return readIndex (read, text, count); },
                     id, parameterName, choiceTexts, defaultIndex,
                     juce::AudioParameterChoiceAttributes()
                         .withStringFromValueFunction ([indexToText] (int i, int) { return indexToText (i); })
                         .withValueFromStringFunction ([read, defaultIndex] (const juce::String& text) {
                             return read (text, defaultIndex);
                         })),
      textToIndex (read)
{
}

ChoiceParameter::~ChoiceParameter() = default;
} // namespace ostrel
