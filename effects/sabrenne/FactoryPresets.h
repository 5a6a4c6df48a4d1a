#pragma once

#include "effects/sabrenne/PresetSettings.h"

#include <array>

namespace sabrenne
{
struct FactoryPreset
{
    const char* name;
    PresetSettings settings;
};

constexpr int numFactoryPresets = 18;

/** The factory programs; every one runs free (sync "Manual") with link and hold off. */
extern const std::array<FactoryPreset, numFactoryPresets> factoryPresets;
} // namespace sabrenne
