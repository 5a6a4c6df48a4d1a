#pragma once

#include "framework/KeepOnUnknown.h"

namespace qmfx
{
/** A parameter that picks one entry of a fixed list of names.

    - getText shows `indexToText` of the index, or the entry's name when none is given (an index
      outside the list shows the nearest entry).
    - Typed text goes through the index reader with the current index as fallback; the answer is
      clamped to the list. A reader answers the fallback for text that names no entry, so that
      text keeps the choice.
    - JUCE's own text-to-index attribute uses the same reader with the default index as fallback.

    The index reader decides which spellings, aliases and numbers name an entry. */
class ChoiceParameter : public KeepOnUnknown<juce::AudioParameterChoice>
{
public:
    /** Text to entry index; answers `fallback` when the text names no entry. */
    using IndexReader = std::function<int (const juce::String& text, int fallback)>;
    /** Entry index to display text. */
    using IndexToText = std::function<juce::String (int index)>;

    ChoiceParameter (const juce::ParameterID& parameterId,
                     const juce::String& parameterName,
                     const juce::StringArray& entries,
                     int defaultIndex,
                     IndexReader indexReader,
                     IndexToText indexToText = nullptr);
};
} // namespace qmfx
