#pragma once

#include "framework/ParameterKinds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/** The console compressor's thirteen parameters, their texts and typed-text readers, and the
    input knob's taper. The bypass parameter is the processor's own, outside this layout. */
namespace istrova
{
namespace ids
{
    inline constexpr const char* input = "input";
    inline constexpr const char* output = "output";
    inline constexpr const char* compress = "compress";
    inline constexpr const char* ratio = "ratio";
    inline constexpr const char* compRelease = "comp_release";
    inline constexpr const char* deEsser = "de_esser";
    inline constexpr const char* limiter = "limiter";
    inline constexpr const char* limitLevel = "limit_level";
    inline constexpr const char* limitAttack = "limit_attack";
    inline constexpr const char* limitRelease = "limit_release";
    inline constexpr const char* analog = "analog";
    inline constexpr const char* meter = "meter";
    inline constexpr const char* power = "power";
} // namespace ids

/** The ids in layout order; the processor's raw-value table follows it. */
constexpr int numParameters = 13;
extern const std::array<const char*, numParameters> parameterIds;

// The parameter kinds are the bus compressor's (its choice the FET compressor's), from the framework.
using SwitchParameter = qmfx::OnOffSwitchParameter;
using ChoiceParameter = qmfx::TextChoiceParameter;
using qmfx::floatParam;

/** The input knob's 841 positions, -24..18 dB in 0.1 dB values (equal neighbours in places),
    built once from the measured rows; host automation depends on it staying as it is. */
constexpr int taperSize = 841;
const std::array<float, taperSize>& inputTaper();

/** The 21 measured rows: the value at normalised 0, 0.05 .. 1. */
extern const std::array<float, 21> inputTaperRows;

float inputFromNormalised (float x) noexcept;
float inputToNormalised (float decibels) noexcept;
float snapInput (float decibels) noexcept;
juce::NormalisableRange<float> inputRange();

juce::String decibelText (float value);
juce::String limitLevelText (float value);
juce::String ratioText (int index);
juce::String compReleaseText (int index);
juce::String limitReleaseText (int index);
juce::String limitAttackText (int index);
juce::String analogText (int index);
juce::String meterText (int index);

float inputFromText (const juce::String& text);
float outputFromText (const juce::String& text);
float limitLevelFromText (const juce::String& text);
int switchFromText (const juce::String& text, int fallback);
int deEsserFromText (const juce::String& text, int fallback);
int ratioFromText (const juce::String& text, int fallback);
int compReleaseFromText (const juce::String& text, int fallback);
int limitReleaseFromText (const juce::String& text, int fallback);
int limitAttackFromText (const juce::String& text, int fallback);
int analogFromText (const juce::String& text, int fallback);
int meterFromText (const juce::String& text, int fallback);

/** A typed time: "ms" milliseconds, "s" seconds, no unit seconds up to 10 and milliseconds above. */
bool parseSeconds (const juce::String& text, double& seconds);
/** The index of the entry nearest to value in log distance; the lower index on a tie. */
int nearestInLog (double value, const double* table, int count);

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace istrova
