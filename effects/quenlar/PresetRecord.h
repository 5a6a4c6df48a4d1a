#pragma once

#include "framework/PresetFields.h"
#include "framework/PresetStore.h"

#include <juce_core/juce_core.h>

#include <array>

/** What a preset of the equalizer holds: the sixteen band, filter and output settings. Polarity,
    analogue noise and power are outside presets, so loading one never changes them. The record,
    its file attributes ("QuenlarPreset" files and the host state's "Loaded" element), the edited
    test and the factory table. */
namespace quenlar
{
struct PresetRecord
{
    bool filterIn = false;
    float filterFreq = 16.0f;
    float lowGain = 0.0f;
    float lowFreq = 60.0f;
    float lowmidGain = 0.0f;
    float lowmidFreq = 500.0f;
    float lowmidQ = 2.5f;
    bool lowmidDiv3 = false;
    float highmidGain = 0.0f;
    float highmidFreq = 3500.0f;
    float highmidQ = 1.5f;
    bool highmidTimes3 = false;
    float highGain = 0.0f;
    float highFreq = 8000.0f;
    bool eqIn = true;
    float output = 0.0f;
};

inline const PresetRecord defaultPresetRecord {};

struct FactoryPreset
{
    const char* name;
    PresetRecord record;
};

constexpr int numFactoryPresets = 16;

/** A factory row: high-pass frequency (0: filter off, left at 16 Hz), the bands and the output;
    EQ in is always on. */
FactoryPreset makeFactoryPreset (const char* name, float highPass, float lowGain, float lowFreq, float lowmidGain, float lowmidFreq,
                                 float lowmidQ, bool div3, float highmidGain, float highmidFreq, float highmidQ, bool times3,
                                 float highGain, float highFreq, float output);

/** The sixteen factory presets. */
const std::array<FactoryPreset, numFactoryPresets>& factoryPresets();

/** The product's preset store ("Quenlar", root "QuenlarPreset"). */
qmfx::PresetStore& presetStore();

/** Every field from the element: switches on only for exactly "On" (a missing "eqIn" is on, the
    others off); numbers clamped to their ranges; missing or unreadable ("nan") numbers take the
    defaults. */
void readPresetRecord (const juce::XmlElement& element, PresetRecord& out);
/** The sixteen setting attributes in file order. */
void writePresetRecord (juce::XmlElement& element, const PresetRecord& record);
/** The file element: "version", "name" when given, then the settings. */
std::unique_ptr<juce::XmlElement> makePresetElement (const PresetRecord& record, const juce::String& name = {});
/** A "QuenlarPreset" file under the sanitised name; false when nothing was written. */
bool writeUserPreset (const juce::String& name, const PresetRecord& record);

/** The record's parameters in the order they are applied, each with a tolerance that absorbs
    float noise but not one step of its control. */
qmfx::PresetFieldList<PresetRecord> presetFields() noexcept;
/** Every field within its tolerance. */
bool presetRecordsEqual (const PresetRecord& a, const PresetRecord& b) noexcept;
} // namespace quenlar
