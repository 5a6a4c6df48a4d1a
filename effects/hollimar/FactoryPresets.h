#pragma once

#include "effects/hollimar/PresetValues.h"

#include <array>

namespace hollimar
{
struct FactoryPreset
{
    const char* name;
    PresetValues values;
};

/** The factory programs; program 0 is applied when the processor is made, program 1 holds the
    parameters' host defaults. */
constexpr int numFactoryPresets = 17;
extern const std::array<FactoryPreset, numFactoryPresets> factoryPresets;
} // namespace hollimar
