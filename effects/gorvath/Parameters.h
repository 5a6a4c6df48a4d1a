#pragma once

#include "effects/gorvath/ParameterTable.h"
#include "framework/ParameterKinds.h"
#include "framework/ParameterText.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace gorvath
{
using ChoiceParameter = qmfx::TextChoiceParameter;
using qmfx::SwitchParameter;
using ValueParameter = qmfx::LabelledValueParameter;

/** "cut1".."cut8" for harmonic n = 1..8 (the table's cut rows). */
juce::String cutParameterId (int n);

/** start..end mapped logarithmically: the middle of the control is the geometric mean. */
using qmfx::logRange;

/** The seventeen parameters in layout order (the framework's "bypass" is kept by the processor). */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace gorvath
