#pragma once

#include "effects/merrowk/PresetValues.h"

#include <array>

namespace merrowk
{
struct FactoryPreset
{
    const char* name;
    PresetValues values;
};

/** The factory programs; program 0 is applied when the processor is made. */
constexpr int numFactoryPresets = 17;
extern const std::array<FactoryPreset, numFactoryPresets> factoryPresets;
} // namespace merrowk
