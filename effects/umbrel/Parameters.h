#pragma once

#include "effects/umbrel/ParameterTable.h"
#include "framework/ParameterKinds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <juce_core/juce_core.h>

/** The VCA compressor's parameters (the rows of ParameterTable.h): 18 in the stereo build, 10 in
    the mono build. The layout, the ranges through the control tapers, texts and typed-text
    readers. The bypass parameter is the processor's own, outside this layout. */
namespace umbrel
{
/** The six ids of one channel (threshold, compression, output, input, mix, sc_filter), left or
    right. */
const std::array<const char*, 6>& channelIds (bool right);

/** (id, name, choices, default, index-to-text, text-to-index): typed text goes through the
    reader with the current index as fallback, clamped to the list (the FET compressor's choice). */
using ChoiceParameter = qmfx::TextChoiceParameter;
/** On/off with "On" and "Off"; typed text through the given reader, or the family's switch words
    without one (the bus compressor's switch). */
using SwitchParameter = qmfx::OnOffSwitchParameter;
/** (id, name, range, default, label, value-to-text, text-to-value). */
using qmfx::floatParam;

/** 0.01..3 V on the threshold taper; the snap clamps. */
juce::NormalisableRange<float> thresholdRange();
/** 1..100 on the compression taper; the snap clamps. */
juce::NormalisableRange<float> compressionRange();

/** Appends one channel's six parameters (the right channel's with "r_" ids). */
void addChannelParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, bool right);
/** Channel mode 1 (mono build): 10 parameters; 2 (stereo build): 18. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (int channelMode);

juce::String thresholdText (float volts);
juce::String compressionText (float ratio);
/** Rounded to 0.1 dB, "+" before positive values: "+6.3 dB", "0.0 dB", "-7.5 dB". */
juce::String gainText (float db);
juce::String mixText (float percent);
juce::String noiseText (float value);
juce::String headroomText (float db);
juce::String meterText (int index);
juce::String stereoModeText (int index);
juce::String monitorText (int index);

float parseThresholdText (const juce::String& text);
float parseCompressionText (const juce::String& text);
float parseGainText (const juce::String& text);
float parseMixText (const juce::String& text);
float parseNoiseText (const juce::String& text);
float parseHeadroomText (const juce::String& text);
int parseScFilterText (const juce::String& text, int fallback);
int parseMeterText (const juce::String& text, int fallback);
int parseStereoModeText (const juce::String& text, int fallback);
int parseMonitorText (const juce::String& text, int fallback);
} // namespace umbrel
