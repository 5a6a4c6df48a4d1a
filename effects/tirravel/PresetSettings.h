#pragma once

#include "effects/tirravel/ParameterTable.h"

#include "framework/PresetFields.h"

#include <juce_core/juce_core.h>

namespace tirravel
{
/** What a preset holds: one record for the factory table, the user-preset file, the state's
    "Loaded" element and the edited test. Power and the link are never part of a preset. */
struct PresetSettings
{
    float gate = (float) defaultOf (gateIndex); // dB, -80 = off
    float comp = (float) defaultOf (compIndex); // dB
    float gain = (float) defaultOf (gainIndex); // dB

    /** Not edited: every field of presetFields within its 0.05 dB. */
    bool matches (const PresetSettings& other) const noexcept;
};

/** The three levels (under their parameter ids, in the order they are applied), each within
    0.05 dB of the loaded one. */
qmfx::PresetFieldList<PresetSettings> presetFields() noexcept;

/** Writes "gate", "comp" and "gain" as decimal text, in that order. */
void presetToXml (juce::XmlElement& element, const PresetSettings& settings);

/** Reads a record starting from the defaults: each attribute's leading number (0 when the text
    has none) clamped to its range; a missing attribute, and "nan" or "inf", keep the default. */
PresetSettings presetFromXml (const juce::XmlElement& element);
} // namespace tirravel
