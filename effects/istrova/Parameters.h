#pragma once

#include "framework/CommonRows.h"
#include "framework/ParameterRow.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstddef>

/** The console compressor's thirteen parameters (ids, names, ranges, steps and defaults in
    layout order, which the layout, the processor's raw values and the tests read), their texts
    and typed-text readers, and the input knob's taper. The bypass parameter is the processor's own, outside this layout. */
namespace istrova
{
using Kind = qmfx::ParameterKind;

enum ParameterIndex : size_t
{
    inputIndex,
    outputIndex,
    compressIndex,
    ratioIndex,
    compReleaseIndex,
    deEsserIndex,
    limiterIndex,
    limitLevelIndex,
    limitAttackIndex,
    limitReleaseIndex,
    analogIndex,
    meterIndex,
    powerIndex,
    numParameters
};

// Input runs on the knob's taper (inputRange), snapped to the 0.1 dB grid given here.
inline constexpr qmfx::ParameterRow parameterTable[numParameters] {
    { "input", "Input", Kind::value, -24.0f, 18.0f, 0.1f, -6.0f, "dB" },
    { "output", "Output", Kind::value, -18.0f, 18.0f, 0.1f, 0.0f, "dB" },
    { "compress", "Compress", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, "" },
    { "ratio", "Ratio", Kind::choice, 0.0f, 4.0f, 1.0f, 3.0f, "" },
    { "comp_release", "Comp Release", Kind::choice, 0.0f, 3.0f, 1.0f, 3.0f, "" },
    { "de_esser", "De-Esser", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "limiter", "Limiter", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "limit_level", "Limit Level", Kind::value, 4.0f, 12.0f, 0.5f, 12.0f, "dBu" },
    { "limit_attack", "Limit Attack", Kind::choice, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "limit_release", "Limit Release", Kind::choice, 0.0f, 3.0f, 1.0f, 3.0f, "" },
    { "analog", "Analog", Kind::choice, 0.0f, 3.0f, 1.0f, 0.0f, "" },
    qmfx::fet::meterRow,
    qmfx::powerRow,
};

namespace ids
{
    inline constexpr const char* input = parameterTable[inputIndex].id;
    inline constexpr const char* output = parameterTable[outputIndex].id;
    inline constexpr const char* compress = parameterTable[compressIndex].id;
    inline constexpr const char* ratio = parameterTable[ratioIndex].id;
    inline constexpr const char* compRelease = parameterTable[compReleaseIndex].id;
    inline constexpr const char* deEsser = parameterTable[deEsserIndex].id;
    inline constexpr const char* limiter = parameterTable[limiterIndex].id;
    inline constexpr const char* limitLevel = parameterTable[limitLevelIndex].id;
    inline constexpr const char* limitAttack = parameterTable[limitAttackIndex].id;
    inline constexpr const char* limitRelease = parameterTable[limitReleaseIndex].id;
    inline constexpr const char* analog = parameterTable[analogIndex].id;
    inline constexpr const char* meter = parameterTable[meterIndex].id;
    inline constexpr const char* power = parameterTable[powerIndex].id;
} // namespace ids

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
