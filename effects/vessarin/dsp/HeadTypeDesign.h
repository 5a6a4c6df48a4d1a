#pragma once

#include "effects/vessarin/dsp/DataPack.h"
#include "effects/vessarin/dsp/Design.h"
#include "effects/vessarin/dsp/ReverbSettings.h"

#include <string>
#include <vector>

namespace vessarin::dsp
{
/** "rvh_S" + size + "_T" + time + "_D" + diffusion + "_h260", numbers in "%g" form. */
std::string reverseHeadName (double size, double time, double diffusion);

/** One head per member of a gated table (decay value as text -> {"open": set name without
    "_h300", ...}), sorted ascending by decay value. */
std::vector<HeadTableEntry> gatedHeadTable (const juce::var& gatedTable);

/** The settings road of the "Reverse" type: the nearest stored head of size, time and diffusion,
    the reference reverse tail network with a level interpolated over time, grid early
    reflections, decay shaping. `design` arrives with the settings applied. */
void designReverseType (const ReverbSettings& settings, Design& design, const DataPack& pack = DataPack::instance());

/** The settings road of the "Gated" type: the gated head table of the nearest stored time, the
    reference gated tail network with its level and the gate's slopes from the burst tables, a
    level correction over size, decay shaping with the table. */
void designGatedType (const ReverbSettings& settings, Design& design, const DataPack& pack = DataPack::instance());
} // namespace vessarin::dsp
