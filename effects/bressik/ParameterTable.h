#pragma once

#include "framework/ParameterRow.h"

#include <cstddef>

/** The delay's seventeen parameters: ids, names, ranges, steps (0: continuous; time, the cuts and
    the rate run over their own laws), defaults and labels in layout order. The mono
    build leaves out the last two rows ("ping_pong", "phase_right"). Standard library only. */
namespace bressik
{
using Kind = qmfx::ParameterKind;
using ParameterRow = qmfx::ParameterRow;

enum ParameterIndex : size_t
{
    pSync,
    pTime,
    pNote,
    pTempo,
    pFeedback,
    pMix,
    pLowCut,
    pHighCut,
    pModDepth,
    pModRate,
    pAnalog,
    pLofi,
    pOutput,
    pPower,
    pPhaseLeft,
    pPingPong,
    pPhaseRight,
    numParameters
};

constexpr size_t numMonoParameters = 15;

inline constexpr ParameterRow parameterTable[numParameters] {
    { "sync", "Sync", Kind::choice, 0.0f, 2.0f, 1.0f, 0.0f, "" },
    { "time", "Time", Kind::value, 1.0f, 3500.0f, 0.0f, 375.0f, "ms" },
    { "note", "Note", Kind::choice, 0.0f, 19.0f, 1.0f, 11.0f, "" },
    { "tempo", "Tempo", Kind::value, 30.0f, 300.0f, 0.0f, 120.0f, "BPM" },
    { "feedback", "Feedback", Kind::value, 0.0f, 200.0f, 0.0f, 60.0f, "%" },
    { "mix", "Mix", Kind::value, 0.0f, 100.0f, 0.0f, 100.0f, "%" },
    { "low_cut", "Low Cut", Kind::value, 19.0f, 20100.0f, 0.0f, 19.0f, "Hz" },
    { "high_cut", "High Cut", Kind::value, 19.0f, 20100.0f, 0.0f, 20100.0f, "Hz" },
    { "mod_depth", "Mod Depth", Kind::value, 0.0f, 100.0f, 0.0f, 0.0f, "%" },
    { "mod_rate", "Mod Rate", Kind::value, 0.1f, 6000.0f, 0.0f, 0.1f, "Hz" },
    { "analog", "Analog", Kind::choice, 0.0f, 4.0f, 1.0f, 2.0f, "" },
    { "lofi", "LoFi", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "output", "Output", Kind::value, -18.0f, 18.0f, 0.0f, 0.0f, "dB" },
    { "power", "Power", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, "" },
    { "phase_left", "Phase Left", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "ping_pong", "Ping Pong", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "phase_right", "Phase Right", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" },
};

/** Number of parameters of a build (channel mode 1 mono, 2 stereo). */
constexpr size_t parameterCount (int channelMode) { return channelMode == 1 ? numMonoParameters : numParameters; }
} // namespace bressik
