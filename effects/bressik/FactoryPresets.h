#pragma once

#include "effects/bressik/PresetValues.h"

#include <array>

namespace bressik
{
struct FactoryPreset
{
    const char* name;
    PresetSettings settings;
};

/** The sixteen factory programs; program 0 ("Default") is applied when the processor is made. */
constexpr int numFactoryPresets = 16;
extern const std::array<FactoryPreset, numFactoryPresets> factoryPresets;
} // namespace bressik
