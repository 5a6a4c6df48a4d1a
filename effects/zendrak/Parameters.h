#pragma once

#include "framework/ChoiceParameter.h"
#include "framework/ParameterKinds.h"
#include "framework/SwitchParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>

/** The bass channel strip's parameters, their texts and the preset record. The bypass parameter
    is the processor's own. */
namespace zendrak
{
namespace ids
{
    inline constexpr const char* inputSens = "input_sens";
    inline constexpr const char* bass = "bass";
    inline constexpr const char* bassColour = "bass_color";
    inline constexpr const char* treble = "treble";
    inline constexpr const char* trebleColour = "treble_color";
    inline constexpr const char* compress = "compress";
    inline constexpr const char* compressColour = "compress_color";
    inline constexpr const char* sub = "sub";
    inline constexpr const char* subColour = "sub_color";
    inline constexpr const char* distortion = "distortion";
    inline constexpr const char* distortionColour = "distortion_color";
    inline constexpr const char* pitch = "pitch";
    inline constexpr const char* pitchColour = "pitch_color";
    inline constexpr const char* output = "output";
    inline constexpr const char* power = "power";
    inline constexpr const char* balance = "balance";
} // namespace ids

/** Every id in layout order ("balance" last: the Mono-Stereo build has the first fifteen). */
constexpr int numParameters = 16;
extern const std::array<const char*, numParameters> parameterIds;

/** The colour parameters' ids in list order 0..5 (bass, treble, compress, sub, distortion, pitch). */
extern const std::array<const char*, 6> colourIds;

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
    ChoiceParameter (const juce::String& id, const juce::String& name, int listIndex);
    const int listIndex;
};

/** On/off: typed on or off words switch it, other text keeps it. */
using SwitchParameter = qmfx::SwitchParameter;

/** A linear float in minimum..maximum, step 0.1, default 0. */
std::unique_ptr<juce::AudioParameterFloat> floatParam (const juce::String& id, const juce::String& name, float minimum,
                                                       float maximum, const juce::String& label,
                                                       std::function<juce::String (float)> toText,
                                                       std::function<float (const juce::String&)> toValue);
std::unique_ptr<juce::AudioParameterFloat> amountParam (const juce::String& id, const juce::String& name);
std::unique_ptr<ChoiceParameter> colourParam (const juce::String& id, const juce::String& name, int listIndex);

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
