#pragma once

#include "framework/CommonRows.h"
#include "framework/ParameterRow.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The breath remover's parameters: the one table of their ids, names, ranges and defaults, in
    layout order. The processor, the presets and the tests read it. */
namespace elkmoor
{
enum ParameterIndex : size_t
{
    energyIndex,
    breathIndex,
    reductionIndex,
    fadeOutIndex,
    fadeInIndex,
    monitorIndex,
    roomToneIndex,
    powerIndex,
    numParameters
};

using Kind = qmfx::ParameterKind;
using ParameterRow = qmfx::ParameterRow;

inline constexpr ParameterRow parameterTable[numParameters] = {
    { "energy", "Energy Threshold", Kind::value, -64.0f, 0.0f, 0.1f, -30.0f, "dB" },
    { "breath", "Breath Threshold", Kind::value, 0.0f, 100.0f, 0.5f, 50.0f, "" },
    { "reduction", "Reduction", Kind::value, -80.0f, 0.0f, 0.1f, -80.0f, "dB" },
    { "fadeOut", "Fade Out", Kind::value, 0.1f, 200.0f, 0.1f, 5.0f, "ms" },
    { "fadeIn", "Fade In", Kind::value, 0.1f, 200.0f, 0.1f, 5.0f, "ms" },
    qmfx::monitorRow,
    { "roomTone", "Room Tone", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    qmfx::powerRow,
};

/** The id of parameter 0..7 in layout order; empty for any other index. */
juce::String parameterIdForIndex (int index);

/** Every id in layout order. */
const juce::StringArray& parameterIds();

/** The eight parameters in layout order, one per table row, each with version hint 1. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

} // namespace elkmoor
