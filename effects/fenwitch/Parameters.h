#pragma once

#include "framework/ParameterKinds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <vector>

/** The Fenwitch bus compressor's eleven parameters: ids, layout order, the parameter classes and
    the product's texts and readers. The bypass parameter is the processor's own. The console
    compressor uses floatParam and SwitchParameter as well. */
namespace fenwitch
{
namespace ids
{
    inline constexpr const char* threshold = "threshold";
    inline constexpr const char* ratio = "ratio";
    inline constexpr const char* attack = "attack";
    inline constexpr const char* release = "release";
    inline constexpr const char* makeup = "makeup";
    inline constexpr const char* scHpf = "sc_hpf";
    inline constexpr const char* analog = "analog";
    inline constexpr const char* power = "power";
    inline constexpr const char* autofade = "autofade";
    inline constexpr const char* fadeRate = "fade_rate";
    inline constexpr const char* extSc = "ext_sc";
} // namespace ids

/** The ids in layout order; the processor's raw-value table follows it. */
constexpr int numParameters = 11;
extern const std::array<const char*, numParameters> parameterIds;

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
    extScIndex
};

/** (id, name, choices, default, index-to-text, text-to-index): typed text goes through
    text-to-index with the current index as fallback, clamped to the list. */
using ChoiceParameter = qmfx::TextChoiceParameter;

/** A plain float parameter: (id, name, range, default, label, value-to-text, text-to-value). */
using qmfx::floatParam;

/** An on/off switch whose typed text is read by the product's reader with fallback -1; text the
    reader does not recognise keeps the switch where it is. */
using SwitchParameter = qmfx::OnOffSwitchParameter;

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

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

int parseRatioText (const juce::String& text, int fallback);
int parseAttackText (const juce::String& text, int fallback);
int parseReleaseText (const juce::String& text, int fallback);
int parseScHpfText (const juce::String& text, int fallback);

int parseAnalogText (const juce::String& text, int fallback);
int parsePowerText (const juce::String& text, int fallback);
int parseAutofadeText (const juce::String& text, int fallback);
int parseExternalSidechainText (const juce::String& text, int fallback);
} // namespace fenwitch
