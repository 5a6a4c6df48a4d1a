#pragma once

#include <cstddef>

/** The reverb's parameters: the one table of their ids, names, preset keys, ranges, order and
    defaults. The parameter layout, the presets, the processor's raw value table, the engine's
    settings records and the tests all read it. Standard library only, so the DSP code can read
    the defaults too. */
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

struct ParameterInfo
{
    const char* id;
    const char* name;
    const char* presetKey; // attribute in preset files and the state's "Loaded"; null: not in a preset
    double start;
    double end;
    double defaultValue; // also the value of factory preset 0 ("Default")
};

/** The table, in layout order. */
inline constexpr ParameterInfo parameterTable[numParameters] = {
    { "type", "Type", "type", 0.0, 11.0, 0.0 },                                  // index, "Hall 1" ... "Resonant"
    { "predelay", "Predelay", "predelay", -160.0, 160.0, 0.0 },                  // ms
    { "time", "Time", "time", 0.1, 20.0, 2.4 },                                  // s
    { "size", "Size", "size", 1.0, 100.0, 100.0 },                               // %
    { "diffusion", "Diffusion", "diffusion", 0.0, 100.0, 0.0 },                  // %
    { "early", "Early Reflections", "early", -40.0, 0.0, -2.0 },                 // dB
    { "tail", "Tail", "tail", -40.0, 0.0, 0.0 },                                 // dB
    { "wetdry", "Wet-Dry", "wetdry", 0.0, 100.0, 100.0 },                        // %
    { "bass_freq", "Bass Freq", "bassFreq", 16.0, 1600.0, 492.0 },               // Hz
    { "bass_decay", "Bass Decay", "bassDecay", 0.1, 2.0, 1.0 },                  // ratio
    { "treble_freq", "Treble Freq", "trebleFreq", 1000.0, 21000.0, 2008.0 },     // Hz
    { "treble_decay", "Treble Decay", "trebleDecay", 0.1, 2.0, 0.6 },            // ratio
    { "low_eq_freq", "Low EQ Freq", "lowEqFreq", 16.0, 1600.0, 156.0 },          // Hz
    { "low_eq_gain", "Low EQ Gain", "lowEqGain", -24.0, 12.0, 0.0 },             // dB
    { "high_eq_freq", "High EQ Freq", "highEqFreq", 1000.0, 21000.0, 5723.1 },   // Hz
    { "high_eq_gain", "High EQ Gain", "highEqGain", -24.0, 12.0, -10.7 },        // dB
    { "output", "Output", "output", -24.0, 0.0, 0.0 },                           // dB
    { "power", "Power", nullptr, 0.0, 1.0, 1.0 },                                // switch
    { "decay", "Decay", "decay", 0.04, 3.5, 3.5 },                               // 3.5: no extra decay
    { "decorrelation", "Decorrelation", "decorrelation", 0.0, 6.0, 0.0 },        // step, stereo build only
};

/** The id of a parameter. */
constexpr const char* idOf (ParameterIndex index) noexcept { return parameterTable[index].id; }

/** The default of a parameter, in its own unit. */
constexpr double defaultOf (ParameterIndex index) noexcept { return parameterTable[index].defaultValue; }
} // namespace vessarin
