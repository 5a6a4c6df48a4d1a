#pragma once

#include "framework/ParameterKinds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>

/** The Hollimar compressor's nine parameters: ids, layout order, the parameter classes (the FET
    compressor's, by using-declarations) and the product's own texts and readers. The bypass
    parameter is the processor's own, outside this layout. */
namespace hollimar
{
namespace ids
{
    inline constexpr const char* peak = "peak";
    inline constexpr const char* gain = "gain";
    inline constexpr const char* mode = "mode";
    inline constexpr const char* emphasis = "emphasis";
    inline constexpr const char* hum = "hum";
    inline constexpr const char* meter = "meter";
    inline constexpr const char* mix = "mix";
    inline constexpr const char* trim = "trim";
    inline constexpr const char* power = "power";
} // namespace ids

/** The ids in layout order; the processor's raw-value table follows it. */
constexpr int numParameters = 9;
extern const std::array<const char*, numParameters> parameterIds;

/** Index of each id in parameterIds. */
enum ParameterIndex : size_t
{
    peakIndex,
    gainIndex,
    modeIndex,
    emphasisIndex,
    humIndex,
    meterIndex,
    mixIndex,
    trimIndex,
    powerIndex
};

using ChoiceParameter = qmfx::TextChoiceParameter;
using qmfx::SwitchParameter;

/** A float parameter on a linear range minimum..maximum with an interval, version hint 1. */
std::unique_ptr<juce::AudioParameterFloat> floatParam (const juce::String& id, const juce::String& name, double minimum,
                                                       double maximum, double interval, double defaultValue,
                                                       const juce::String& label, std::function<juce::String (float)> valueToText,
                                                       std::function<float (const juce::String&)> textToValue);

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** 1 "Limit", any other index "Compress". */
juce::String modeText (int index);

/** The typed number rounded to 0.01 and clamped to 0..10; unreadable text gives 0. */
float parsePeakText (const juce::String& text);
/** As parsePeakText, with 4.08 (unity) for unreadable text. */
float parseGainText (const juce::String& text);
/** "1" or "l..." Limit, "0" or "c..." Compress, else the fallback. */
int parseModeText (const juce::String& text, int fallback);
/** "flat..." 0; else the number rounded to 0.1 and clamped to 0..100 (0 when unreadable). */
float parseEmphasisText (const juce::String& text);
} // namespace hollimar
