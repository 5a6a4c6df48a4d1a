#pragma once

#include "framework/ChannelLayout.h"
#include "framework/PresetHost.h"
#include "framework/PresetState.h"
#include "framework/ui/EditorScaleState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/** A minimal effect used only by tests: a gain with a wet/dry mix, a "power" switch, the
    framework bypass, three factory presets, user presets and host state. It exercises every
    framework road a real product takes. */
class SkeletonAudioProcessor : public juce::AudioProcessor,
                               public qmfx::PresetHost,
                               private juce::Timer
{
public:
    struct Values
    {
        float gainDb = 0.0f;
        float mix = 1.0f;
    };

    struct FactoryPreset
    {
        const char* name;
        Values values;
    };

    static const std::array<FactoryPreset, 3> factoryPresets;

    explicit SkeletonAudioProcessor (qmfx::ChannelLayout layout);
    ~SkeletonAudioProcessor() override;

    // juce::AudioProcessor
    const juce::String getName() const override { return "Skeleton"; }
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    bool isBusesLayoutSupported (const BusesLayout&) const override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;
    juce::AudioProcessorParameter* getBypassParameter() const override { return bypass.get(); }
    int getNumPrograms() override { return getNumFactoryPresets(); }
    int getCurrentProgram() override { return getCurrentFactoryIndex(); }
    void setCurrentProgram (int index) override { selectFactoryPreset (index); }
    const juce::String getProgramName (int index) override { return getFactoryPresetName (index); }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // qmfx::PresetHost
    int getNumFactoryPresets() const override { return (int) factoryPresets.size(); }
    int getCurrentFactoryIndex() const override { return presetState.getCurrentFactoryIndex(); }
    void selectFactoryPreset (int index) override;
    juce::String getFactoryPresetName (int index) const override;
    bool loadUserPreset (const juce::String& name) override;
    bool saveUserPreset (const juce::String& name) override;
    void clearUserPreset() override;
    juce::String getCurrentPresetName() const override { return presetState.name(); }
    bool isUserPresetActive() const override { return presetState.isUserPreset(); }
    bool isEdited() const override;
    int getPresetChangeCount() const override { return presetState.getChangeCount(); }
    qmfx::PresetStore& getPresetStore() const override;

    juce::AudioProcessorValueTreeState& getParameters() noexcept { return parameters; }
    qmfx::ui::EditorScaleState& getEditorScale() noexcept { return editorScale; }

    /** Applies a pending factory program; public so tests can stand in for the timer. */
    void applyPendingProgram();

private:
    void timerCallback() override { applyPendingProgram(); }
    Values currentValues() const;
    void applyValues (const Values&);
    void applyFactoryPreset (int index);
    std::unique_ptr<juce::XmlElement> presetElement() const;

    juce::AudioProcessorValueTreeState parameters;
    std::unique_ptr<juce::AudioParameterBool> bypass;
    qmfx::ui::EditorScaleState editorScale { 0.85f };
    qmfx::PresetState<Values> presetState;
    juce::SmoothedValue<float> smoothedGain;
};
