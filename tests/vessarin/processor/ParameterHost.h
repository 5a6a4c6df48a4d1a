#pragma once

#include "effects/vessarin/HostState.h"
#include "effects/vessarin/Parameters.h"
#include "tests/support/BareProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** A bare processor that hosts the reverb's parameter tree and bypass parameter, and keeps the
    preset bookkeeping the way the reverb processor does, so parameters, presets and host state
    can be tested without the engine. */
class ParameterHost : public qmtest::ParameterTreeProcessor
{
public:
    explicit ParameterHost (qmfx::ChannelLayout layout = qmfx::ChannelLayout::stereo);

    void setPlain (const juce::String& id, float plainValue);

    std::unique_ptr<juce::AudioParameterBool> bypass;
    vessarin::HostState bookkeeping;
    int changeCount = 0;

    // juce::AudioProcessor
    juce::AudioProcessorParameter* getBypassParameter() const override { return bypass.get(); }
    void getStateInformation (juce::MemoryBlock& block) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
};
