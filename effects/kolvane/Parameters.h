#pragma once

#include "effects/kolvane/ParameterTable.h"
#include "framework/ChoiceParameter.h"
#include "framework/DynamicsTexts.h"
#include "framework/ParameterText.h"
#include "framework/SwitchParameter.h"
#include "framework/ValueParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The dynamic equalizer's parameters: the layout of the tree "PARAMETERS" (the framework's
    "bypass" is the processor's own, outside it), the value texts and the typed-text readers.

    Readers take the current value as fallback: text they cannot read keeps the parameter. Any
    thread; no shared state. */
namespace kolvane
{
// The parameter kinds are the framework's; switch words are qmfx::parseSwitchText.
using qmfx::ChoiceParameter;
using qmfx::SwitchParameter;
using qmfx::ValueParameter;

// Texts shared with the multiband compressor.
using qmfx::dynamics::decibelText;
using qmfx::dynamics::msText;
using qmfx::dynamics::parseDecibels;
using qmfx::dynamics::releaseModeText;
/** A time in ms (a unit beginning with "s" means seconds): |value| rounded to 0.01, clamped. */
inline float parseTimeText (const juce::String& text, float fallback, float min, float max)
{
    return qmfx::dynamics::parseClampedNumber (text, fallback, min, max);
}

/** Frequency to a legal value: 16..21000 Hz; 0.1 Hz steps below 99.95, 1 Hz below 9999.5, else 10 Hz. */
double snapFrequency (double hz);
/** Q to a legal value: 0.4..60; 0.01 steps below 9.995, else 0.1. */
double snapQ (double q);

// Value to text.
juce::String frequencyText (float hz);   // 19.0 Hz, 1000 Hz, 17.50 kHz
juce::String qText (float q);            // 1.00, 12.5
juce::String percentText (float v);      // 100 %
juce::String slopeText (int index);      // 12 dB/Oct
juce::String bandTypeText (int index);   // Low Shelf, Bell, High Shelf
juce::String sidechainSourceText (int index);
juce::String sidechainModeText (int index);
juce::String channelModeText (int index);

// Text to value.
float parseFrequencyText (const juce::String& text, float fallback); // 1.5k, 1.5 kHz and 1500 give 1500
float parseQText (const juce::String& text, float fallback);
float parsePercent (const juce::String& text, float fallback);
/** The nearest of 6, 12, 18, 24 dB/Oct (ties to the smaller). */
int parseSlopeText (const juce::String& text, int fallback);

/** A choice word cleaned for comparison: normalised, without blanks, "-", "_" and ".". */
juce::String choiceKey (const juce::String& text);
int parseBandTypeText (const juce::String& text, int fallback);
int parseSidechainSourceText (const juce::String& text, int fallback);
int parseSidechainModeText (const juce::String& text, int fallback);
int parseReleaseModeText (const juce::String& text, int fallback);
int parseChannelModeText (const juce::String& text, int fallback);

/** The stereo build's layout (92 parameters) for channel mode 2, the mono build's (84) for 1. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (int channelMode);

// Layout helpers: construct a parameter (version hint 1) and append it.
void addSwitchParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& id,
                         const juce::String& name, bool defaultOn);
void addChoiceParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& id,
                         const juce::String& name, const juce::StringArray& choices, int defaultIndex,
                         ChoiceParameter::IndexReader reader, ChoiceParameter::IndexToText toText);
void addValueParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& id,
                        const juce::String& name, juce::NormalisableRange<float> range, float defaultValue,
                        const juce::String& unit, ValueParameter::ToText toText, qmfx::TextReader reader);
} // namespace kolvane
