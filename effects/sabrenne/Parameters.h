#pragma once

#include "effects/sabrenne/ParameterTable.h"
#include "framework/ParameterKinds.h"
#include "framework/ParameterText.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** The flanger's parameters: the layout, the four parameter classes and the product's value texts
    and typed-text readers. Every reader normalises the text first and answers its fallback for
    text it cannot read, so such text leaves the parameter where it is. */
namespace sabrenne
{
/** (id, name, range, default, label, value-to-text, text-to-value). */
using ValueParameter = qmfx::LabelledValueParameter;
/** (id, name, choices, default index, index-to-text, text-to-index). */
using ChoiceParameter = qmfx::TextChoiceParameter;
/** (id, name, default, reader): the reader answers 1, 0 or its fallback (-1 keeps the switch). */
using SwitchParameter = qmfx::OnOffSwitchParameter;
using qmfx::logRange;

/** The LFO rate: its text says " /beat" while "sync" is on, " Hz" otherwise. The processor hands
    it the raw value of "sync" once the tree exists; until then it reads as Manual. */
class RateParameter : public ValueParameter
{
public:
    RateParameter();
    ~RateParameter() override;

    void setSyncSource (const std::atomic<float>* syncValue) noexcept { sync.store (syncValue); }
    bool isSynced() const noexcept;

    juce::String getText (float normalisedValue, int maximumLength) const override;

private:
    std::atomic<const std::atomic<float>*> sync { nullptr };
};

/** The layout in table order; `withStereo` adds "stereo" (the two-output builds). */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (bool withStereo);

extern const juce::StringArray filterTypeChoices, syncChoices, waveformChoices;

// Value texts.
juce::String percentText (float value);
juce::String frequencyText (float kHz);
juce::String delayText (float ms);
juce::String gainText (float dB);
juce::String degreesText (float degrees);
juce::String rateText (float rate, bool synced);
juce::String unsyncedRateText (float rate);
juce::String filterTypeText (int index);
juce::String syncText (int index);
juce::String waveformText (int index);

// Typed-text readers: text and fallback to a plain value.
float readPercent (const juce::String& text, float fallback);
float readFrequency (const juce::String& text, float fallback);
float readDelay (const juce::String& text, float fallback);
float readGain (const juce::String& text, float fallback);
float readDegrees (const juce::String& text, float fallback);
float readRate (const juce::String& text, float fallback);

// Word readers: text and fallback to 1, 0 or the fallback.
int readInvertWords (const juce::String& text, int fallback);
int readHoldWords (const juce::String& text, int fallback);
int readFilterWords (const juce::String& text, int fallback);
int readSyncWords (const juce::String& text, int fallback);
int readWaveformWords (const juce::String& text, int fallback);
} // namespace sabrenne
