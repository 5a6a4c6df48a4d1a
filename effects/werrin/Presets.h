#pragma once

#include "framework/PresetStore.h"

#include <juce_core/juce_core.h>

#include <array>

/** The compressor's preset record (peak, gain, mode, emphasis; hum, meter and power are never in
    presets), its 17 factory presets, the user-preset files ("WerrinPreset") and the product's
    preset store. */
namespace werrin
{
struct PresetValues
{
    float peak = 0.0f;     // 0..100
    float gain = 0.0f;     // dB, -12..24
    int mode = 0;          // 0 Compress, 1 Limit
    float emphasis = 0.0f; // 0..100 %
};

/** Still the loaded preset: peak and gain within 0.05, the same mode, emphasis within 0.5. */
bool isSamePreset (const PresetValues& current, const PresetValues& loaded) noexcept;

struct FactoryPreset
{
    const char* name;
    PresetValues values;
};

constexpr int numFactoryPresets = 17;
extern const std::array<FactoryPreset, numFactoryPresets> factoryPresets;

/** A preset file's values: numbers clamped (0 when absent or not a number), mode Limit exactly for
    the text "Limit". */
PresetValues presetFromXml (const juce::XmlElement& element);
/** Writes "peak", "gain", "mode" ("Limit" / "Compress") and "emphasis". */
void presetToXml (juce::XmlElement& element, const PresetValues& values);

/** The store of product "Werrin", files "WerrinPreset". Created once; thread-safe. */
qmfx::PresetStore& presetStore();
/** The file element "WerrinPreset": "version" "1", "name" when given, then the values. */
std::unique_ptr<juce::XmlElement> makePresetElement (const PresetValues& values, const juce::String& name = {});
/** Writes a user preset under the sanitised name; false when it sanitises to nothing or the write fails. */
bool writeUserPreset (const juce::String& name, const PresetValues& values);
/** Reads a user preset; false (values unchanged) without a readable "WerrinPreset" file. */
bool readUserPreset (const juce::String& name, PresetValues& values);
} // namespace werrin
