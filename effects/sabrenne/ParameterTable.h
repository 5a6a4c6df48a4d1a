#pragma once

#include "framework/ParameterRow.h"

#include <cstddef>

/** The flanger's eighteen parameters: ids, names, ranges, steps, defaults and labels (UTF-8) in
    layout order; the filter frequency, delay and rate run logarithmically over their ranges.
    The mono build leaves out the last row ("stereo"). Standard library only: the engine's
    settings record takes its defaults from here too. */
namespace sabrenne
{
using Kind = qmfx::ParameterKind;
using ParameterRow = qmfx::ParameterRow;

enum ParameterIndex : size_t
{
    pMix,
    pWetInvert,
    pFeedback,
    pLoopInvert,
    pFilterOn,
    pFilterType,
    pFilterFreq,
    pDelay,
    pTape,
    pRate,
    pSync,
    pDepth,
    pLink,
    pWaveform,
    pHold,
    pGain,
    pPower,
    pStereo,
    numParameters
};

constexpr size_t numMonoParameters = numParameters - 1;

inline constexpr ParameterRow parameterTable[numParameters] {
    { "mix", "Mix", Kind::value, 0.0f, 100.0f, 1.0f, 50.0f, "%" },
    { "wet_invert", "Wet Invert", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "feedback", "Feedback", Kind::value, 0.0f, 100.0f, 1.0f, 50.0f, "%" },
    { "loop_invert", "Loop Invert", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "filter_on", "Filter On", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "filter_type", "Filter Type", Kind::choice, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "filter_freq", "Filter Freq", Kind::value, 0.1f, 20.0f, 0.1f, 1.0f, "kHz" },
    { "delay", "Delay", Kind::value, 0.1f, 50.0f, 0.1f, 2.2f, "ms" },
    { "tape", "Tape", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "rate", "Rate", Kind::value, 0.005f, 20.0f, 0.005f, 0.2f, "Hz" },
    { "sync", "Sync", Kind::choice, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "depth", "Depth", Kind::value, 0.0f, 100.0f, 1.0f, 100.0f, "%" },
    { "link", "Link", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "waveform", "Waveform", Kind::choice, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "hold", "Hold", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "gain", "Gain", Kind::value, -12.0f, 12.0f, 0.1f, 0.0f, "dB" },
    { "power", "Power", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, "" },
    { "stereo", "Stereo", Kind::value, 0.0f, 180.0f, 1.0f, 0.0f, "\xc2\xb0" },
};

constexpr float defaultOf (ParameterIndex index) { return parameterTable[index].defaultValue; }

/** Number of parameters of a build: the "stereo" row only with two outputs. */
constexpr size_t parameterCount (bool hasStereo) { return hasStereo ? numParameters : numMonoParameters; }
} // namespace sabrenne
