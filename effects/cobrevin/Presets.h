#pragma once

#include "framework/PresetFields.h"
#include "framework/PresetStore.h"

#include <juce_core/juce_core.h>

#include <array>

namespace cobrevin
{
/** What a preset holds. Power and bypass are never part of a preset. */
struct PresetRecord
{
    float gain = 0.0f;      // dB
    float width = 1.0f;     // 0..3
    float rotation = 0.0f;  // degrees
    float asymmetry = 0.0f; // degrees
    bool swap = false;
    bool invertLeft = false;
    bool invertRight = false;
    int inputMode = 0;      // 0 L-R, 1 M-S
};

/** The parameters a preset sets, in the order it sets them, and how close counts as the same
    preset: flags and input mode equal (M-S above one half), gain, rotation and asymmetry within
    0.005, width within 0.0005. */
qmfx::PresetFieldList<PresetRecord> presetFields();

struct FactoryPreset
{
    const char* name;
    PresetRecord record;
};

inline constexpr int numFactoryPresets = 12;
/** The twelve factory presets in program order. */
const std::array<FactoryPreset, numFactoryPresets>& factoryPresets();

/** The product's user-preset store ("Cobrevin", root "CobrevinPreset"), built on first use. */
qmfx::PresetStore& presetStore();

/** Writes "gain" .. "inputMode" as attributes. */
void presetToXml (juce::XmlElement& element, const PresetRecord& record);
/** Reads those attributes into `record`: missing ones (and numbers that are NaN) at their defaults,
    numbers clamped to their ranges. */
void presetFromXml (const juce::XmlElement& element, PresetRecord& record);
/** The record of an element, starting from the defaults. */
PresetRecord presetFromXml (const juce::XmlElement& element);

/** A user preset file's element: "CobrevinPreset" with "version", "name", then the record. */
std::unique_ptr<juce::XmlElement> makePresetElement (const PresetRecord& record, const juce::String& name);
} // namespace cobrevin
