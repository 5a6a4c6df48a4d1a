#pragma once

#include "framework/PresetFields.h"

#include <juce_core/juce_core.h>

#include <array>

namespace rusbane
{
/** What a preset holds: threshold, shape and the monitor choice. Power is never part of one. */
struct PresetRecord
{
    float threshold = 0.0f; // 0..100
    float shape = 50.0f;    // 0..100
    int monitor = 0;        // 0 Audio, 1 Difference

    /** Not edited: every field within its tolerance. */
    bool nearlyEqual (const PresetRecord& other) const noexcept;
};

/** The record's parameters in the order a preset sets them; not edited: threshold within 0.05,
    shape within 0.5, the same monitor choice. */
qmfx::PresetFieldList<PresetRecord> presetFields() noexcept;

/** Writes "threshold", "shape" (decimal text) and "monitor" ("Audio" or "Difference"). */
void presetToXml (juce::XmlElement& element, const PresetRecord& record);
/** Reads those attributes: a missing or unreadable number takes its default (threshold 0, shape
    50), numbers snap as the parameters do, the monitor text goes through monitorFromText. */
PresetRecord presetFromXml (const juce::XmlElement& element);

struct FactoryPreset
{
    const char* name;
    PresetRecord values;
};

constexpr int numFactoryPresets = 16;
/** The factory programs; program 0 ("Default", threshold 0) passes audio unchanged. */
extern const std::array<FactoryPreset, numFactoryPresets> factoryPresets;
} // namespace rusbane
