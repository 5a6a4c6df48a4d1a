#pragma once

#include "effects/vessarin/dsp/DataPack.h"
#include "effects/vessarin/dsp/Design.h"
#include "effects/vessarin/dsp/ReverbSettings.h"

#include <string>
#include <vector>

namespace vessarin::dsp
{
/** The sizes of the early-reflection and reverse-head grids: 10, 40, 70, 100 %. */
const std::vector<double>& sizeGrid();

/** The design of settings that reproduce no reference preset, from the model's laws: a head and a
    tail network for "Reverse" and "Gated", the echo for "EchoVerb", a measured tail network
    chosen by size and decorrelation (plus grid early reflections, or resonant taps for
    "ResoVerb") for the others. Ends with the decay shaping. */
Design designFromSettings (const ReverbSettings& settings, const DataPack& pack = DataPack::instance());

/** The grid tap set for a type at these settings, e.g. "erg_Room_S40_Dc0_T4_D50" or
    "erg_Hall2_S100_Dc3_T2.4_D0". Room and Chamber away from 2.4 s and 0 % diffusion take their
    time and diffusion from grids; Plate2 is always decorrelation 0. */
std::string earlySetName (const std::string& typeKey, double size, int decorrelation, double time, double diffusion);

/** A tail network spec from a meta object {"ir", "gT", "g_extra_db", "no_size_law",
    "l_in_delay_ms"}. */
TailNetSpec readTailNetSpec (const juce::var& value);

/** The meta "presets" -> key -> "tail" of a reference preset; a four-character key "sixN" reads
    as "six0N". */
juce::var presetTail (const std::string& referenceKey, const DataPack& pack = DataPack::instance());

/** The tail gain in dB of the meta "gT" curve at a reverberation time, interpolated in log time
    and held at the ends; 0 when the curve is missing. */
double gainAtTime (const std::string& curveKey, double time, const DataPack& pack = DataPack::instance());
} // namespace vessarin::dsp
