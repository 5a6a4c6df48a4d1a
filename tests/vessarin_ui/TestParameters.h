#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace vessarin_ui_test
{
/** A tiny processor whose parameter tree has the reverb's parameter ids with their ranges and
    defaults, so the widgets can be hosted on real parameters. "probe" (0..1, default 0.5) is a
    plain float for cases the reverb's own parameters cannot show. */
class TestProcessor : public juce::AudioProcessor
{
public:
    explicit TestProcessor (int channelMode = 2);
    ~TestProcessor() override;

    juce::RangedAudioParameter& parameter (const juce::String& id);

    const juce::String getName() const override { return "WidgetTest"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState state;
};

/** Counts the host gestures and value changes of one parameter. */
class GestureCounter : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureCounter (juce::AudioProcessorParameter& parameter);
    ~GestureCounter() override;

    void clear();

    int begins = 0;
    int ends = 0;
    int changes = 0;
    int changesOutsideGesture = 0; ///< value changes sent while no gesture was open
    int maxOpen = 0;               ///< most gestures open at once

private:
    void parameterValueChanged (int, float) override;
    void parameterGestureChanged (int, bool starting) override;

    juce::AudioProcessorParameter& param;
    int open = 0;
};
} // namespace vessarin_ui_test
