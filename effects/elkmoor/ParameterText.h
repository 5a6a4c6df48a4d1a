#pragma once

#include <juce_core/juce_core.h>

/** The breath remover's value texts and the readers of typed text. Readers take (text, fallback)
    and answer the fallback for text they cannot read. */
namespace elkmoor
{
/** Rounded to one decimal (halves away from zero), never "-0.0": "-30.0". */
juce::String formatOneDecimal (float value);

juce::String energyText (float db);      // "-30.0 dB"
juce::String breathText (float value);   // "50.0"
juce::String reductionText (float db);   // "-Inf" at or below -79.95, else "-20.0 dB"
juce::String fadeText (float ms);        // "5.0 ms"
juce::String monitorModeText (int index); // "Breath" for 1, else "Voice"

float parseEnergyText (const juce::String& text, float fallback);
float parseBreathText (const juce::String& text, float fallback);
float parseReductionText (const juce::String& text, float fallback);
float parseFadeText (const juce::String& text, float fallback);
int parseMonitorText (const juce::String& text, int fallback);
} // namespace elkmoor
