#pragma once

#include "effects/yolvet/ParameterTable.h"
#include "framework/PresetFields.h"
#include "framework/PresetStore.h"

#include <juce_core/juce_core.h>

#include <array>

/** The de-esser's preset record, its sixteen factory presets, the user-preset file content and
    the product's preset store. */
namespace yolvet
{
struct PresetRecord
{
    float frequency = defaultOf (frequencyIndex);      // Hz
    int filter = (int) defaultOf (filterIndex);         // 0 High Pass, 1 Band Pass
    int mode = (int) defaultOf (modeIndex);             // 0 Split, 1 Wideband
    float threshold = defaultOf (thresholdIndex);      // dB
    float range = defaultOf (rangeIndex);              // dB
    float q = 0.6f;                                    // the hidden filter Q
};

/** The hidden Q clamped to 0.1..0.75. */
float clampQ (float q) noexcept;

/** The record's parameters in the order they are applied, with their edit tolerances: 0.5 Hz,
    filter and mode exactly, 0.05 dB. The hidden Q is not among them. */
qmfx::PresetFieldList<PresetRecord> presetFields() noexcept;
/** The same preset: every field within its tolerance and the Q within 0.001. */
bool isSamePreset (const PresetRecord& a, const PresetRecord& b) noexcept;

struct FactoryPreset
{
    const char* name;
    PresetRecord record;
};

constexpr int numFactoryPresets = 16;
extern const std::array<FactoryPreset, numFactoryPresets> factoryPresets;

/** Reads "frequency", "filter", "mode", "threshold", "range" and "q" (defaults for absent ones,
    clamped; filter and mode by their first letter, "B" and "W", case-sensitive). */
PresetRecord presetFromXml (const juce::XmlElement& element);
/** Writes the same six attributes. */
void presetToXml (juce::XmlElement& element, const PresetRecord& record);

/** The store of product "Yolvet", files "YolvetPreset". Created once; thread-safe. */
qmfx::PresetStore& presetStore();

/** The file element "YolvetPreset": "version" "1", "name", then the record. */
std::unique_ptr<juce::XmlElement> makePresetElement (const PresetRecord& record, const juce::String& name = {});
/** Writes a user preset; false when the name sanitises to nothing or the write fails. */
bool writeUserPresetFile (const juce::String& name, const PresetRecord& record);
} // namespace yolvet
