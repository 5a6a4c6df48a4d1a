#pragma once

#include "effects/vessarin/Parameters.h"
#include "effects/vessarin/PresetValues.h"
#include "effects/vessarin/dsp/EngineHost.h"
#include "effects/vessarin/dsp/ReverbSettings.h"
#include "framework/ChannelLayout.h"
#include "framework/PresetHost.h"
#include "framework/PresetState.h"
#include "framework/ui/EditorScaleState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

/** The reverb's plug-in instance, built once per channel mode (stereo 2, mono 1).

    Its own work is small: one settings snapshot per block from the raw parameter values, the
    activity decision (power on, bypass off), the hand-over to the engine host, and the meters the
    editor takes. Engines are built on the engine host's thread, never here.

    Threads: processBlock runs on the audio thread and touches only atomics, the meters and the
    engine host's audio side. Presets, state, the 33 ms timer and construction run on the message
    thread; hosts may also save or restore state and change programs from their own threads, so
    program indexes, the change count, the view and the editor scale are atomics and the preset
    bookkeeping (name, flag, loaded values) sits behind qmfx::PresetState's lock. Program changes
    that arrive off the message thread wait as a pending index for the timer. */
class VessarinAudioProcessor : public juce::AudioProcessor,
                               public qmfx::PresetHost,
                               private juce::Timer
{
public:
    explicit VessarinAudioProcessor (qmfx::ChannelLayout layout);
    ~VessarinAudioProcessor() override;

    // juce::AudioProcessor
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return tailSeconds; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool supportsMPE() const override { return false; }
    bool isMidiEffect() const override { return false; }
    void reset() override;
    juce::AudioProcessorParameter* getBypassParameter() const override { return bypassParameter.get(); }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return getNumFactoryPresets(); }
    int getCurrentProgram() override { return getCurrentFactoryIndex(); }
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override { return getFactoryPresetName (index); }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& block) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    // qmfx::PresetHost
    int getNumFactoryPresets() const override;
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

    /** Power on (raw value at least 0.5) and bypass off (below 0.5): the one activity rule. */
    bool isActive() const noexcept;

    /** The engine's settings from the raw parameter values, one atomic load each: type rounded
        and clamped to 0..11, decorrelation to 0..6 (0 in the mono build). Any thread; the decay
        display calls it too. */
    vessarin::dsp::ReverbSettings makeSettings() const noexcept;

    /** Sets one parameter by id from a plain value (snapped, normalised, sent to the host only
        when it changes). Unknown ids are ignored. Message thread. */
    void setPlainValue (const juce::String& id, float plainValue);

    /** The values a preset would store now; decorrelation is 0 in the mono build. */
    vessarin::PresetValues currentPresetValues() const;

    /** Sets every preset parameter (never power or bypass) and posts the settings to the engine
        host at once; answers the generation of that post. Message thread. */
    int applyPresetValues (const vessarin::PresetValues& values);

    /** Applies the factory program a host queued off the message thread; the timer calls it. */
    void applyPendingProgram();

    /** Peaks and mean squares per channel since the last call, taken with exchanges so nothing
        the audio thread adds is lost or counted twice. Editor timer. */
    struct MeterReading
    {
        std::array<float, 2> peak {};
        std::array<float, 2> meanSquare {};
        int blocks = 0;
    };
    MeterReading takeMeterReading() noexcept;

    int getChannelMode() const noexcept { return channelMode; }
    juce::AudioProcessorValueTreeState& getParameters() noexcept { return parameters; }
    qmfx::ui::EditorScaleState& getEditorScale() noexcept { return scaleState; }
    int getView() const noexcept { return view.load(); }
    void setView (int newView) noexcept { view.store (juce::jlimit (0, maxView, newView)); }

    static constexpr double tailSeconds = 20.0;
    static constexpr int maxView = 3;
    static constexpr float defaultEditorScale = 0.85f;

private:
    void timerCallback() override { applyPendingProgram(); }
    void applyFactoryPreset (int index);
    /** Program index from any thread: applied here on the message thread, else left pending. */
    void changeProgram (int index);
    void postCurrentSettings();
    float rawValue (int layoutIndex) const noexcept;
    void updateMeters (const juce::AudioBuffer<float>& buffer) noexcept;

    // Declaration order is destruction order in reverse: the engine host (and its build thread)
    // goes before the bypass parameter and the parameter tree it reads.
    juce::AudioProcessorValueTreeState parameters;
    qmfx::ui::EditorScaleState scaleState { defaultEditorScale };
    std::atomic<int> view { maxView };
    std::unique_ptr<juce::AudioParameterBool> bypassParameter;
    const int channelMode;
    vessarin::dsp::EngineHost engineHost;
    std::array<std::atomic<float>*, vessarin::numParameters> rawValues {};
    qmfx::PresetState<vessarin::PresetValues> presetState;

    std::array<std::atomic<float>, 2> meterPeak {};
    std::array<std::atomic<float>, 2> meterSquareSum {};
    std::atomic<int> meterBlocks { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VessarinAudioProcessor)
};
