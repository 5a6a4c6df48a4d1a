#pragma once

#include "effects/bressik/ParameterTable.h"
#include "framework/ChoiceParameter.h"
#include "framework/SwitchParameter.h"
#include "framework/ValueParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>

/** The delay's parameter classes, laws, value texts and typed-text readers. Readers clean the
    text (qmfx::normaliseValueText, then stripTrailingPunctuation) and answer their fallback for
    text they cannot read, which keeps the parameter where it is. Any thread. */
namespace bressik
{
/** A number parameter: (id, name, range, default, label, value-to-text, text-to-value). */
class ValueParameter : public qmfx::ValueParameter
{
public:
    using ToText = std::function<juce::String (float)>;
    using FromText = std::function<float (const juce::String& text, float fallback)>;
    ValueParameter (const juce::ParameterID& id, const juce::String& name, juce::NormalisableRange<float> range, float defaultValue,
                    const juce::String& label, ToText toText, FromText fromText);
};

/** An on/off parameter: (id, name, default, bool-to-text, text-to-bool giving 1, 0 or the fallback). */
class SwitchParameter : public qmfx::SwitchParameter
{
public:
    using ToText = std::function<juce::String (bool)>;
    using FromText = std::function<int (const juce::String& text, int fallback)>;
    SwitchParameter (const juce::ParameterID& id, const juce::String& name, bool defaultOn, ToText toText = nullptr,
                     FromText fromText = nullptr);
};

/** A choice parameter: (id, name, choices, default index, index-to-text, text-to-index). */
class ChoiceParameter : public qmfx::ChoiceParameter
{
public:
    using IndexToText = qmfx::ChoiceParameter::IndexToText;
    using TextToIndex = qmfx::ChoiceParameter::IndexReader;
    ChoiceParameter (const juce::ParameterID& id, const juce::String& name, const juce::StringArray& choices, int defaultIndex,
                     IndexToText indexToText, TextToIndex textToIndex);
};

/** A range whose conversions are the two law functions and whose snap clamps to [start, end]. */
juce::NormalisableRange<float> lawRange (float start, float end, std::function<double (double)> proportionOfValue,
                                         std::function<double (double)> valueOfProportion);

/** The time knob's upper half, 501 .. 3500 ms in 200 steps of proportion 0.0025. */
extern const std::array<float, 201> timeCurve;

double timeToProportion (double ms) noexcept;
double proportionToTime (double p) noexcept;
double cutToProportion (double hz) noexcept;
double proportionToCut (double p) noexcept;
double frequencyToProportion (double hz) noexcept;
double proportionToFrequency (double p) noexcept;

juce::String stripTrailingPunctuation (const juce::String& text);
juce::String unitLetters (const juce::String& cleanedText);
int parseSwitchText (const juce::String& text, int fallback);

juce::String timeText (float ms);
juce::String tempoText (float bpm);
juce::String percentText (float percent);
juce::String frequencyText (float hz);
juce::String lowCutText (float hz);
juce::String highCutText (float hz);
juce::String rateText (float hz);
juce::String outputText (float db);
juce::String phaseText (bool inverted);
juce::String syncText (int index);
juce::String noteText (int index);
juce::String analogText (int index);

float parseTimeText (const juce::String& text, float fallback);
float parseTempoText (const juce::String& text, float fallback);
float parseNumberText (const juce::String& text, float fallback);
float parseCutText (const juce::String& text, float fallback, float offValue);
float parseLowCutText (const juce::String& text, float fallback);
float parseHighCutText (const juce::String& text, float fallback);
float parseRateText (const juce::String& text, float fallback);
float parseOutputText (const juce::String& text, float fallback);
int parseSyncText (const juce::String& text, int fallback);
int parseNoteText (const juce::String& text, int fallback);
int parseAnalogText (const juce::String& text, int fallback);
int parseLofiText (const juce::String& text, int fallback);
int parsePhaseText (const juce::String& text, int fallback);

/** The layout of a build: all 17 parameters (channel mode 2) or the 15 of the mono build. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (int channelMode = 2);

/** The ids of a build, in layout order. */
juce::StringArray parameterIds (int channelMode);
} // namespace bressik
