#pragma once

#include "framework/ChoiceParameter.h"
#include "framework/SwitchParameter.h"
#include "framework/ValueParameter.h"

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

struct ParameterInfo
{
    const char* id;
    const char* name;
    float minimum, maximum, step;
    float defaultValue;
};

inline constexpr ParameterInfo parameterTable[numParameters] = {
    { "energy", "Energy Threshold", -64.0f, 0.0f, 0.1f, -30.0f },
    { "breath", "Breath Threshold", 0.0f, 100.0f, 0.5f, 50.0f },
    { "reduction", "Reduction", -80.0f, 0.0f, 0.1f, -80.0f },
    { "fadeOut", "Fade Out", 0.1f, 200.0f, 0.1f, 5.0f },
    { "fadeIn", "Fade In", 0.1f, 200.0f, 0.1f, 5.0f },
    { "monitor", "Monitor", 0.0f, 1.0f, 1.0f, 0.0f },
    { "roomTone", "Room Tone", 0.0f, 1.0f, 1.0f, 0.0f },
    { "power", "Power", 0.0f, 1.0f, 1.0f, 1.0f },
};

/** The id of parameter 0..7 in layout order; empty for any other index. */
juce::String parameterIdForIndex (int index);

/** Every id in layout order. */
const juce::StringArray& parameterIds();

/** The eight parameters in layout order, each with version hint 1. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** The restoration products' number parameter: (id, name, range, default, label, value text,
    text reader). */
class ValueParameter : public qmfx::ValueParameter
{
public:
    ValueParameter (const juce::ParameterID& parameterId, const juce::String& parameterName,
                    juce::NormalisableRange<float> valueRange, float defaultValue, const juce::String& labelText,
                    ToText toText, qmfx::TextReader textReader)
        : qmfx::ValueParameter (parameterId, parameterName, valueRange, defaultValue, std::move (toText),
                                std::move (textReader), labelText)
    {
    }
};

/** The restoration products' choice parameter: (id, name, choices, default index, index text,
    text to index). */
class ChoiceParameter : public qmfx::ChoiceParameter
{
public:
    ChoiceParameter (const juce::ParameterID& parameterId, const juce::String& parameterName,
                     const juce::StringArray& entries, int defaultIndex, IndexToText indexToText, IndexReader indexReader)
        : qmfx::ChoiceParameter (parameterId, parameterName, entries, defaultIndex, std::move (indexReader),
                                 std::move (indexToText))
    {
    }
};

/** The restoration products' switch: (id, name, default), the shared switch words. */
using SwitchParameter = qmfx::SwitchParameter;
} // namespace elkmoor
