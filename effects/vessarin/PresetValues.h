#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace vessarin
{
/** The values a reverb preset holds, in field order; each field is named after its XML key.
    Plain values in the parameters' own units. Power and bypass are not part of a preset: loading
    one never switches the reverb on or off.

    A default-made record holds the values of factory preset 0 ("Default"). */
struct PresetValues
{
    PresetValues() = default;
    PresetValues (int32_t type, float predelay, float time, float size, float diffusion, float early, float tail,
                  float wetdry, float bassFreq, float bassDecay, float trebleFreq, float trebleDecay, float lowEqFreq,
                  float lowEqGain, float highEqFreq, float highEqGain, float output, float decay,
                  int32_t decorrelation) noexcept;

    int32_t type = 0;
    float predelay = 0.0f;
    float time = 2.4f;
    float size = 100.0f;
    float diffusion = 0.0f;
    float early = -2.0f;
    float tail = 0.0f;
    float wetdry = 100.0f;
    float bassFreq = 492.0f;
    float bassDecay = 1.0f;
    float trebleFreq = 2008.0f;
    float trebleDecay = 0.6f;
    float lowEqFreq = 156.0f;
    float lowEqGain = 0.0f;
    float highEqFreq = 5723.1f;
    float highEqGain = -10.7f;
    float output = 0.0f;
    float decay = 3.5f;
    int32_t decorrelation = 0; // stereo build only
};

/** One float field of PresetValues: its XML key, the parameter it sets and the member. */
struct PresetFloatField
{
    const char* key;
    const char* parameterId;
    float PresetValues::*member;
};

/** The seventeen float fields in field order (between "type" and "decorrelation"). */
const std::array<PresetFloatField, 17>& presetFloatFields();

inline constexpr const char* typeKey = "type";
inline constexpr const char* decorrelationKey = "decorrelation";

/** The values of factory preset 0. */
PresetValues defaultPresetValues();

/** The "edited" test: same type, every float field qmfx::nearlyEqual to the reference, and the same
    decorrelation when compareDecorrelation is true (the stereo build). */
bool presetsEqual (const PresetValues& current, const PresetValues& reference, bool compareDecorrelation) noexcept;

/** Reads the nineteen keys; an absent key keeps factory preset 0's value. "type" is clamped to
    0..11 and "decorrelation" to 0..6; float values are not range-checked here. Other attributes and
    children are ignored. */
void presetFromXml (const juce::XmlElement& element, PresetValues& values);

/** Sets the nineteen attributes in field order: "type" and "decorrelation" as decimal integers,
    the float fields widened to double. */
void presetToXml (juce::XmlElement& element, const PresetValues& values);
} // namespace vessarin
