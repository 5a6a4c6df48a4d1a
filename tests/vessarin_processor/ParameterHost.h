#pragma once

#include "effects/vessarin/HostState.h"
#include "effects/vessarin/Parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** A bare processor that hosts the reverb's parameter tree and bypass parameter, and keeps the
    preset bookkeeping the way the reverb processor does, so parameters, presets and host state
    can be tested without the engine. */
class ParameterHost : public juce::AudioProcessor
{
public:
    explicit ParameterHost (qmfx::ChannelLayout layout = qmfx::ChannelLayout::stereo);

    juce::RangedAudioParameter& parameter (const juce::String& id);
    float plain (const juce::String& id);
    void setPlain (const juce::String& id, float plainValue);

    juce::AudioProcessorValueTreeState parameters;
    std::unique_ptr<juce::AudioParameterBool> bypass;
    vessarin::HostState bookkeeping;
    int changeCount = 0;

    // juce::AudioProcessor
    const juce::String getName() const override { return "ParameterHost"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    juce::AudioProcessorParameter* getBypassParameter() const override { return bypass.get(); }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& block) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
};
