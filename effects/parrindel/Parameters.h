#pragma once

#include "framework/ChoiceParameter.h"
#include "framework/SwitchParameter.h"
#include "framework/ValueParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The limiter's nine parameters. The framework's bypass parameter is the processor's, outside
    this layout. */
namespace parrindel
{
/** A level (or time) with a unit label and the product's own text and reader. */
using LevelParameter = qmfx::ValueParameter;
/** The shared on/off parameter with an optional word reader (later effects use it unchanged). */
using SwitchParameter = qmfx::SwitchParameter;
/** A choice list with its own texts and reader. */
using ChoiceParameter = qmfx::ChoiceParameter;

enum Slot
{
    thresholdSlot = 0,
    ceilingSlot,
    releaseSlot,
    autoReleaseSlot,
    linkSlot,
    powerSlot,
    quantizeSlot,
    ditherSlot,
    noiseShapingSlot,
    numParameters
};

struct ParameterRow
{
    const char* id;
    const char* name;
    float defaultValue;
};

/** One row per parameter, in layout order. */
inline constexpr ParameterRow parameterTable[numParameters] {
    { "threshold", "Threshold", 0.0f },
    { "ceiling", "Ceiling", 0.0f },
    { "release", "Release", 1.0f },
    { "auto_release", "Auto Release", 1.0f },
    { "link", "Link", 0.0f },
    { "power", "Power", 1.0f },
    { "quantize", "Quantize", 0.0f },
    { "dither", "Dither", 1.0f },
    { "noise_shaping", "Noise Shaping", 2.0f },
};

inline juce::String parameterId (Slot slot) { return parameterTable[slot].id; }

/** 0.01 to 1000 ms, five decades over 0..1 (1 ms at 0.4), no interval. */
juce::NormalisableRange<float> releaseRange();

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

// Value texts and typed-text readers.
juce::String levelText (float db);
float parseLevel (const juce::String& text, float current);
juce::String releaseText (float ms);
float parseRelease (const juce::String& text, float current);
int parseAutoRelease (const juce::String& text, int fallback);
juce::String wordLengthText (int index);
int parseWordLength (const juce::String& text, int current);
juce::String ditherText (int index);
int parseDither (const juce::String& text, int current);
juce::String shapingText (int index);
int parseShaping (const juce::String& text, int current);

const juce::StringArray& wordLengthChoices();
const juce::StringArray& ditherChoices();
const juce::StringArray& shapingChoices();
} // namespace parrindel
