#pragma once

#include "framework/ParameterKinds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>

/** The FET compressor's twelve parameters: ids, layout order and the parameter classes. The
    bypass parameter is the processor's own, outside this layout. */
namespace merrowk
{
namespace ids
{
    inline constexpr const char* input = "input";
    inline constexpr const char* output = "output";
    inline constexpr const char* attack = "attack";
    inline constexpr const char* release = "release";
    inline constexpr const char* ratio = "ratio";
    inline constexpr const char* revision = "revision";
    inline constexpr const char* compression = "compression";
    inline constexpr const char* hum = "hum";
    inline constexpr const char* meter = "meter";
    inline constexpr const char* mix = "mix";
    inline constexpr const char* trim = "trim";
    inline constexpr const char* power = "power";
} // namespace ids

/** The ids in layout order; the processor's raw-value table follows it. */
constexpr int numParameters = 12;
extern const std::array<const char*, numParameters> parameterIds;

/** A choice with the product's texts: (id, name, choices, default, index-to-text, text-to-index).
    Typed text goes through text-to-index with the current index as fallback, clamped to the list. */
using ChoiceParameter = qmfx::TextChoiceParameter;

/** An on/off switch read with the family's on- and off-words; other text keeps the state. */
using SwitchParameter = qmfx::SwitchParameter;

/** A float parameter with its own value text and text reader (and a reported label). */
using qmfx::floatParam;

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace merrowk
