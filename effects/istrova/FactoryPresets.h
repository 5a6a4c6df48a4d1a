/*
 * Pairs each factory program's name with its settings record and declares the sixteen-entry table.
 */
#pragma once

#include "effects/istrova/PresetValues.h"

#include <array>

namespace istrova
{
struct FactoryPreset
{
    const char* name;
    PresetSettings values;
};

constexpr int numFactoryPresets = 16;
extern const std::array<FactoryPreset, numFactoryPresets> factoryPresets;
} // namespace istrova
