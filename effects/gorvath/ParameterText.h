#pragma once

#include <juce_core/juce_core.h>

/** The hum remover's value texts and typed-text readers. Readers take (text, fallback) and answer
    the fallback for text they cannot read; numbers are clamped to the parameter's range. The
    slope, link and monitor readers also read the preset files' attributes. */
namespace gorvath
{
/** Rounded to 0.1 (halves away from zero), magnitudes below 0.05 as 0, one decimal. */
juce::String oneDecimalText (double value);

juce::String frequencyText (float value); // "60.0 Hz"
juce::String qText (float value);         // "30.0"
juce::String decibelText (float value);   // "-24.0 dB"
juce::String slopeText (int index);       // "12 dB/oct", "24 dB/oct"
juce::String linkText (int index);        // "Unlinked", "Odd Even", "Linked"
juce::String monitorText (int index);     // "Audio", "Inverse"

/** A frequency with an optional "k" multiplier after the number, as a magnitude in low..high. */
float parseFrequency (const juce::String& text, float fallback, float low, float high);
float parseHighPassFrequency (const juce::String& text, float fallback); // 4..100
float parseHumFrequency (const juce::String& text, float fallback);      // 20..400
float parseQ (const juce::String& text, float fallback);
float parseInputGain (const juce::String& text, float fallback);
float parseCut (const juce::String& text, float fallback);
int parseSlope (const juce::String& text, int fallback);
int parseLink (const juce::String& text, int fallback);
int parseMonitor (const juce::String& text, int fallback);
} // namespace gorvath
