#pragma once

#include "effects/vessarin/ParameterTable.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace vessarin
{
/** The values a reverb preset holds, in field order; each field is named after its XML key.
    Plain values in the parameters' own units. Power and bypass are not part of a preset: loading
    one never switches the reverb on or off.

    A default-made record holds the parameters' defaults, the values of factory preset 0
    ("Default"). */
struct PresetValues
{
    PresetValues() = default;
    PresetValues (int32_t type, float predelay, float time, float size, float diffusion, float early, float tail,
                  float wetdry, float bassFreq, float bassDecay, float trebleFreq, float trebleDecay, float lowEqFreq,
                  float lowEqGain, float highEqFreq, float highEqGain, float output, float decay,
                  int32_t decorrelation) noexcept;

    int32_t type = (int32_t) defaultOf (typeIndex);
    float predelay = (float) defaultOf (predelayIndex);
    float time = (float) defaultOf (timeIndex);
    float size = (float) defaultOf (sizeIndex);
    float diffusion = (float) defaultOf (diffusionIndex);
    float early = (float) defaultOf (earlyIndex);
    float tail = (float) defaultOf (tailIndex);
    float wetdry = (float) defaultOf (wetdryIndex);
    float bassFreq = (float) defaultOf (bassFreqIndex);
    float bassDecay = (float) defaultOf (bassDecayIndex);
    float trebleFreq = (float) defaultOf (trebleFreqIndex);
    float trebleDecay = (float) defaultOf (trebleDecayIndex);
    float lowEqFreq = (float) defaultOf (lowEqFreqIndex);
    float lowEqGain = (float) defaultOf (lowEqGainIndex);
    float highEqFreq = (float) defaultOf (highEqFreqIndex);
    float highEqGain = (float) defaultOf (highEqGainIndex);
    float output = (float) defaultOf (outputIndex);
    float decay = (float) defaultOf (decayIndex);
    int32_t decorrelation = (int32_t) defaultOf (decorrelationIndex); // stereo build only
};

/** One float field of PresetValues: its XML key, the parameter it sets (both from the parameter
    table) and the member. */
struct PresetFloatField
{
    const char* key;
    const char* parameterId;
    float PresetValues::*member;
};

/** The seventeen float fields in field order (between "type" and "decorrelation"). */
const std::array<PresetFloatField, 17>& presetFloatFields();

inline constexpr const char* typeKey = parameterTable[typeIndex].presetKey;
inline constexpr const char* decorrelationKey = parameterTable[decorrelationIndex].presetKey;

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
