#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>

namespace qmtest
{
/** A processor with nothing behind its parameters: no audio, editor, programs or state. The tests'
    small parameter hosts derive from it and override only what they add. Header-only, so fixture
    libraries shared with the render tool can use it without the test main. */
class BareProcessor : public juce::AudioProcessor
{
public:
    explicit BareProcessor (juce::String processorName) : name (std::move (processorName)) {}

    BareProcessor (juce::String processorName, const BusesProperties& buses)
        : juce::AudioProcessor (buses), name (std::move (processorName))
    {
    }

    const juce::String getName() const override { return name; }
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

private:
    const juce::String name;
};

/** A BareProcessor hosting a parameter tree ("PARAMETERS") made from a layout, with look-ups by id. */
class ParameterTreeProcessor : public BareProcessor
{
public:
    ParameterTreeProcessor (juce::String processorName, juce::AudioProcessorValueTreeState::ParameterLayout layout)
        : BareProcessor (std::move (processorName)), parameters (*this, nullptr, "PARAMETERS", std::move (layout))
    {
    }

    ParameterTreeProcessor (juce::String processorName, const BusesProperties& buses,
                            juce::AudioProcessorValueTreeState::ParameterLayout layout)
        : BareProcessor (std::move (processorName), buses),
          parameters (*this, nullptr, "PARAMETERS", std::move (layout))
    {
    }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = parameters.getParameter (id);
        jassert (p != nullptr);
        return *p;
    }

    float plain (const juce::String& id) { return parameters.getRawParameterValue (id)->load(); }

    juce::AudioProcessorValueTreeState parameters;
};
} // namespace qmtest
