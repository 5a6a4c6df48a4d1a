/*
 * Lays the parameters out as one constexpr array in which a row's index is its slot number, so the
 * row order is part of the contract. The slot arithmetic in Parameters.h, the layout builder, the
 * preset field list and the processor's settings snapshot index by that order, directly or through
 * the ids taken from it. The eight global rows come first, then four equal groups of seven, then
 * power, which gives 8 + 4 * 7 + 1 = 37. Presets.cpp repeats the limits and defaults as literals,
 * so a change to a row here has to be made there as well.
 */
#pragma once

#include "framework/CommonRows.h"
#include "framework/ParameterRow.h"

#include <cstddef>

/** The multiband compressor's 37 parameters in layout order: eight global ones, seven per band
    (bands 1..4), then "power"; ids, names, ranges, steps, defaults and labels. The crossovers,
    attacks and releases are logarithmic between their limits, snapped to their step. The layout,
    the processor's raw values, the presets and the tests read them from here. Standard library
    only. */
namespace tavrik
{
using Kind = qmfx::ParameterKind;
using ParameterRow = qmfx::ParameterRow;

// Sizes the array below, so one row too many does not compile. It must stay one above powerSlot
// (36), and the preset field list has numParameters - 1 = 36 entries because power is left out of
// it.
inline constexpr int numParameters = 37;
// Bounds the loops that build the layout, snapshot the settings and restore the state. The preset
// record has a fixed four bands of its own, so this number cannot change alone.
inline constexpr int numBands = 4;

// clang-format off
inline constexpr ParameterRow parameterTable[numParameters] {
    { "release_mode", "Release Mode", Kind::choice, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "behavior", "Behavior", Kind::choice, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "knee", "Knee", Kind::value, 0.0f, 0.75f, 0.0f, 0.5f, "" },
    { "output_gain", "Output Gain", Kind::value, -18.0f, 18.0f, 0.1f, 0.0f, "dB" },
    { "low_crossover", "Low Crossover", Kind::value, 40.0f, 250.0f, 1.0f, 92.0f, "Hz" },
    { "mid_crossover", "Mid Crossover", Kind::value, 100.0f, 6000.0f, 1.0f, 4000.0f, "Hz" },
    { "high_crossover", "High Crossover", Kind::value, 1000.0f, 16000.0f, 1.0f, 11071.0f, "Hz" },
    { "crossover_q", "Crossover Q", Kind::value, 0.1f, 0.75f, 0.01f, 0.6f, "" },
    { "band1_gain", "Band 1 Gain", Kind::value, -18.0f, 18.0f, 0.1f, 0.0f, "dB" },
    { "band1_range", "Band 1 Range", Kind::value, -24.0f, 18.0f, 0.1f, -8.0f, "dB" },
    { "band1_attack", "Band 1 Attack", Kind::value, 0.5f, 500.0f, 0.01f, 34.99f, "ms" },
    { "band1_release", "Band 1 Release", Kind::value, 5.0f, 5000.0f, 0.01f, 40.27f, "ms" },
    { "band1_solo", "Band 1 Solo", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "band1_in", "Band 1 In", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, "" },
    { "band1_threshold", "Band 1 Threshold", Kind::value, -80.0f, 0.0f, 0.1f, -27.0f, "dB" },
    { "band2_gain", "Band 2 Gain", Kind::value, -18.0f, 18.0f, 0.1f, 0.0f, "dB" },
    { "band2_range", "Band 2 Range", Kind::value, -24.0f, 18.0f, 0.1f, -8.0f, "dB" },
    { "band2_attack", "Band 2 Attack", Kind::value, 0.5f, 500.0f, 0.01f, 16.03f, "ms" },
    { "band2_release", "Band 2 Release", Kind::value, 5.0f, 5000.0f, 0.01f, 25.0f, "ms" },
    { "band2_solo", "Band 2 Solo", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "band2_in", "Band 2 In", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, "" },
    { "band2_threshold", "Band 2 Threshold", Kind::value, -80.0f, 0.0f, 0.1f, -19.2f, "dB" },
    { "band3_gain", "Band 3 Gain", Kind::value, -18.0f, 18.0f, 0.1f, 0.0f, "dB" },
    { "band3_range", "Band 3 Range", Kind::value, -24.0f, 18.0f, 0.1f, -8.0f, "dB" },
    { "band3_attack", "Band 3 Attack", Kind::value, 0.5f, 500.0f, 0.01f, 4.99f, "ms" },
    { "band3_release", "Band 3 Release", Kind::value, 5.0f, 5000.0f, 0.01f, 9.98f, "ms" },
    { "band3_solo", "Band 3 Solo", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "band3_in", "Band 3 In", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, "" },
    { "band3_threshold", "Band 3 Threshold", Kind::value, -80.0f, 0.0f, 0.1f, -30.1f, "dB" },
    { "band4_gain", "Band 4 Gain", Kind::value, -18.0f, 18.0f, 0.1f, 0.0f, "dB" },
    { "band4_range", "Band 4 Range", Kind::value, -24.0f, 18.0f, 0.1f, -8.0f, "dB" },
    { "band4_attack", "Band 4 Attack", Kind::value, 0.5f, 500.0f, 0.01f, 2.0f, "ms" },
    { "band4_release", "Band 4 Release", Kind::value, 5.0f, 5000.0f, 0.01f, 5.0f, "ms" },
    { "band4_solo", "Band 4 Solo", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "band4_in", "Band 4 In", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, "" },
    { "band4_threshold", "Band 4 Threshold", Kind::value, -80.0f, 0.0f, 0.1f, -35.3f, "dB" },
    qmfx::powerRow,
};
// clang-format on
} // namespace tavrik
