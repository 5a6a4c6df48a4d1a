#pragma once

#include <juce_core/juce_core.h>

namespace bressik::ui
{
/** Milliseconds for the LED display: clamped to 0..9999, rounded, zero-padded to four digits. */
juce::String formatMilliseconds (float ms);
/** A note name for the LED display: upper case, "BARS" as "BAR", a trailing D as a point. */
juce::String noteDisplayName (int index);
/** The value rounded to an integer. */
juce::String formatWholeNumber (float value);
} // namespace bressik::ui
