#pragma once

#include "framework/EffectProcessor.h"
#include "framework/PresetStore.h"
#include "tests/skeleton/SkeletonParameters.h"

#include <array>

/** The skeleton's presets: the record, the factory list and the preset file "SkeletonPreset"
    (attributes "gain" and "mix"). Power and bypass are never part of a preset. */
namespace skeleton
{
struct PresetValues
{
    float gainDb = parameterTable[gainIndex].defaultValue;
    float mix = parameterTable[mixIndex].defaultValue;
};

struct FactoryPreset
{
    const char* name;
    PresetValues values;
};

/** The three factory presets; entry 0 holds the parameters' defaults. */
const std::array<FactoryPreset, 3>& factoryPresets();

/** The store: folder "Skeleton", root tag "SkeletonPreset". */
qmfx::PresetStore& presetStore();

/** The record's parameters, "gain" then "mix": its visit and its reading from plain values. */
qmfx::PresetFieldList<PresetValues> presetFields();

/** The "edited" test: every field within qmfx::nearlyEqual of the reference. */
bool presetsEqual (const PresetValues& current, const PresetValues& reference) noexcept;

/** The record of a preset file's element; an absent or unreadable attribute takes the default. */
PresetValues presetFromXml (const juce::XmlElement& element);

/** Writes the record's attributes "gain" and "mix" (the preset file's and the state's "Loaded"). */
void presetToXml (juce::XmlElement& element, const PresetValues& values);

/** The preset file's element for a record. */
std::unique_ptr<juce::XmlElement> makePresetElement (const PresetValues& values);
} // namespace skeleton
