#pragma once

#include "effects/vessarin/dsp/ParameterDefaults.h"
#include "framework/CommonRows.h"
#include "framework/ParameterRow.h"

#include <cstddef>

/** The reverb's parameters: the one table of their ids, names, ranges, order and defaults, with
    the preset key of each beside it. The parameter layout, the presets, the processor's raw value
    table and the tests read it; the engine reads the same defaults unrounded from
    dsp/ParameterDefaults.h, which the rows take theirs from. Standard library only. */
namespace vessarin
{
/** Position of each parameter in the layout (and in the processor's raw value table). The mono
    build has no "decorrelation", the last one. */
enum ParameterIndex : size_t
{
    typeIndex,
    predelayIndex,
    timeIndex,
    sizeIndex,
    diffusionIndex,
    earlyIndex,
    tailIndex,
    wetdryIndex,
    bassFreqIndex,
    bassDecayIndex,
    trebleFreqIndex,
    trebleDecayIndex,
    lowEqFreqIndex,
    lowEqGainIndex,
    highEqFreqIndex,
    highEqGainIndex,
    outputIndex,
    powerIndex,
    decayIndex,
    decorrelationIndex,
    numParameters
};

using Kind = qmfx::ParameterKind;
using ParameterRow = qmfx::ParameterRow;

/** The table, in layout order. The value rows are continuous (no grid step); units are printed
    in the value texts, so no row has a label. */
inline constexpr ParameterRow parameterTable[numParameters] = {
    { "type", "Type", Kind::choice, 0.0f, 11.0f, 1.0f, (float) dsp::defaults::type, "" }, // "Hall 1" ... "Resonant"
    { "predelay", "Predelay", Kind::value, -160.0f, 160.0f, 0.0f, (float) dsp::defaults::predelay, "" },
    { "time", "Time", Kind::value, 0.1f, 20.0f, 0.0f, (float) dsp::defaults::time, "" },
    { "size", "Size", Kind::value, 1.0f, 100.0f, 0.0f, (float) dsp::defaults::size, "" },
    { "diffusion", "Diffusion", Kind::value, 0.0f, 100.0f, 0.0f, (float) dsp::defaults::diffusion, "" },
    { "early", "Early Reflections", Kind::value, -40.0f, 0.0f, 0.0f, (float) dsp::defaults::early, "" },
    { "tail", "Tail", Kind::value, -40.0f, 0.0f, 0.0f, (float) dsp::defaults::tail, "" },
    { "wetdry", "Wet-Dry", Kind::value, 0.0f, 100.0f, 0.0f, (float) dsp::defaults::wetdry, "" },
    { "bass_freq", "Bass Freq", Kind::value, 16.0f, 1600.0f, 0.0f, (float) dsp::defaults::bassFreq, "" },
    { "bass_decay", "Bass Decay", Kind::value, 0.1f, 2.0f, 0.0f, (float) dsp::defaults::bassDecay, "" },
    { "treble_freq", "Treble Freq", Kind::value, 1000.0f, 21000.0f, 0.0f, (float) dsp::defaults::trebleFreq, "" },
    { "treble_decay", "Treble Decay", Kind::value, 0.1f, 2.0f, 0.0f, (float) dsp::defaults::trebleDecay, "" },
    { "low_eq_freq", "Low EQ Freq", Kind::value, 16.0f, 1600.0f, 0.0f, (float) dsp::defaults::lowEqFreq, "" },
    { "low_eq_gain", "Low EQ Gain", Kind::value, -24.0f, 12.0f, 0.0f, (float) dsp::defaults::lowEqGain, "" },
    { "high_eq_freq", "High EQ Freq", Kind::value, 1000.0f, 21000.0f, 0.0f, (float) dsp::defaults::highEqFreq, "" },
    { "high_eq_gain", "High EQ Gain", Kind::value, -24.0f, 12.0f, 0.0f, (float) dsp::defaults::highEqGain, "" },
    { "output", "Output", Kind::value, -24.0f, 0.0f, 0.0f, (float) dsp::defaults::output, "" },
    qmfx::powerRow,
    { "decay", "Decay", Kind::value, 0.04f, 3.5f, 0.0f, (float) dsp::defaults::decay, "" }, // 3.5: no extra decay
    { "decorrelation", "Decorrelation", Kind::choice, 0.0f, 6.0f, 1.0f, (float) dsp::defaults::decorrelation, "" }, // stereo only
};

/** A parameter's attribute in preset files and in the state's "Loaded" element; null: the
    parameter is not part of a preset. */
struct PresetKey
{
    ParameterIndex row;
    const char* key;
};

/** The preset keys, one per row in table order. */
inline constexpr PresetKey presetKeys[numParameters] = {
    { typeIndex, "type" },
    { predelayIndex, "predelay" },
    { timeIndex, "time" },
    { sizeIndex, "size" },
    { diffusionIndex, "diffusion" },
    { earlyIndex, "early" },
    { tailIndex, "tail" },
    { wetdryIndex, "wetdry" },
    { bassFreqIndex, "bassFreq" },
    { bassDecayIndex, "bassDecay" },
    { trebleFreqIndex, "trebleFreq" },
    { trebleDecayIndex, "trebleDecay" },
    { lowEqFreqIndex, "lowEqFreq" },
    { lowEqGainIndex, "lowEqGain" },
    { highEqFreqIndex, "highEqFreq" },
    { highEqGainIndex, "highEqGain" },
    { outputIndex, "output" },
    { powerIndex, nullptr }, // loading a preset never switches the reverb on or off
    { decayIndex, "decay" },
    { decorrelationIndex, "decorrelation" },
};

constexpr bool presetKeysFollowRows() noexcept
{
    for (size_t i = 0; i < numParameters; ++i)
        if (presetKeys[i].row != i)
            return false;
    return true;
}
static_assert (presetKeysFollowRows(), "presetKeys must name every row in table order");

namespace ids
{
    inline constexpr const char* type = parameterTable[typeIndex].id;
    inline constexpr const char* power = parameterTable[powerIndex].id;
    inline constexpr const char* decorrelation = parameterTable[decorrelationIndex].id;
} // namespace ids
} // namespace vessarin
