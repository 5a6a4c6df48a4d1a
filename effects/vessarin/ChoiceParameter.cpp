/*
 * Builds a choice parameter around one index reader used with two fallbacks: typed text must be
 * able to count as unreadable, while JUCE's own text conversion needs an index in reply.
 */
#include "effects/vessarin/ChoiceParameter.h"

namespace vessarin
{
namespace
{
juce::AudioParameterChoiceAttributes makeAttributes (const juce::StringArray& entries,
                                                     ChoiceParameter::IndexReader indexReader,
                                                     int defaultIndex)
{
    // The lambdas hold their own list and reader, as they outlive the arguments. With 20 entries,
    // index 25 shows entry 19; an empty list is caught first because its upper limit would be -1.
    return juce::AudioParameterChoiceAttributes()
        .withStringFromValueFunction (
            [entries] (int index, int)
            { return entries.isEmpty() ? juce::String() : entries[juce::jlimit (0, entries.size() - 1, index)]; })
        .withValueFromStringFunction ([indexReader = std::move (indexReader), defaultIndex] (const juce::String& text)
                                      { return indexReader != nullptr ? indexReader (text, defaultIndex) : defaultIndex; });
}

ChoiceParameter::Reader makeTypedReader (ChoiceParameter::IndexReader indexReader)
{
    return [indexReader = std::move (indexReader)] (const juce::String& text)
    {
        const int index = indexReader != nullptr ? indexReader (text, -1) : -1;
        // NaN marks unreadable text, since every index from 0 up is a possible answer.
        return index < 0 ? std::nanf ("") : (float) index;
    };
}
} // namespace

// indexReader is copied into both helper calls: the evaluation order of arguments is unspecified,
// so moving it into one could leave the other empty.
ChoiceParameter::ChoiceParameter (const juce::ParameterID& parameterId,
                                  const juce::String& parameterName,
                                  const juce::StringArray& entries,
                                  int defaultIndex,
                                  IndexReader indexReader)
    : KeepOnUnknown<juce::AudioParameterChoice> (makeTypedReader (indexReader),
                                                 parameterId,
                                                 parameterName,
                                                 entries,
                                                 defaultIndex,
                                                 makeAttributes (entries, indexReader, defaultIndex))
{
}
} // namespace vessarin
