#pragma once

#include "effects/umbrel/PresetRecord.h"

#include <array>

namespace umbrel
{
/** A factory preset; a mono build applies the values of row `monoRedirect` instead when it is
    at least 0 (a mid/side preset has no meaning on one channel), under this row's name. */
struct FactoryPreset
{
    const char* name;
    PresetRecord record;
    int monoRedirect;
};

constexpr int numFactoryPresets = 16;
extern const std::array<FactoryPreset, numFactoryPresets> factoryPresets;

/** The row whose values a build applies for program `index` (0..15). */
const PresetRecord& factoryPresetValuesFor (int index, bool mono);
} // namespace umbrel
