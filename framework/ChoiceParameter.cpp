/*
 * Gives a choice parameter two ways of reading text, which differ in what happens when the text is
 * not understood. The parameter's own attributes fall back to the default index, while the typed
 * reader handed to KeepOnUnknown falls back to the current value.
 */
#include "framework/ChoiceParameter.h"

#include "framework/PlainValues.h"

namespace qmfx
{
namespace
{
juce::AudioParameterChoiceAttributes makeAttributes (const juce::StringArray& entries,
                                                     ChoiceParameter::IndexReader indexReader,
                                                     ChoiceParameter::IndexToText indexToText,
                                                     int defaultIndex)
{
    // The lambdas capture by value because the parameter keeps them after this function returns.
    return juce::AudioParameterChoiceAttributes()
        .withStringFromValueFunction (
            [entries, indexToText = std::move (indexToText)] (int index, int)
            {
                if (indexToText != nullptr)
                    return indexToText (index);
                // The index is clamped, so with three entries 5 gives the last one; an empty list
                // gives an empty string.
                return entries.isEmpty() ? juce::String() : entries[juce::jlimit (0, entries.size() - 1, index)];
            })
        .withValueFromStringFunction ([indexReader = std::move (indexReader), defaultIndex] (const juce::String& text)
                                      { return indexReader != nullptr ? indexReader (text, defaultIndex) : defaultIndex; });
}

TextReader makeTypedReader (ChoiceParameter::IndexReader indexReader)
{
    return [indexReader = std::move (indexReader)] (const juce::String& text, float current)
    {
        // The current value arrives as a float and is rounded to an index, which is returned
        // unchanged when there is no reader.
        const int fallback = roundChoiceValue (current);
        return indexReader != nullptr ? (float) indexReader (text, fallback) : (float) fallback;
    };
}
} // namespace

// indexReader goes to both helpers and so is copied, not moved: argument evaluation order is
// unspecified, and a move could leave the other helper an emptied function. indexToText has a
// single user and can be moved.
ChoiceParameter::ChoiceParameter (const juce::ParameterID& parameterId,
                                  const juce::String& parameterName,
                                  const juce::StringArray& entries,
                                  int defaultIndex,
                                  IndexReader indexReader,
                                  IndexToText indexToText)
    : KeepOnUnknown<juce::AudioParameterChoice> (makeTypedReader (indexReader),
                                                 parameterId,
                                                 parameterName,
                                                 entries,
                                                 defaultIndex,
                                                 makeAttributes (entries, indexReader, std::move (indexToText), defaultIndex))
{
}
} // namespace qmfx
