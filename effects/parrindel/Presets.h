#pragma once

#include "framework/EffectProcessor.h"
#include "framework/PresetFields.h"
#include "framework/PresetStore.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

/** The limiter's presets: four values (threshold, ceiling, release, auto release). Link, power,
    word length, dither and noise shaping are never part of a preset. */
namespace parrindel
{
struct PresetValues
{
    float threshold = 0.0f;     // dB, -30..0
    float ceiling = 0.0f;       // dB, -30..0
    float release = 1.0f;       // ms, 0.01..1000
    std::int32_t autoRelease = 1;

    /** Reads the four attributes: levels clamped to -30..0 (0 when absent), release clamped to
        0.01..1000 (1 when absent), auto release on for exactly "On" or when absent. */
    void readFrom (const juce::XmlElement& element);
    /** Writes "threshold", "ceiling", "release" (numbers) and "autoRelease" ("On" or "Off"). */
    void writeTo (juce::XmlElement& element) const;
    /** Still the same preset: levels within 0.05 dB, releases within 0.002 decades, same switch. */
    bool matches (const PresetValues& other) const;
};

struct FactoryPreset
{
    const char* name;
    PresetValues values;
};

inline constexpr int numFactoryPresets = 16;
/** The 16 factory presets in program order. */
const std::array<FactoryPreset, numFactoryPresets>& factoryPresets();

/** The record's parameters in the order a preset is applied. Whether a preset is still loaded is
    PresetValues::matches (the release compares in decades), not the fields' tolerances. */
qmfx::PresetFieldList<PresetValues> presetFields() noexcept;

/** The product's store: folder "Parrindel", root "ParrindelPreset", built on first use. */
qmfx::PresetStore& presetStore();

/** The "ParrindelPreset" element of a user preset file: "version" 1, "name" (sanitised), values. */
std::unique_ptr<juce::XmlElement> makePresetFile (const juce::String& name, const PresetValues& values);
/** Writes the user preset file; false for an empty sanitised name or a failed write. */
bool writePresetFile (const juce::String& name, const PresetValues& values);
/** Reads the user preset of the name into `values`; false (values untouched) when unreadable. */
bool loadPresetFile (const juce::String& name, PresetValues& values);
} // namespace parrindel
