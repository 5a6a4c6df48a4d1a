#pragma once

#include "framework/PresetFields.h"

#include <juce_core/juce_core.h>

namespace hollimar
{
/** What a preset holds. Hum, meter, power and the bypass are never part of a preset. */
struct PresetValues
{
    float peak = 0.0f;      // 0..10
    float gain = 4.08f;     // 0..10
    int mode = 0;           // 1 Limit, 0 Compress
    float emphasis = 0.0f;  // percent
    float mix = 100.0f;     // percent
    float trim = 0.0f;      // dB
};

/** The parameters a preset sets, in the order it sets them, and how close counts as not edited:
    peak and gain within 0.005, emphasis, mix and trim within 0.05, mode equal (Limit above one
    half). */
qmfx::PresetFieldList<PresetValues> presetFields();

/** Writes "peak", "gain", "mode" ("Limit" or "Compress"), "emphasis", "mix", "trim". */
void presetToXml (juce::XmlElement& element, const PresetValues& values);

/** Reads a record: each missing (or not-a-number) attribute at its default, numbers clamped to
    their ranges, mode "Limit" only for that word in any case. */
PresetValues presetFromXml (const juce::XmlElement& element);
} // namespace hollimar
