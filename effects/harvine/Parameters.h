#pragma once

#include "effects/harvine/ParameterTable.h"
#include "effects/harvine/dsp/BandTypes.h"
#include "framework/ChoiceParameter.h"
#include "framework/SwitchParameter.h"
#include "framework/ValueParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The equalizer's parameters: the layout (65 stereo, 33 mono), the band ids, names, defaults
    and type lists, the frequency and Q ranges, and the value texts and text readers. Readers of
    typed text never answer NaN for the gain, frequency and output parameters: text without a
    number gives 0 dB, the band's default frequency or 0 dB. */
namespace harvine
{
/** "b" (left or only side) or "r" (right), band + 1, "_" and the field: "b1_on", "r6_q". */
juce::String bandParamId (int band, int field, bool right);
/** "Band " or "Right ", band + 1, a blank and "On", "Type", "Gain", "Freq" or "Q". */
juce::String bandParamName (int band, int field, bool right);

struct BandDefaults
{
    bool on;
    int typeIndex;
    float gain, freq, q;
};
/** A band's defaults (an index above 4 gets band 6's). */
BandDefaults bandDefaults (int band);
/** The band's type names in list order (2 or 4). */
juce::StringArray bandTypeChoices (int band);

// Ranges
juce::NormalisableRange<float> freqRange();
juce::NormalisableRange<float> qRange();
double freqToProportion (double hz);
double freqFromProportion (double proportion);
double snapFreq (double hz);
double qToProportion (double q);
double qFromProportion (double proportion);
/** Exactly 1/sqrt 2 or sqrt 2 within 5e-4 of them, else q to 0.01, clamped to 0.26..6.5. */
double snapQ (double q);
/** Every type but Bell keeps q within the single-precision 1/sqrt 2 .. sqrt 2. */
float limitQForType (float q, bool limited);

// Texts
juce::String gainToText (float db);
float gainFromText (const juce::String& text);
juce::String freqToText (float hz);
/** A "k" unit multiplies by 1000; without "hz", a number below 16 is read as kHz; no number:
    `fallback`. Whole hertz, 16..21357. */
float freqFromText (const juce::String& text, float fallback);
/** The unit word after the leading number (normalised, blanks removed, trailing dots dropped). */
juce::String unitSuffix (const juce::String& text);
juce::String outputToText (float db);
float outputFromText (const juce::String& text);
juce::String qToText (double q);
/** The choice index a typed name or alias gives in this band's list; -1 for none. */
int parseBandType (int band, const juce::String& text);

using SwitchParameter = qmfx::SwitchParameter;

/** A band's type: a choice among the band's types, typed as names, aliases or a choice digit. */
class BandTypeParameter : public qmfx::ChoiceParameter
{
public:
    BandTypeParameter (int band, bool right);
    int getBand() const noexcept { return band; }
    /** The engine's type code of the current choice. */
    int getTypeCode() const noexcept;

private:
    const int band;
};

/** A band's Q: its texts and typed values keep every type but Bell within 1/sqrt 2 .. sqrt 2. */
class BandQParameter : public qmfx::ValueParameter
{
public:
    BandQParameter (int band, bool right, float defaultQ);
    void setTypeParameter (const BandTypeParameter* type) noexcept { typeParameter = type; }
    bool isShelfLimited() const noexcept;

private:
    const BandTypeParameter* typeParameter = nullptr;
};

/** Appends a band's on, type, gain, freq and q parameters. */
void addBand (juce::AudioProcessorValueTreeState::ParameterLayout& layout, int band, bool right);
/** The left bands, "output", "analyzer", "power", and with channelCount 2 "link", "right_out" and
    the right bands. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (int channelCount);
} // namespace harvine
