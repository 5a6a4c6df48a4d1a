#pragma once

#include "effects/vessarin/KeepOnUnknown.h"

namespace vessarin
{
/** A parameter that picks one entry of a fixed list of names.

    - getText shows the entry's name (an index outside the list shows the nearest entry).
    - Typed text goes through the index reader with fallback -1; a negative answer means
      unreadable, and the choice is kept.
    - JUCE's plain text-to-index attribute uses the same reader with the default index as fallback.

    The index reader decides which spellings, aliases and numbers name an entry; later products
    pass their own. */
class ChoiceParameter : public KeepOnUnknown<juce::AudioParameterChoice>
{
public:
    /** Text to entry index; answers `fallback` when the text names no entry. */
    using IndexReader = std::function<int (const juce::String& text, int fallback)>;

    ChoiceParameter (const juce::ParameterID& parameterId,
                     const juce::String& parameterName,
                     const juce::StringArray& entries,
                     int defaultIndex,
                     IndexReader indexReader);
};
} // namespace vessarin
