#pragma once

#include "effects/fenwitch/PresetValues.h"

#include <array>

namespace fenwitch
{
struct FactoryPreset
{
    const char* name;
    PresetValues values;
};

/** The factory programs; program 0 is the parameters' defaults. */
constexpr int numFactoryPresets = 16;
extern const std::array<FactoryPreset, numFactoryPresets> factoryPresets;
} // namespace fenwitch
