#pragma once

#include "framework/CommonRows.h"
#include "framework/ParameterRow.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The limiter's nine parameters: a value (levels, release time), a switch or a choice each, with
    the product's texts and readers. The framework's bypass parameter is the processor's, outside
    this layout. */
namespace parrindel
{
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

using Kind = qmfx::ParameterKind;
using ParameterRow = qmfx::ParameterRow;

/** One row per parameter, in layout order. The release's range is releaseRange(), logarithmic
    between the row's limits. */
inline constexpr ParameterRow parameterTable[numParameters] {
    { "threshold", "Threshold", Kind::value, -30.0f, 0.0f, 0.1f, 0.0f, "dB" },
    { "ceiling", "Ceiling", Kind::value, -30.0f, 0.0f, 0.1f, 0.0f, "dB" },
    { "release", "Release", Kind::value, 0.01f, 1000.0f, 0.0f, 1.0f, "ms" },
    { "auto_release", "Auto Release", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, "" },
    { "link", "Link", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    qmfx::powerRow,
    { "quantize", "Quantize", Kind::choice, 0.0f, 4.0f, 1.0f, 0.0f, "" },
    { "dither", "Dither", Kind::choice, 0.0f, 2.0f, 1.0f, 1.0f, "" },
    { "noise_shaping", "Noise Shaping", Kind::choice, 0.0f, 3.0f, 1.0f, 2.0f, "" },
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
