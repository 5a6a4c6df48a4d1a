#pragma once

#include "framework/ParameterRow.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The skeleton's parameters: the one table of their ids, names, ranges, steps, defaults and labels.
    The layout, the processor's raw value table, the presets and the tests all read it. */
namespace skeleton
{
/** Position of each parameter in the layout (and in the processor's raw value table). */
enum ParameterIndex : size_t
{
    powerIndex,
    gainIndex,
    mixIndex,
    numParameters
};

/** The table, in layout order. */
inline constexpr qmfx::ParameterRow parameterTable[numParameters] = {
    { "power", "Power", qmfx::ParameterKind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, "" },
    { "gain", "Gain", qmfx::ParameterKind::value, -24.0f, 24.0f, 0.01f, 0.0f, "dB" },
    { "mix", "Mix", qmfx::ParameterKind::value, 0.0f, 1.0f, 0.001f, 1.0f, "" }, // wet share
};

/** Every id in layout order. */
const juce::StringArray& parameterIds();

/** The parameters in layout order, with version hint 1. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace skeleton
