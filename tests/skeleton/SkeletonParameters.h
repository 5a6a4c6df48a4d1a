#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The skeleton's parameters: the one table of their ids, order and defaults. The processor's raw
    value table, the presets and the tests all read it. */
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

struct ParameterInfo
{
    const char* id;
    const char* name;
    float defaultValue;
};

/** The table, in layout order. */
inline constexpr ParameterInfo parameterTable[numParameters] = {
    { "power", "Power", 1.0f },
    { "gain", "Gain", 0.0f }, // dB
    { "mix", "Mix", 1.0f },   // wet share 0..1
};

/** Every id in layout order. */
const juce::StringArray& parameterIds();

/** The parameters in layout order, with version hint 1. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace skeleton
