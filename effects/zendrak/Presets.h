#pragma once

#include "effects/zendrak/Parameters.h"
#include "framework/PresetFields.h"
#include "framework/PresetStore.h"

#include <array>

namespace zendrak
{
struct FactoryPreset
{
    const char* name;
    PresetRecord values;
};

constexpr int numFactoryPresets = 16;
extern const std::array<FactoryPreset, numFactoryPresets> factoryPresets;

/** The user-preset store ("Zendrak", root "ZendrakPreset"), built on first use. */
qmfx::PresetStore& presetStore();

/** The fifteen value attributes "inputSens" … "balance" (colours as their names). */
void presetToXml (juce::XmlElement& element, const PresetRecord& values);

/** A record from a preset or "Loaded" element: numbers clamped, colours read as typed text
    (names, abbreviations, indices), missing or unreadable values at the record's defaults. */
PresetRecord presetFromXml (const juce::XmlElement& element);

/** The "ZendrakPreset" element with "version" and "name" first. */
std::unique_ptr<juce::XmlElement> makePresetElement (const PresetRecord& values, const juce::String& name);

/** The parameters a preset sets, in layout order, and how close counts as not edited: the eight
    amounts and levels (and the balance in the Stereo build, channelMode 2) within 0.05, colours
    equal. */
qmfx::PresetFieldList<PresetRecord> presetFields (int channelMode);
} // namespace zendrak
