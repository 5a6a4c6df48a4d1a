#pragma once

#include "framework/ChannelLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The reverb's automatable parameters: 20 in the stereo build, 19 in the mono build (no
    "decorrelation"). Their order is also the index order of the processor's raw value table. */
namespace vessarin
{
/** Parameter ids in layout order. */
namespace ids
{
inline constexpr const char* type = "type";
inline constexpr const char* predelay = "predelay";
inline constexpr const char* time = "time";
inline constexpr const char* size = "size";
inline constexpr const char* diffusion = "diffusion";
inline constexpr const char* early = "early";
inline constexpr const char* tail = "tail";
inline constexpr const char* wetdry = "wetdry";
inline constexpr const char* bassFreq = "bass_freq";
inline constexpr const char* bassDecay = "bass_decay";
inline constexpr const char* trebleFreq = "treble_freq";
inline constexpr const char* trebleDecay = "treble_decay";
inline constexpr const char* lowEqFreq = "low_eq_freq";
inline constexpr const char* lowEqGain = "low_eq_gain";
inline constexpr const char* highEqFreq = "high_eq_freq";
inline constexpr const char* highEqGain = "high_eq_gain";
inline constexpr const char* output = "output";
inline constexpr const char* power = "power";
inline constexpr const char* decay = "decay";
inline constexpr const char* decorrelation = "decorrelation";
} // namespace ids

/** Number of parameters in the stereo build; the mono build has one fewer. */
inline constexpr int numParameters = 20;

/** Every parameter id in layout order (the stereo build's 20). */
const juce::StringArray& parameterIds();

/** Whether a build has the "decorrelation" parameter: builds with a stereo output do. */
bool hasDecorrelation (qmfx::ChannelLayout layout) noexcept;

/** The parameters in layout order, with version hint 1. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (qmfx::ChannelLayout layout);

/** The twelve reverb type names in index order ("Hall 1" ... "Resonant"); made once, read-only.
    The faceplate labels use the same list. */
const juce::StringArray& typeNames();

inline constexpr int numTypes = 12;
inline constexpr int maxDecorrelation = 6;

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
