#pragma once

#include "effects/ostrel/PresetSettings.h"
#include "effects/ostrel/dsp/CrackleEngine.h"
#include "framework/ChannelLayout.h"
#include "framework/PresetHost.h"
#include "framework/PresetState.h"
#include "framework/ui/EditorScaleState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

namespace ostrel
{
/** The controls written into the engine before each block. */
struct EngineControls
{
    double threshold = 0.0;
    double reduction = 0.0;
    bool monitorDifference = false;
    bool enabled = true;
};
} // namespace ostrel

/** The crackle remover's plug-in instance, built once per channel mode (stereo 2, mono 1).

    The audio thread reads the four raw parameter values once per block into the engine's
    controls, runs the engine in pieces of its prepared block size, and hands the editor what it
    shows: the removed part's peak and the output peaks (raised by compare-and-swap, taken by the
    editor's exchange) and the display samples through a single-reader, single-writer FIFO.

    Presets and host state run on the message thread or the host's state threads; program indexes,
    the change count and the editor scale are atomics, and the preset bookkeeping (name, user flag,
    values at the last load) sits behind qmfx::PresetState's lock, so a state save on a host thread
    never races the preset bar. Program changes from other threads wait for the 33 ms timer. */
class OstrelAudioProcessor : public juce::AudioProcessor, public qmfx::PresetHost, private juce::Timer
{
public:
    explicit OstrelAudioProcessor (qmfx::ChannelLayout layout);
    ~OstrelAudioProcessor() override;

    // juce::AudioProcessor
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool supportsMPE() const override { return false; }
    bool isMidiEffect() const override { return false; }
    void reset() override;
    juce::AudioProcessorParameter* getBypassParameter() const override { return bypassParameter.get(); }
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;
    int getNumPrograms() override { return ostrel::kNumFactoryPresets; }
    int getCurrentProgram() override { return getCurrentFactoryIndex(); }
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override { return getFactoryPresetName (index); }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& block) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    // qmfx::PresetHost
    int getNumFactoryPresets() const override { return ostrel::kNumFactoryPresets; }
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

    /** Threshold and reduction clamped to 0..100, monitor and power above 0.5. */
    ostrel::EngineControls makeEngineControls() const noexcept;
    /** The same with enabled also requiring bypass off: what every engine write uses. */
    ostrel::EngineControls makeBlockControls() const noexcept;

    ostrel::PresetSettings currentPreset() const;
    void applyPreset (const ostrel::PresetSettings& settings);
    void applyFactoryPreset (int index);
    /** Sets one parameter by id from a plain value (snapped, normalised, sent to the host only
        when it changes). Unknown ids are ignored. */
    void setPlainValue (const juce::String& id, float plainValue);

    // For the editor (message thread).
    int getChannelMode() const noexcept { return channelMode; }
    juce::AudioProcessorValueTreeState& getParameters() noexcept { return parameters; }
    qmfx::ui::EditorScaleState& getEditorScale() noexcept { return editorScale; }
    float takeRemovedPeak() noexcept { return removedPeak.exchange (0.0f); }
    float takeOutputPeak (int channel) noexcept { return outputPeak[(size_t) (channel & 1)].exchange (0.0f); }
    double getSampleRateForDisplay() const noexcept { return sampleRate.load(); }
    /** Moves up to maxCount waiting display samples (oldest first) into the two arrays; the
        editor is the only reader. */
    int readDisplay (float* audio, float* removed, int maxCount) noexcept;
    int displayReady() const noexcept { return displayFifo.getNumReady(); }

    const ostrel::dsp::CrackleEngine& getEngine() const noexcept { return engine; }

    static constexpr int displayCapacity = 65536;
    static constexpr float defaultEditorScale = 0.79f;

private:
    void timerCallback() override;
    void changeProgram (int index);
    void writeControls (const ostrel::EngineControls& c) noexcept;
    void pushDisplay (const float* audio, const float* removed, int count) noexcept;
    float raw (int index) const noexcept;

    std::unique_ptr<juce::AudioParameterBool> bypassParameter;
    juce::AudioProcessorValueTreeState parameters;
    qmfx::ui::EditorScaleState editorScale { defaultEditorScale };
    std::atomic<float> removedPeak { 0.0f };
    std::array<std::atomic<float>, 2> outputPeak {};
    juce::AbstractFifo displayFifo { displayCapacity };
    std::vector<float> displayAudio, displayRemoved;
    std::atomic<double> sampleRate { 48000.0 };
    const int channelMode;
    ostrel::dsp::CrackleEngine engine;
    std::array<std::atomic<float>*, 4> rawValues {};
    qmfx::PresetState<ostrel::PresetSettings> presetState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstrelAudioProcessor)
};
