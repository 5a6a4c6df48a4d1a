/*
 * Fixes the order, ranges and defaults that the rest of the compressor relies on, in one constexpr
 * table indexed by an enum. The id constants are taken from the table's rows, so an id is spelled
 * once and cannot drift from its row. Around the table stand paired functions: one set turns a
 * value or a choice index into text, the other reads text back into a value or an index.
 */
#pragma once

#include "framework/CommonRows.h"
#include "framework/ParameterRow.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>
#include <vector>

/** The Fenwitch bus compressor's eleven parameters: ids, names, ranges, steps and defaults in
    layout order (the layout, the processor's raw values and the tests read them from the table),
    and the product's texts and readers. The bypass parameter is the processor's own. */
namespace fenwitch
{
using Kind = qmfx::ParameterKind;

// Each enumerator is a row number in parameterTable, so a new parameter needs its enumerator and
// its row at the same position. numParameters must stay last, since it sizes the table.
enum ParameterIndex : size_t
{
    thresholdIndex,
    ratioIndex,
    attackIndex,
    releaseIndex,
    makeupIndex,
    scHpfIndex,
    analogIndex,
    powerIndex,
    autofadeIndex,
    fadeRateIndex,
    extScIndex,
    numParameters
};

// The columns run id, name, kind, minimum, maximum, step, default and unit. A choice's range is
// its first and last index: Ratio's 0 to 2 with default 1 means three choices, the middle one
// preset. A row left out would shift the later ones away from their enumerators.
inline constexpr qmfx::ParameterRow parameterTable[numParameters] {
    { "threshold", "Threshold", Kind::value, -15.0f, 15.0f, 0.1f, 9.0f, "" },
    { "ratio", "Ratio", Kind::choice, 0.0f, 2.0f, 1.0f, 1.0f, "" },
    { "attack", "Attack", Kind::choice, 0.0f, 5.0f, 1.0f, 2.0f, "" },
    { "release", "Release", Kind::choice, 0.0f, 4.0f, 1.0f, 3.0f, "" },
    { "makeup", "Makeup", Kind::value, -5.0f, 15.0f, 0.1f, 3.0f, "dB" },
    { "sc_hpf", "Sidechain HPF", Kind::choice, 0.0f, 4.0f, 1.0f, 0.0f, "" },
    { "analog", "Analog", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    qmfx::powerRow,
    { "autofade", "Autofade", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "fade_rate", "Fade Rate", Kind::value, 1.0f, 60.0f, 1.0f, 1.0f, "s" },
    { "ext_sc", "External Sidechain", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" },
};

namespace ids
{
    inline constexpr const char* threshold = parameterTable[thresholdIndex].id;
    inline constexpr const char* ratio = parameterTable[ratioIndex].id;
    inline constexpr const char* attack = parameterTable[attackIndex].id;
    inline constexpr const char* release = parameterTable[releaseIndex].id;
    inline constexpr const char* makeup = parameterTable[makeupIndex].id;
    inline constexpr const char* scHpf = parameterTable[scHpfIndex].id;
    inline constexpr const char* analog = parameterTable[analogIndex].id;
    inline constexpr const char* power = parameterTable[powerIndex].id;
    inline constexpr const char* autofade = parameterTable[autofadeIndex].id;
    inline constexpr const char* fadeRate = parameterTable[fadeRateIndex].id;
    inline constexpr const char* extSc = parameterTable[extScIndex].id;
} // namespace ids

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

// These are built at run time, unlike the table, so static initialisers in other source files must
// not read them.
extern const juce::StringArray ratioChoices, attackChoices, releaseChoices, scHpfChoices;

juce::String thresholdText (float value);
juce::String makeupText (float value);
juce::String fadeRateText (float value);
juce::String ratioText (int index);
juce::String attackText (int index);
juce::String releaseText (int index);
juce::String scHpfText (int index);

float parseThresholdText (const juce::String& text);
float parseMakeupText (const juce::String& text);
float parseFadeRateText (const juce::String& text);

/** The index of the value nearest to x on a log scale; the first wins a tie. */
int nearestInLogDomain (double x, const std::vector<double>& values);

// fallback is a choice index, not a value; presetFromXml passes the record's default here.
int parseRatioText (const juce::String& text, int fallback);
int parseAttackText (const juce::String& text, int fallback);
int parseReleaseText (const juce::String& text, int fallback);
int parseScHpfText (const juce::String& text, int fallback);

int parseAnalogText (const juce::String& text, int fallback);
int parsePowerText (const juce::String& text, int fallback);
int parseAutofadeText (const juce::String& text, int fallback);
int parseExternalSidechainText (const juce::String& text, int fallback);
} // namespace fenwitch
