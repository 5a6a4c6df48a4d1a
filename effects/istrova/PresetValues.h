#pragma once

#include "framework/PresetFields.h"

#include <juce_core/juce_core.h>

namespace istrova
{
/** What a preset holds: everything but "meter", "power" and the bypass. */
struct PresetSettings
{
    float input = -6.0f;  // dB
    float output = 0.0f;  // dB
    int compress = 1;
    int ratio = 3;        // 0..4
    int compRelease = 3;  // 0..3
    int deEsser = 0;
    int limiter = 0;
    float limitLevel = 12.0f;
    int limitAttack = 0;  // 0 Fast, 1 Slow
    int limitRelease = 3; // 0..3
    int analog = 0;       // 0..3
};

/** The parameters a preset sets, in the order it sets them, and how close counts as not edited:
    input, output and limit level within 0.05, every other field equal (switches on above one
    half, choices rounded into their entries). */
qmfx::PresetFieldList<PresetSettings> presetFields();

/** Writes the record as the preset file's attributes ("input" … "analog", choices as their texts). */
void presetToXml (juce::XmlElement& element, const PresetSettings& values);

/** Reads a record: missing or unreadable attributes at their defaults, numbers clamped, choices
    read as typed text is. */
PresetSettings presetFromXml (const juce::XmlElement& element);
} // namespace istrova
