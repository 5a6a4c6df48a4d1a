#pragma once

#include "effects/ostrel/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace ostrel
{
/** "threshold" and "reduction" 0..100 (default 0), "monitor" Audio/Difference, "power" on: one
    parameter per table row. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace ostrel
