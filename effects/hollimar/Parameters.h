#pragma once

#include "framework/CommonRows.h"
#include "framework/ParameterRow.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>

/** The Hollimar compressor's nine parameters: ids, names, ranges, steps and defaults in layout
    order, and the product's own texts and readers (hum, meter, mix and trim are the FET
    compressor's). The layout, the processor's raw values and the tests read them from the
    table. The bypass parameter is the processor's own, outside this layout. */
namespace hollimar
{
using Kind = qmfx::ParameterKind;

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
    powerIndex,
    numParameters
};

inline constexpr qmfx::ParameterRow parameterTable[numParameters] {
    { "peak", "Peak Reduction", Kind::value, 0.0f, 10.0f, 0.01f, 0.0f, "" },
    { "gain", "Gain", Kind::value, 0.0f, 10.0f, 0.01f, 4.08f, "" },
    { "mode", "Mode", Kind::choice, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "emphasis", "Emphasis", Kind::value, 0.0f, 100.0f, 0.1f, 0.0f, "%" },
    qmfx::fet::humRow,
    qmfx::fet::meterRow,
    qmfx::fet::mixRow,
    qmfx::fet::trimRow,
    qmfx::powerRow,
};

namespace ids
{
    inline constexpr const char* peak = parameterTable[peakIndex].id;
    inline constexpr const char* gain = parameterTable[gainIndex].id;
    inline constexpr const char* mode = parameterTable[modeIndex].id;
    inline constexpr const char* emphasis = parameterTable[emphasisIndex].id;
    inline constexpr const char* hum = parameterTable[humIndex].id;
    inline constexpr const char* meter = parameterTable[meterIndex].id;
    inline constexpr const char* mix = parameterTable[mixIndex].id;
    inline constexpr const char* trim = parameterTable[trimIndex].id;
    inline constexpr const char* power = parameterTable[powerIndex].id;
} // namespace ids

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
