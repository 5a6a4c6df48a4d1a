/*
 * Holds the built-in presets and the field list that ties each preset value to its parameter id.
 * Comparisons go through that list, so a setting left out of it would not count in settingsEqual.
 */
#include "effects/ostrel/PresetSettings.h"

#include "effects/ostrel/ParameterTable.h"

namespace ostrel
{
// Each row gives threshold, reduction and monitor. Too few rows would still compile and leave
// entries with a null name. The piano and acoustic guitar rows hold equal values, so settingsEqual
// cannot tell them apart.
const std::array<FactoryPreset, kNumFactoryPresets> factoryPresets { {
    { "Default", { 0.0f, 0.0f, 0 } },
    { "Record - Light", { 50.0f, 12.0f, 0 } },
    { "Record - Medium", { 65.0f, 60.0f, 0 } },
    { "Record - Heavy", { 80.0f, 100.0f, 0 } },
    { "Record - After Click Removal", { 60.0f, 40.0f, 0 } },
    { "Shellac 78 - Medium", { 75.0f, 60.0f, 0 } },
    { "Shellac 78 - Heavy", { 90.0f, 100.0f, 0 } },
    { "Old Tape - Crackle", { 55.0f, 30.0f, 0 } },
    { "Worn Cable - Crackle", { 70.0f, 50.0f, 0 } },
    { "Voice - Archive", { 70.0f, 40.0f, 0 } },
    { "Voice - Mouth Noise Light", { 45.0f, 8.0f, 0 } },
    { "Piano - Gentle", { 50.0f, 10.0f, 0 } },
    { "Acoustic Guitar - Gentle", { 50.0f, 10.0f, 0 } },
    { "Field Recording - Static", { 85.0f, 60.0f, 0 } },
    { "Maximum - Smooth", { 100.0f, 100.0f, 0 } },
    { "Find The Crackle", { 60.0f, 50.0f, 1 } },
} };

namespace
{
using qmfx::presetField;

constexpr qmfx::PresetField<PresetSettings> fields[] {
    // With this tolerance 50.004 matches 50, but 50.01 does not.
    presetField<&PresetSettings::threshold> (ids::threshold, 0.005f),
    presetField<&PresetSettings::reduction> (ids::reduction, 0.005f),
    presetField<&PresetSettings::monitor> (ids::monitor),
};
} // namespace

qmfx::PresetFieldList<PresetSettings> presetFields() noexcept { return qmfx::fieldList (fields); }

bool settingsEqual (const PresetSettings& a, const PresetSettings& b) noexcept
{
    return qmfx::presetFieldsEqual (presetFields(), a, b);
}
} // namespace ostrel
