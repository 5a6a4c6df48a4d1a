#pragma once

#include "framework/ParameterRow.h"

#include <cstddef>

/** The VCA compressor's eighteen parameters: ids, names, ranges, steps and defaults in layout
    order. The mono build has the first ten rows (no stereo mode, monitor or right channel). The
    layout, the processor's raw values, the engine's and the presets' defaults and the tests read
    them from here. Standard library only. */
namespace umbrel
{
using Kind = qmfx::ParameterKind;
using ParameterRow = qmfx::ParameterRow;

enum ParameterIndex : size_t
{
    thresholdIndex,
    compressionIndex,
    outputIndex,
    inputIndex,
    mixIndex,
    scFilterIndex,
    noiseIndex,
    meterIndex,
    vuHeadroomIndex,
    powerIndex,
    stereoModeIndex,
    monitorIndex,
    rThresholdIndex,
    rCompressionIndex,
    rOutputIndex,
    rInputIndex,
    rMixIndex,
    rScFilterIndex,
    numParameters
};

constexpr size_t numMonoParameters = 10;
/** The six rows of a channel follow each other: threshold, compression, output, input, mix, SC. */
constexpr size_t channelRows = 6;

// Threshold and compression run over their control tapers (Tapers.h); step 0 means no grid.
inline constexpr ParameterRow parameterTable[numParameters] {
    { "threshold", "Threshold", Kind::value, 0.01f, 3.0f, 0.0f, 1.0f, "V" },
    { "compression", "Compression", Kind::value, 1.0f, 100.0f, 0.0f, 4.0f, "" },
    { "output", "Output", Kind::value, -20.0f, 20.0f, 0.1f, 0.0f, "dB" },
    { "input", "Input", Kind::value, -20.0f, 20.0f, 0.1f, 0.0f, "dB" },
    { "mix", "Mix", Kind::value, 0.0f, 100.0f, 0.1f, 100.0f, "%" },
    { "sc_filter", "SC Filter", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "noise", "Noise", Kind::value, 0.0f, 100.0f, 0.1f, 0.0f, "" },
    { "meter", "Meter", Kind::choice, 0.0f, 2.0f, 1.0f, 1.0f, "" },
    { "vu_headroom", "VU Headroom", Kind::value, 0.0f, 24.0f, 1.0f, 18.0f, "dB" },
    { "power", "Power", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, "" },
    { "stereo_mode", "Stereo Mode", Kind::choice, 0.0f, 2.0f, 1.0f, 0.0f, "" },
    { "monitor", "Monitor", Kind::choice, 0.0f, 3.0f, 1.0f, 2.0f, "" },
    { "r_threshold", "Right Thresh", Kind::value, 0.01f, 3.0f, 0.0f, 1.0f, "V" },
    { "r_compression", "Right Comp", Kind::value, 1.0f, 100.0f, 0.0f, 4.0f, "" },
    { "r_output", "Right Out", Kind::value, -20.0f, 20.0f, 0.1f, 0.0f, "dB" },
    { "r_input", "Right In", Kind::value, -20.0f, 20.0f, 0.1f, 0.0f, "dB" },
    { "r_mix", "Right Blend", Kind::value, 0.0f, 100.0f, 0.1f, 100.0f, "%" },
    { "r_sc_filter", "Right SC", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" },
};

/** Parameters of a build (channel mode 1 mono, 2 stereo). */
constexpr size_t parameterCount (int channelMode) { return channelMode == 1 ? numMonoParameters : numParameters; }

/** The row of a channel's control (0..5 in the order above), left or right. */
constexpr const ParameterRow& channelRow (bool right, size_t control)
{
    return parameterTable[(right ? rThresholdIndex : thresholdIndex) + control];
}

constexpr float defaultOf (ParameterIndex index) { return parameterTable[index].defaultValue; }

namespace ids
{
    inline constexpr const char* threshold = parameterTable[thresholdIndex].id;
    inline constexpr const char* compression = parameterTable[compressionIndex].id;
    inline constexpr const char* output = parameterTable[outputIndex].id;
    inline constexpr const char* input = parameterTable[inputIndex].id;
    inline constexpr const char* mix = parameterTable[mixIndex].id;
    inline constexpr const char* scFilter = parameterTable[scFilterIndex].id;
    inline constexpr const char* noise = parameterTable[noiseIndex].id;
    inline constexpr const char* meter = parameterTable[meterIndex].id;
    inline constexpr const char* vuHeadroom = parameterTable[vuHeadroomIndex].id;
    inline constexpr const char* power = parameterTable[powerIndex].id;
    inline constexpr const char* stereoMode = parameterTable[stereoModeIndex].id;
    inline constexpr const char* monitor = parameterTable[monitorIndex].id;
    inline constexpr const char* rThreshold = parameterTable[rThresholdIndex].id;
    inline constexpr const char* rCompression = parameterTable[rCompressionIndex].id;
    inline constexpr const char* rOutput = parameterTable[rOutputIndex].id;
    inline constexpr const char* rInput = parameterTable[rInputIndex].id;
    inline constexpr const char* rMix = parameterTable[rMixIndex].id;
    inline constexpr const char* rScFilter = parameterTable[rScFilterIndex].id;
} // namespace ids
} // namespace umbrel
