#pragma once

#include "framework/PresetFields.h"

#include <juce_core/juce_core.h>

#include <array>

namespace gorvath
{
/** What a hum remover preset holds: the filter settings only. Input gain and power are never part
    of a preset. A default-made record equals the parameter defaults ("Default"). */
struct PresetSettings
{
    bool highPass = false;
    int highPassSlope = 0;      // 0 "12 dB/oct", 1 "24 dB/oct"
    float highPassFreq = 20.0f; // Hz, 4..100
    float humFreq = 60.0f;      // Hz, 20..400
    float q = 30.0f;            // 3..60
    std::array<float, 8> cuts {}; // dB, -60..0, harmonics 1..8
    int link = 0;               // 0 "Unlinked", 1 "Odd Even", 2 "Linked"
    int monitor = 0;            // 0 "Audio", 1 "Inverse"
};

/** One factory preset: its name and settings; the index is the host program number. */
struct FactoryPreset
{
    juce::String name;
    PresetSettings settings;
};

/** The sixteen factory presets, built once on first use (thread-safe) and never changed. */
const std::array<FactoryPreset, 16>& factoryPresets();

/** The record's parameters in the order a preset sets them (the link mode before the cuts), with
    the tolerances behind "edited": 0.05 Hz for the high-pass corner, 0.005 for the hum frequency,
    Q and every cut; flags, slope, link and monitor exactly. */
qmfx::PresetFieldList<PresetSettings> presetFields() noexcept;

/** Equal within the fields' tolerances. */
bool settingsEqual (const PresetSettings& a, const PresetSettings& b) noexcept;
} // namespace gorvath
