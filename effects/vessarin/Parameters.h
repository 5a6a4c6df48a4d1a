#pragma once

#include "effects/vessarin/ParameterTable.h"
#include "framework/ChannelLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The reverb's automatable parameters: 20 in the stereo build, 19 in the mono build (no
    "decorrelation"), made from the table in ParameterTable.h. */
namespace vessarin
{
/** Every parameter id in layout order (the stereo build's 20), from the table. */
const juce::StringArray& parameterIds();

/** Whether a build has the "decorrelation" parameter: builds with a stereo output do. */
bool hasDecorrelation (qmfx::ChannelLayout layout) noexcept;

/** The parameters in layout order, with version hint 1. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (qmfx::ChannelLayout layout);

/** The twelve reverb type names in index order ("Hall 1" ... "Resonant"); made once, read-only.
    The faceplate labels use the same list. */
const juce::StringArray& typeNames();

inline constexpr int numTypes = (int) parameterTable[typeIndex].maximum + 1;
inline constexpr int maxDecorrelation = (int) parameterTable[decorrelationIndex].maximum;

/** "Linear" from 3.4999 on (no extra decay), else the value with 2 decimals and no unit. */
juce::String decayText (float value);

/** 3.5 for text starting with "lin", else any leading number; NaN when unreadable. */
float readDecay (const juce::String& text);

/** The type index named by the text ("Hall 1", "hall-1", "Plate", "Echo Verb", "reso", ...) after
    blanks, "-", "_", ":", "'" and "." are dropped; `fallback` when it names none. Numbers name none. */
int readType (const juce::String& text, int fallback);

/** The decorrelation step named by the text ("Var: 3", "var 2", "2"), rounded half away from zero
    and clamped to 0..6; `fallback` when unreadable. */
int readDecorrelation (const juce::String& text, int fallback);
} // namespace vessarin
