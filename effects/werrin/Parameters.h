#pragma once

#include "effects/werrin/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The compressor's parameters (the rows of ParameterTable.h) with their texts and typed-text
    readers. The bypass parameter is the processor's own, outside this layout. Hum, meter, gain and
    mode words are the family's (the FET and leveling compressors'). */
namespace werrin
{
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** One decimal: "47.0". */
juce::String peakText (float value);
/** One decimal with a sign: "+8.6 dB", "0.0 dB", "-3.0 dB". */
juce::String gainText (float db);
juce::String modeText (int index);
/** Whole percent: "50 %". */
juce::String emphasisText (float percent);
juce::String humText (int index);
juce::String meterText (int index);

/** The number clamped to 0..100; no number gives 0. */
float parsePeakText (const juce::String& text);
/** The number clamped to -12..24; no number gives 0. */
float parseGainText (const juce::String& text);
/** "flat..." gives 0; else the number clamped to 0..100; no number gives 0. */
float parseEmphasisText (const juce::String& text);
/** "1" or "l..." Limit, anything else Compress. */
int parseModeText (const juce::String& text);
/** Containing "50" gives 50 Hz, else "60" gives 60 Hz, else Off. */
int parseHumText (const juce::String& text);
/** "0"/"in..." Input, "2"/"out..." Output, anything else GR. */
int parseMeterText (const juce::String& text);
/** "off", "false", "bypass", "no" (as starts) or "0" give off; anything else on. */
int parsePowerText (const juce::String& text);
} // namespace werrin
