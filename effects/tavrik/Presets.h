#pragma once

#include "framework/EffectProcessor.h"
#include "framework/PresetFields.h"
#include "framework/PresetStore.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

/** The multiband compressor's preset record, factory presets and preset files ("TavrikPreset",
    one "Band" child per band). Presets never hold power or bypass. */
namespace tavrik
{
struct PresetBand
{
    float gain = 0, range = -8, attack = 34.99f, release = 40.27f, threshold = -27;
    std::uint8_t solo = 0, in = 1;
};

struct Preset
{
    std::uint8_t releaseMode = 0; // 0 Auto, 1 Manual
    std::uint8_t behavior = 0;    // 0 Electro, 1 Opto
    float knee = 0.5f, outputGain = 0, lowCrossover = 92, midCrossover = 4000, highCrossover = 11071, crossoverQ = 0.6f;
    std::array<PresetBand, 4> band {};
};

/** The parameter defaults. */
Preset defaultPreset();

struct FactoryPreset
{
    juce::String name;
    Preset preset;
};
/** The 16 factory presets, built once. */
const std::vector<FactoryPreset>& factoryPresets();

/** The record's parameters in the order a preset is applied (layout order), with the edited
    test's tolerances: knee and crossover Q 0.005, gains, ranges and thresholds 0.05 dB, crossovers
    0.5 Hz, attacks and releases 0.005 ms; modes and switches exactly. */
qmfx::PresetFieldList<Preset> presetFields() noexcept;

/** Every field within its tolerance. */
bool presetsEqual (const Preset& a, const Preset& b);

/** Adds the preset's attributes and four "Band" children to an element. */
void writePresetContent (juce::XmlElement& element, const Preset& p);
/** Reads that form onto the default preset: values clamped (crossovers rounded to whole hertz),
    unknown attributes and children ignored, a "Band" with an index outside 1..4 ignored. */
Preset presetFromXml (const juce::XmlElement& element);
/** An attribute as a number (the default when absent), clamped. */
float readClampedAttribute (const juce::XmlElement& element, const juce::String& name, float defaultValue, float min, float max);

/** The "TavrikPreset" element of a user preset file: "version" 1, "name" (sanitised), content. */
std::unique_ptr<juce::XmlElement> makePresetFile (const juce::String& name, const Preset& p);
/** Writes the user preset file; false for an empty sanitised name or a failed write. */
bool writePresetFile (const juce::String& name, const Preset& p);

/** The product's store: folder "Tavrik", root "TavrikPreset". */
qmfx::PresetStore& presetStore();
} // namespace tavrik
