#pragma once

#include "effects/dremmet/ParameterTable.h"
#include "framework/DynamicsTexts.h"
#include "framework/ParameterKinds.h"
#include "framework/ParameterText.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The noise reducer's parameters: the layout of the tree "PARAMETERS" (the framework's "bypass"
    is the processor's own, outside it), the value texts and the typed-text readers.

    Readers take the current value (or index) as fallback: text they cannot read keeps the
    parameter. Any thread; no shared state. */
namespace dremmet
{
// The parameter kinds are the framework's (the crackle and hum removers' too); switch words are
// qmfx::parseSwitchText.
using ChoiceParameter = qmfx::TextChoiceParameter;
using qmfx::SwitchParameter;
using ValueParameter = qmfx::LabelledValueParameter;
using qmfx::logRange;

// Texts shared with the dynamics products: decibels (3.5 dB, -12.0 dB, 0.0 dB), times in ms with
// two decimals, and the readers of decibels, times (a unit starting with "s" is seconds) and
// frequencies (a unit starting with "k" is kilohertz).
using qmfx::dynamics::decibelText;
inline juce::String timeText (float ms) { return qmfx::dynamics::msText (ms); }

// Value to text.
juce::String transientsText (float db);     // Off, 0.1 dB
juce::String kneeText (float percent);      // 25.0 %
juce::String frequencyText (float hz);      // 1702 Hz
juce::String qText (float q);               // 1.00
juce::String optimizeText (int index);      // Punch, Norm, Smooth
juce::String monitorText (int index);       // Audio, Difference
juce::String bandTypeText (int index);      // Low Shelf, Notch, Bell, High Shelf

// Text to value.
float parseThresholdText (const juce::String& text, float fallback);
float parseReductionText (const juce::String& text, float fallback);
/** Milliseconds; a unit starting with "s" means seconds. |value| to 0.01, clamped. */
inline float parseTimeText (const juce::String& text, float fallback, float minimum, float maximum)
{
    return qmfx::dynamics::parseClampedNumber (text, fallback, minimum, maximum);
}
float parseTransientsText (const juce::String& text, float fallback);
float parseKneeText (const juce::String& text, float fallback);
/** Hertz; a unit starting with "k" means kilohertz. |value| to whole hertz, 30..22016. */
inline float parseFrequencyText (const juce::String& text, float fallback)
{
    return qmfx::dynamics::parseFrequency (text, fallback, freqMin, freqMax);
}
float parseGainText (const juce::String& text, float fallback);
float parseQText (const juce::String& text, float fallback);
int parseOptimizeText (const juce::String& text, int fallback);
int parseMonitorText (const juce::String& text, int fallback);
int parseBandTypeText (const juce::String& text, int fallback);

/** The 37 parameters in index order (the same for both builds). */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace dremmet
