#pragma once

#include "framework/ChoiceParameter.h"
#include "framework/CommonRows.h"
#include "framework/ParameterRow.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>

/** The bass channel strip's parameters (ids, names, ranges, steps and defaults in layout order,
    which the layout, the processor's raw values and the tests read), their texts and the preset
    record. The bypass parameter is the processor's own. */
namespace zendrak
{
using Kind = qmfx::ParameterKind;

enum ParameterIndex : size_t
{
    inputSensIndex,
    bassIndex,
    bassColourIndex,
    trebleIndex,
    trebleColourIndex,
    compressIndex,
    compressColourIndex,
    subIndex,
    subColourIndex,
    distortionIndex,
    distortionColourIndex,
    pitchIndex,
    pitchColourIndex,
    outputIndex,
    powerIndex,
    balanceIndex,
    numParameters
};

/** Every parameter in layout order ("balance" last: the Mono-Stereo build has the first fifteen). */
inline constexpr qmfx::ParameterRow parameterTable[numParameters] {
    { "input_sens", "Input Sens", Kind::value, -10.0f, 10.0f, 0.1f, 0.0f, "dB" },
    { "bass", "Bass", Kind::value, -10.0f, 10.0f, 0.1f, 0.0f, "" },
    { "bass_color", "Bass Color", Kind::choice, 0.0f, 3.0f, 1.0f, 1.0f, "" },
    { "treble", "Treble", Kind::value, -10.0f, 10.0f, 0.1f, 0.0f, "" },
    { "treble_color", "Treble Color", Kind::choice, 0.0f, 3.0f, 1.0f, 1.0f, "" },
    { "compress", "Compress", Kind::value, -10.0f, 10.0f, 0.1f, 0.0f, "" },
    { "compress_color", "Compress Color", Kind::choice, 0.0f, 3.0f, 1.0f, 1.0f, "" },
    { "sub", "Sub", Kind::value, -10.0f, 10.0f, 0.1f, 0.0f, "" },
    { "sub_color", "Sub Color", Kind::choice, 0.0f, 1.0f, 1.0f, 1.0f, "" },
    { "distortion", "Distortion", Kind::value, -10.0f, 10.0f, 0.1f, 0.0f, "" },
    { "distortion_color", "Distortion Color", Kind::choice, 0.0f, 3.0f, 1.0f, 1.0f, "" },
    { "pitch", "Pitch", Kind::value, -10.0f, 10.0f, 0.1f, 0.0f, "" },
    { "pitch_color", "Pitch Color", Kind::choice, 0.0f, 3.0f, 1.0f, 1.0f, "" },
    { "output", "Output", Kind::value, -10.0f, 10.0f, 0.1f, 0.0f, "dB" },
    qmfx::powerRow,
    { "balance", "Balance", Kind::value, -6.0f, 6.0f, 0.1f, 0.0f, "dB" },
};

/** The Mono-Stereo build's parameters: all but "balance". */
inline constexpr size_t numMonoStereoParameters = balanceIndex;

namespace ids
{
    inline constexpr const char* inputSens = parameterTable[inputSensIndex].id;
    inline constexpr const char* bass = parameterTable[bassIndex].id;
    inline constexpr const char* bassColour = parameterTable[bassColourIndex].id;
    inline constexpr const char* treble = parameterTable[trebleIndex].id;
    inline constexpr const char* trebleColour = parameterTable[trebleColourIndex].id;
    inline constexpr const char* compress = parameterTable[compressIndex].id;
    inline constexpr const char* compressColour = parameterTable[compressColourIndex].id;
    inline constexpr const char* sub = parameterTable[subIndex].id;
    inline constexpr const char* subColour = parameterTable[subColourIndex].id;
    inline constexpr const char* distortion = parameterTable[distortionIndex].id;
    inline constexpr const char* distortionColour = parameterTable[distortionColourIndex].id;
    inline constexpr const char* pitch = parameterTable[pitchIndex].id;
    inline constexpr const char* pitchColour = parameterTable[pitchColourIndex].id;
    inline constexpr const char* output = parameterTable[outputIndex].id;
    inline constexpr const char* power = parameterTable[powerIndex].id;
    inline constexpr const char* balance = parameterTable[balanceIndex].id;
} // namespace ids

/** The colour parameters' table indices in list order 0..5 (bass, treble, compress, sub,
    distortion, pitch). */
inline constexpr size_t colourIndices[6] { bassColourIndex, trebleColourIndex, compressColourIndex,
                                           subColourIndex,  distortionColourIndex, pitchColourIndex };
/** Their ids in the same order. */
inline constexpr const char* colourIds[6] { ids::bassColour, ids::trebleColour,     ids::compressColour,
                                            ids::subColour,  ids::distortionColour, ids::pitchColour };

/** Colour list 0..5 (other indices are clamped into that range). */
const juce::StringArray& colourChoices (int listIndex);

juce::String amountToText (float value);
juce::String decibelsToText (float value);
juce::String balanceToText (float value);
float textToAmount (const juce::String& text);
float textToDecibels (const juce::String& text);
float textToBalance (const juce::String& text);

/** The entry of colour list `listIndex` a text names: a name, an off word, a switch word (sub),
    a plain index, a name at the start of the text or an abbreviation of at least three letters;
    `fallback` when nothing matches. */
int textToChoiceIndex (int listIndex, const juce::String& text, int fallback);

/** A colour choice that remembers which list it was built from. */
class ChoiceParameter : public qmfx::ChoiceParameter
{
public:
    ChoiceParameter (const qmfx::ParameterRow& row, int listIndex);
    const int listIndex;
};

/** The layout; "balance" only when channelMode is 2 (Stereo build). */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (int channelMode);

/** One complete set of preset values (plain parameter values; colours as choice indices). */
struct PresetRecord
{
    float inputSens = 0.0f, bass = 0.0f, treble = 0.0f, compress = 0.0f, sub = 0.0f, distortion = 0.0f, pitch = 0.0f,
          output = 0.0f, balance = 0.0f;
    int bassColour = 1, trebleColour = 1, compressColour = 1, subColour = 1, distortionColour = 1, pitchColour = 1;

    /** The eight amounts and levels in file order (inputSens .. output), and the six colours in
        list order (bass .. pitch). */
    static constexpr float PresetRecord::*floats[] { &PresetRecord::inputSens, &PresetRecord::bass,     &PresetRecord::treble,
                                                     &PresetRecord::compress,  &PresetRecord::sub,      &PresetRecord::distortion,
                                                     &PresetRecord::pitch,     &PresetRecord::output };
    static constexpr int PresetRecord::*colours[] { &PresetRecord::bassColour, &PresetRecord::trebleColour,
                                                    &PresetRecord::compressColour, &PresetRecord::subColour,
                                                    &PresetRecord::distortionColour, &PresetRecord::pitchColour };
};

} // namespace zendrak
