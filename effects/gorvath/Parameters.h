#pragma once

#include "framework/ParameterKinds.h"
#include "framework/ParameterText.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace gorvath
{
using ChoiceParameter = qmfx::TextChoiceParameter;
using qmfx::SwitchParameter;
using ValueParameter = qmfx::LabelledValueParameter;

/** Parameter ids, written once; presets, state, editor and tests read them from here. */
namespace ids
{
    inline constexpr const char* highPass = "hp";
    inline constexpr const char* highPassSlope = "hp_slope";
    inline constexpr const char* highPassFreq = "hp_freq";
    inline constexpr const char* humFreq = "freq";
    inline constexpr const char* q = "q";
    inline constexpr const char* link = "link";
    inline constexpr const char* monitor = "monitor";
    inline constexpr const char* inputGain = "input_gain";
    inline constexpr const char* power = "power";
} // namespace ids

inline constexpr int numCuts = 8;

/** "cut1".."cut8" for harmonic n = 1..8. */
juce::String cutParameterId (int n);

/** start..end mapped logarithmically: the middle of the control is the geometric mean. */
using qmfx::logRange;

/** The seventeen parameters in layout order (the framework's "bypass" is kept by the processor). */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace gorvath
