#pragma once

#include "framework/PresetFields.h"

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

/** The record's parameters in the order a preset sets them; threshold and reduction count as
    loaded within 0.005, the monitor only when equal. */
qmfx::PresetFieldList<PresetSettings> presetFields() noexcept;

/** Every field within its tolerance. */
bool settingsEqual (const PresetSettings& a, const PresetSettings& b) noexcept;
} // namespace ostrel
