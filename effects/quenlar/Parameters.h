#pragma once

#include "effects/quenlar/ParameterTable.h"
#include "effects/quenlar/Taper.h"
#include "framework/ParameterKinds.h"
#include "framework/SwitchParameter.h"
#include "framework/ValueParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** The equalizer's parameters (the rows of ParameterTable.h): twelve tapered values, six switches
    and the polarity choice ("Normal"/"Inverted"), their texts and typed-text readers. The bypass parameter is the
    processor's own, outside this layout. */
namespace quenlar
{
/** On/off with the library's "On"/"Off" and the family's switch words; other text keeps it. */
using SwitchParameter = qmfx::SwitchParameter;

/** A float parameter on its row whose knob travel is the row's taper and whose legal values are
    the range's steps. */
std::unique_ptr<qmfx::ValueParameter> tapered (const ParameterRow& row, qmfx::ValueParameter::ToText toText,
                                               std::function<float (const juce::String&, const Range&)> fromText);

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** Two decimals with a sign and " dB" ("+3.50 dB", "0.00 dB", "-17.00 dB"). */
juce::String gainText (float db);
/** One decimal with a sign and " dB" ("+12.0 dB", "0.0 dB"). */
juce::String outputText (float db);
/** Two decimals, no unit ("2.50"). */
juce::String qText (float q);
/** Whole hertz below 999.5 ("60 Hz"), else kHz with two decimals ("1.00 kHz"). */
juce::String frequencyText (float hz);
/** "Inverted" for 1, "Normal" otherwise. */
juce::String phaseText (int index);

/** A typed frequency: "k" means kilohertz, "hz" hertz; a bare number that only fits the range
    as kilohertz is taken as kilohertz. No number gives the default; snapped and clamped. */
float parseFrequencyText (const juce::String& text, const Range& range);
/** A typed gain or Q, snapped and clamped; no number gives the default. */
float parseSteppedText (const juce::String& text, const Range& range);
/** A typed output level in dB; no number gives 0. */
float parseOutputText (const juce::String& text);
/** 1 (Inverted), 0 (Normal) or `fallback` for words that name neither. */
int parsePhaseText (const juce::String& text, int fallback);
} // namespace quenlar
