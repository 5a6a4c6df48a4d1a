#pragma once

#include "effects/tirravel/PresetSettings.h"

#include <array>

namespace tirravel
{
struct FactoryPreset
{
    const char* name;
    PresetSettings settings;
};

/** The factory programs; program 0 ("Default") holds the parameters' defaults. */
constexpr int numFactoryPresets = 16;
extern const std::array<FactoryPreset, numFactoryPresets> factoryPresets;
} // namespace tirravel
