#pragma once

#include "framework/ParameterRow.h"

#include <cstddef>

/** The hum remover's seventeen parameters: ids, names, ranges, steps and defaults in layout order
    (the framework's "bypass" is kept by the processor). The layout, the processor's raw values and
    the tests read them from here. Standard library only. */
namespace gorvath
{
using Kind = qmfx::ParameterKind;
using ParameterRow = qmfx::ParameterRow;

enum ParameterIndex : size_t
{
    highPassIndex,
    highPassSlopeIndex,
    highPassFreqIndex,
    humFreqIndex,
    qIndex,
    cut1Index,
    linkIndex = cut1Index + 8,
    monitorIndex,
    inputGainIndex,
    powerIndex,
    numParameters
};

inline constexpr int numCuts = 8;

inline constexpr ParameterRow parameterTable[numParameters] {
    { "hp", "High Pass", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "hp_slope", "High Pass Slope", Kind::choice, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "hp_freq", "High Pass Freq", Kind::value, 4.0f, 100.0f, 0.0f, 20.0f, "Hz" },
    // Logarithmic: the middle of the control is the geometric mean.
    { "freq", "Hum Freq", Kind::value, 20.0f, 400.0f, 0.0f, 60.0f, "Hz" },
    { "q", "Q", Kind::value, 3.0f, 60.0f, 0.0f, 30.0f, "" },
    { "cut1", "Harmonic 1 Cut", Kind::value, -60.0f, 0.0f, 0.0f, 0.0f, "dB" },
    { "cut2", "Harmonic 2 Cut", Kind::value, -60.0f, 0.0f, 0.0f, 0.0f, "dB" },
    { "cut3", "Harmonic 3 Cut", Kind::value, -60.0f, 0.0f, 0.0f, 0.0f, "dB" },
    { "cut4", "Harmonic 4 Cut", Kind::value, -60.0f, 0.0f, 0.0f, 0.0f, "dB" },
    { "cut5", "Harmonic 5 Cut", Kind::value, -60.0f, 0.0f, 0.0f, 0.0f, "dB" },
    { "cut6", "Harmonic 6 Cut", Kind::value, -60.0f, 0.0f, 0.0f, 0.0f, "dB" },
    { "cut7", "Harmonic 7 Cut", Kind::value, -60.0f, 0.0f, 0.0f, 0.0f, "dB" },
    { "cut8", "Harmonic 8 Cut", Kind::value, -60.0f, 0.0f, 0.0f, 0.0f, "dB" },
    { "link", "Link", Kind::choice, 0.0f, 2.0f, 1.0f, 0.0f, "" },
    { "monitor", "Monitor", Kind::choice, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "input_gain", "Input Gain", Kind::value, -50.0f, 0.0f, 0.0f, 0.0f, "dB" },
    { "power", "Power", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, "" },
};

/** Parameter ids, written once; presets, state, editor and tests read them from here. */
namespace ids
{
    inline constexpr const char* highPass = parameterTable[highPassIndex].id;
    inline constexpr const char* highPassSlope = parameterTable[highPassSlopeIndex].id;
    inline constexpr const char* highPassFreq = parameterTable[highPassFreqIndex].id;
    inline constexpr const char* humFreq = parameterTable[humFreqIndex].id;
    inline constexpr const char* q = parameterTable[qIndex].id;
    inline constexpr const char* link = parameterTable[linkIndex].id;
    inline constexpr const char* monitor = parameterTable[monitorIndex].id;
    inline constexpr const char* inputGain = parameterTable[inputGainIndex].id;
    inline constexpr const char* power = parameterTable[powerIndex].id;
} // namespace ids
} // namespace gorvath
