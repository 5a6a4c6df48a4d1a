#pragma once

#include "framework/CommonRows.h"
#include "framework/ParameterRow.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>

/** The FET compressor's twelve parameters: ids, names, ranges, steps and defaults in layout
    order. The layout, the processor's raw values and the tests read them from here; the texts
    and readers are the framework's (ParameterText.h). The bypass parameter is the processor's
    own, outside this layout. */
namespace merrowk
{
using Kind = qmfx::ParameterKind;

enum ParameterIndex : size_t
{
    inputIndex,
    outputIndex,
    attackIndex,
    releaseIndex,
    ratioIndex,
    revisionIndex,
    compressionIndex,
    humIndex,
    meterIndex,
    mixIndex,
    trimIndex,
    powerIndex,
    numParameters
};

// Input and output run on the family's two-segment level range, not the linear one given here.
inline constexpr qmfx::ParameterRow parameterTable[numParameters] {
    { "input", "Input", Kind::value, -60.0f, 0.0f, 0.1f, -30.0f, "dB" },
    { "output", "Output", Kind::value, -60.0f, 0.0f, 0.1f, -18.0f, "dB" },
    { "attack", "Attack", Kind::value, 1.0f, 7.0f, 0.01f, 4.0f, "" },
    { "release", "Release", Kind::value, 1.0f, 7.0f, 0.01f, 4.0f, "" },
    { "ratio", "Ratio", Kind::choice, 0.0f, 4.0f, 1.0f, 0.0f, "" },
    { "revision", "Revision", Kind::choice, 0.0f, 1.0f, 1.0f, 1.0f, "" },
    { "compression", "Compression", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, "" },
    qmfx::fet::humRow,
    qmfx::fet::meterRow,
    qmfx::fet::mixRow,
    qmfx::fet::trimRow,
    qmfx::powerRow,
};

namespace ids
{
    inline constexpr const char* input = parameterTable[inputIndex].id;
    inline constexpr const char* output = parameterTable[outputIndex].id;
    inline constexpr const char* attack = parameterTable[attackIndex].id;
    inline constexpr const char* release = parameterTable[releaseIndex].id;
    inline constexpr const char* ratio = parameterTable[ratioIndex].id;
    inline constexpr const char* revision = parameterTable[revisionIndex].id;
    inline constexpr const char* compression = parameterTable[compressionIndex].id;
    inline constexpr const char* hum = parameterTable[humIndex].id;
    inline constexpr const char* meter = parameterTable[meterIndex].id;
    inline constexpr const char* mix = parameterTable[mixIndex].id;
    inline constexpr const char* trim = parameterTable[trimIndex].id;
    inline constexpr const char* power = parameterTable[powerIndex].id;
} // namespace ids

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace merrowk
