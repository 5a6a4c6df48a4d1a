#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace ostrel
{
/** What a crackle remover preset holds; power and bypass are never part of one. */
struct PresetSettings
{
    float threshold = 0.0f; // 0..100
    float reduction = 0.0f; // 0..100
    int monitor = 0;        // 0 "Audio", 1 "Difference"
};

struct FactoryPreset
{
    const char* name;
    PresetSettings settings;
};

constexpr int kNumFactoryPresets = 16;

/** The sixteen factory presets; row index = host program number; row 0 holds the defaults. */
extern const std::array<FactoryPreset, kNumFactoryPresets> factoryPresets;

/** Monitor equal, threshold and reduction each within 0.005. */
bool settingsEqual (const PresetSettings& a, const PresetSettings& b) noexcept;
} // namespace ostrel
