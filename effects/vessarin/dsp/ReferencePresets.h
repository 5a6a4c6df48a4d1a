#pragma once

#include "effects/vessarin/dsp/DataPack.h"
#include "effects/vessarin/dsp/Design.h"
#include "effects/vessarin/dsp/ReverbSettings.h"

#include <string>
#include <vector>

namespace vessarin::dsp
{
/** The 15 reference presets of the pack in the order that decides which wins when two match. */
const std::vector<std::string>& referencePresetKeys();

/** True when the settings reproduce the stored preset in type, size, time, decorrelation (unless
    `compareDecorrelation` is false), the damping ratios and crossovers and (except head presets)
    diffusion. Levels, wet/dry, predelay, EQ and decay play no part. */
bool matchesReferencePreset (const std::string& key, const ReverbSettings& settings,
                             const DataPack& pack = DataPack::instance(), bool compareDecorrelation = true);

/** The settings a stored preset was measured with. */
ReverbSettings settingsFromPreset (const std::string& key, const DataPack& pack = DataPack::instance());

/** The design made from a stored preset's own measurements, with its decay shaping. */
Design designFromPreset (const std::string& key, const DataPack& pack = DataPack::instance());

/** The gated table the reference road shapes a gated design with: meta "decay" -> "Gated_tab" ->
    "0.31" (void when missing). */
juce::var referenceGatedTable (const DataPack& pack = DataPack::instance());

/** Shapes a design's decay as the reference road does: a gated design with the reference gated
    table (none when the pack lacks it), any other type with none. */
void shapeReferenceDecay (Design& design, const DataPack& pack = DataPack::instance());
} // namespace vessarin::dsp
