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

    int32_t type = (int32_t) parameterTable[typeIndex].defaultValue;
    float predelay = parameterTable[predelayIndex].defaultValue;
    float time = parameterTable[timeIndex].defaultValue;
    float size = parameterTable[sizeIndex].defaultValue;
    float diffusion = parameterTable[diffusionIndex].defaultValue;
    float early = parameterTable[earlyIndex].defaultValue;
    float tail = parameterTable[tailIndex].defaultValue;
    float wetdry = parameterTable[wetdryIndex].defaultValue;
    float bassFreq = parameterTable[bassFreqIndex].defaultValue;
    float bassDecay = parameterTable[bassDecayIndex].defaultValue;
    float trebleFreq = parameterTable[trebleFreqIndex].defaultValue;
    float trebleDecay = parameterTable[trebleDecayIndex].defaultValue;
    float lowEqFreq = parameterTable[lowEqFreqIndex].defaultValue;
    float lowEqGain = parameterTable[lowEqGainIndex].defaultValue;
    float highEqFreq = parameterTable[highEqFreqIndex].defaultValue;
    float highEqGain = parameterTable[highEqGainIndex].defaultValue;
    float output = parameterTable[outputIndex].defaultValue;
    float decay = parameterTable[decayIndex].defaultValue;
    int32_t decorrelation = (int32_t) parameterTable[decorrelationIndex].defaultValue; // stereo build only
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

inline constexpr const char* typeKey = presetKeys[typeIndex].key;
inline constexpr const char* decorrelationKey = presetKeys[decorrelationIndex].key;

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
