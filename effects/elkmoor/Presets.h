#pragma once

#include "effects/elkmoor/Parameters.h"
#include "framework/EffectProcessor.h"
#include "framework/PresetFields.h"
#include "framework/PresetStore.h"

#include <array>

/** The breath remover's preset record, its nine factory presets and the user-preset file
    "ElkmoorPreset". Power and bypass are never part of a preset. */
namespace elkmoor
{
struct PresetSettings
{
    float energy = parameterTable[energyIndex].defaultValue;
    float breath = parameterTable[breathIndex].defaultValue;
    float reduction = parameterTable[reductionIndex].defaultValue;
    float fadeOut = parameterTable[fadeOutIndex].defaultValue;
    float fadeIn = parameterTable[fadeInIndex].defaultValue;
    int monitor = 0; // 0 "Voice", 1 "Breath"
    bool roomTone = false;
};

struct FactoryPreset
{
    const char* name;
    PresetSettings settings;
};

/** The nine factory presets; row 0 holds the defaults. */
const std::array<FactoryPreset, 9>& factoryPresets();

/** The store: folder "Elkmoor", root tag "ElkmoorPreset". */
qmfx::PresetStore& presetStore();

/** Within 0.005 (the tolerance of the edited test). */
bool withinTolerance (float a, float b) noexcept;

/** The record's parameters in the order presets apply them: equal choices and switches, each
    float within 0.005, count as the loaded preset. */
qmfx::PresetFieldList<PresetSettings> presetFields() noexcept;

/** Every field within its tolerance. */
bool settingsEqual (const PresetSettings& a, const PresetSettings& b) noexcept;

/** The record of a preset file's (or the state's "Loaded") element: absent attributes take the
    defaults, numbers are clamped, "monitor" reads as typed monitor text. */
PresetSettings presetFromXml (const juce::XmlElement& element);

/** Sets the seven setting attributes on an element. */
void presetToXml (juce::XmlElement& element, const PresetSettings& settings);

/** The preset file's root element ("version", then the settings; the store's named write adds
    the "name"). */
std::unique_ptr<juce::XmlElement> makePresetElement (const PresetSettings& settings);
} // namespace elkmoor
