#pragma once

#include "effects/gorvath/CutLink.h"
#include "effects/gorvath/Parameters.h"
#include "effects/gorvath/PresetSettings.h"
#include "effects/gorvath/dsp/HumFilterBank.h"
#include "framework/ChannelLayout.h"
#include "framework/PresetHost.h"
#include "framework/PresetState.h"
#include "framework/ui/EditorScaleState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

/** The hum remover's plug-in instance, built once per channel mode (stereo 2, mono 1).

    Besides the template every restoration product follows (programs, preset bookkeeping, host
    state, pending-program timer), it keeps the eight harmonic cuts linked: in "Linked" or "Odd
    Even" mode a moved cut shifts its group, the engine uses the linked values at once and the
    partner parameters are pushed to the host later from the message thread (the async update or
    the next timer tick), never from the audio thread.

    Threads: processBlock on the audio thread reads atomics and only tries the cut-link lock (a
    lock without system calls); presets, timer, async update and editor run on the message thread;
    hosts may save or restore state and change programs from their own threads, so program
    indexes, change count and editor scale are atomics and the preset name, flag and loaded record
    sit in qmfx::PresetState. */
class GorvathAudioProcessor : public juce::AudioProcessor,
                              public qmfx::PresetHost,
                              private juce::Timer,
                              private juce::AsyncUpdater,
                              private juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit GorvathAudioProcessor (qmfx::ChannelLayout layout);
    ~GorvathAudioProcessor() override;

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
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return numPrograms; }
    int getCurrentProgram() override { return getCurrentFactoryIndex(); }
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override { return getFactoryPresetName (index); }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& block) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    // qmfx::PresetHost
    int getNumFactoryPresets() const override { return numPrograms; }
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

    /** Engine settings from the parameters and the linked cuts; active = power on. Any thread. */
    gorvath::dsp::HumSettings makeEngineSettings() const noexcept;
    /** The same with active also requiring bypass off: what each block runs with. */
    gorvath::dsp::HumSettings makeBlockSettings() const noexcept;

    /** The filter settings a preset would store now. */
    gorvath::PresetSettings currentPreset() const;
    /** Sets the preset's parameters (never input gain, power or bypass) and takes the cuts as
        they are, without linking. Message thread (or a host's state thread). */
    void applyPreset (const gorvath::PresetSettings& preset);
    /** Sets one parameter from a plain value: snapped, normalised, sent to the host only when it
        changes. Unknown ids are ignored. */
    void setPlainValue (const juce::String& id, float plainValue);

    /** The "link" value rounded and clamped to 0..2. */
    int getLinkMode() const noexcept;
    /** Runs the link logic and pushes the partner cuts that must follow. Message thread. */
    void flushLinkedCuts();
    /** The cut values the engine uses (dB, -60..0). */
    float getEffectiveCut (int index) const noexcept { return effectiveCuts[(size_t) index].load(); }

    int getChannelMode() const noexcept { return channelMode; }
    juce::AudioProcessorValueTreeState& getParameters() noexcept { return parameters; }
    qmfx::ui::EditorScaleState& getEditorScale() noexcept { return editorScale; }
    gorvath::dsp::HumFilterBank& getEngine() noexcept { return engine; }
    /** The engine's rate, 48000 before the host prepares us. Any thread. */
    double getSampleRateForDisplay() const noexcept;

    static constexpr int numPrograms = 16;
    static constexpr float defaultEditorScale = 0.84f;

private:
    void timerCallback() override;
    void handleAsyncUpdate() override;
    void parameterChanged (const juce::String& parameterId, float newValue) override;

    void applyFactoryPreset (int index);
    void changeProgram (int index);
    void applyPendingProgram();
    /** Caller holds the lock. */
    void runCutLink() noexcept;
    void resyncCutLink() noexcept;
    float raw (int index) const noexcept { return rawValues[(size_t) index]->load (std::memory_order_relaxed); }
    bool bypassed() const noexcept { return bypassParameter->get(); }

    std::unique_ptr<juce::AudioParameterBool> bypassParameter;
    juce::AudioProcessorValueTreeState parameters;
    qmfx::ui::EditorScaleState editorScale { defaultEditorScale };
    const int channelMode;
    gorvath::dsp::HumFilterBank engine;
    // Raw values in layout order: hp, hp_slope, hp_freq, freq, q, cut1..cut8, link, monitor,
    // input_gain, power.
    std::array<std::atomic<float>*, 17> rawValues {};

    gorvath::CutLinkLock lock;
    float linkedCuts[8] {};
    float seenCuts[8] {};
    std::array<std::atomic<float>, 8> effectiveCuts {};
    std::atomic<int> pendingPushMask { 0 };
    bool pushingCuts = false;
    int presetApplyDepth = 0;

    qmfx::PresetState<gorvath::PresetSettings> presetState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GorvathAudioProcessor)
};
