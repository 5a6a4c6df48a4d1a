/*
 * Turns delay times, note indices and plain values into text for the readouts; the functions hold
 * no state.
 */
#include "effects/bressik/ui/ReadoutText.h"

#include "effects/bressik/dsp/NoteDivisions.h"

#include <cmath>

namespace bressik::ui
{
juce::String formatMilliseconds (float ms)
{
    // Infinity and NaN read 0000, and 12.6 reads 0013.
    const float v = std::isfinite (ms) ? juce::jlimit (0.0f, 9999.0f, ms) : 0.0f;
    return juce::String (juce::roundToInt (v)).paddedLeft ('0', 4);
}

juce::String noteDisplayName (int index)
{
    // An index outside the table shows the nearest end's name.
    auto name = juce::String (noteNames[(size_t) juce::jlimit (0, numNotes - 1, index)]).toUpperCase().replace ("BARS", "BAR");
    if (name.endsWithChar ('D'))
        name = name.dropLastCharacters (1) + ".";
    return name;
}

juce::String formatWholeNumber (float value) { return juce::String (juce::roundToInt (value)); }
} // namespace bressik::ui
