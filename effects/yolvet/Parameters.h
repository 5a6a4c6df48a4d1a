#pragma once

#include "effects/yolvet/ParameterTable.h"
#include "framework/ParameterKinds.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The de-esser's seven host parameters (the rows of ParameterTable.h), their classes, value texts
    and typed-text readers. The
    filter Q is not among them: the processor holds it, presets and the state carry it. Every
    reader normalises the text first and answers its fallback for text it cannot read. */
namespace yolvet
{
/** (id, name, range, default, label, value-to-text, text-to-value). */
using LevelParameter = qmfx::LabelledValueParameter;
/** (id, name, choices, default index, index-to-text, text-to-index). */
using ChoiceParameter = qmfx::TextChoiceParameter;
/** (id, name, default, reader): the reader answers 1, 0 or its fallback (-1 keeps the switch). */
using SwitchParameter = qmfx::OnOffSwitchParameter;


/** 2000..16000 Hz, 2000 x 8^x, snapped to whole hertz. */
extern const juce::NormalisableRange<float> freqRange;

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

juce::String frequencyToText (float hz);
juce::String decibelsToText (float db);
juce::String filterToText (int index);
juce::String modeToText (int index);

/** "6k", "6" and "6000" are 6000 Hz: a number of 16 or less, or a unit starting with "k", is kHz. */
float parseFrequencyText (const juce::String& text, float fallback);
/** A positive number is made negative ("12" cuts 12 dB), then rounded to 0.1 and clamped. */
float parseNegativeDecibels (const juce::String& text, float fallback, float minimum, float maximum);
float parseThresholdText (const juce::String& text, float fallback);
float parseRangeText (const juce::String& text, float fallback);
int parseFilterText (const juce::String& text, int fallback);
int parseModeText (const juce::String& text, int fallback);
int parseListenText (const juce::String& text, int fallback);
} // namespace yolvet
