#pragma once

#include "effects/vessarin/Parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace decaytest
{
/** A bare processor carrying the reverb's real parameter tree, so the display can be hosted on the
    parameters the editor will give it. */
class ReverbTree : public juce::AudioProcessor
{
public:
    explicit ReverbTree (qmfx::ChannelLayout layout = qmfx::ChannelLayout::stereo)
        : parameters (*this, nullptr, "PARAMETERS", vessarin::createParameterLayout (layout))
    {
    }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = parameters.getParameter (id);
        jassert (p != nullptr);
        return *p;
    }

    /** Sets a plain value the way a host would (snapped, as one normalised value). */
    void setPlain (const juce::String& id, float plainValue)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (p.getNormalisableRange().snapToLegalValue (plainValue)));
    }

    float plain (const juce::String& id) { return parameters.getRawParameterValue (id)->load(); }

    juce::AudioProcessorValueTreeState parameters;

    const juce::String getName() const override { return "ReverbTree"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};
} // namespace decaytest
