#pragma once

#include "effects/gorvath/CutLink.h"
#include "effects/gorvath/Parameters.h"
#include "effects/gorvath/PresetSettings.h"
#include "effects/gorvath/dsp/HumFilterBank.h"
#include "framework/ChannelLayout.h"
#include "framework/EffectProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

/** The hum remover's plug-in instance, built once per channel mode (stereo 2, mono 1), on the
    framework's effect processor (programs, preset bookkeeping, host-state pieces).

    Its own addition is the cut link: in "Linked" or "Odd Even" mode a moved cut shifts its group.
    The engine uses the linked values from the next block on; the partner parameters are pushed to
    the host later from the message thread (the async update or the next timer tick), never from
    the audio thread.

    Threads: processBlock on the audio thread reads atomics and only tries the cut-link lock (a
    lock without system calls); presets, timer, async update and editor run on the message thread;
    hosts may save or restore state and change programs from their own threads. */
class GorvathAudioProcessor : public qmfx::EffectProcessor<gorvath::PresetSettings>,
                              private juce::AsyncUpdater,
                              private juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit GorvathAudioProcessor (qmfx::ChannelLayout layout);
    ~GorvathAudioProcessor() override;

    // juce::AudioProcessor
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    void reset() override;
    void getStateInformation (juce::MemoryBlock& block) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // qmfx::PresetHost
    bool saveUserPreset (const juce::String& name) override;

    /** Engine settings from the parameters and the linked cuts; active = power on. Any thread. */
    gorvath::dsp::HumSettings makeEngineSettings() const noexcept;
    /** The same with active also requiring bypass off: what each block runs with. */
    gorvath::dsp::HumSettings makeBlockSettings() const noexcept;

    /** The filter settings a preset would store now. */
    gorvath::PresetSettings currentPreset() const { return currentPresetValues(); }

    /** The "link" value rounded and clamped to 0..2. */
    int getLinkMode() const noexcept;
    /** Runs the link logic and pushes the partner cuts that must follow. Message thread. */
    void flushLinkedCuts();
    /** The cut values the engine uses (dB, -60..0). */
    float getEffectiveCut (int index) const noexcept { return effectiveCuts[(size_t) index].load(); }

    gorvath::dsp::HumFilterBank& getEngine() noexcept { return engine; }
    /** The engine's rate, 48000 before the host prepares us. Any thread. */
    double getSampleRateForDisplay() const noexcept;

    static constexpr int numPrograms = 16;
    static constexpr float defaultEditorScale = 0.84f;

private:
    // qmfx::EffectProcessor content: the factory presets, fields and files come from the product
    // information; applying a preset also holds the cut link still while the values go in.
    void forEachPresetValue (const gorvath::PresetSettings& values, const qmfx::PlainValueVisitor& visit) const override;

    void timerCallback() override;
    void handleAsyncUpdate() override;
    void parameterChanged (const juce::String& parameterId, float newValue) override;

    /** Caller holds the lock. */
    void runCutLink() const noexcept;
    void resyncCutLink() const noexcept;
    float raw (int index) const noexcept { return rawValues[(size_t) index]->load (std::memory_order_relaxed); }
    bool bypassed() const noexcept { return bypassParameter->get(); }

    const int channelMode;
    gorvath::dsp::HumFilterBank engine;
    // Raw values in table order.
    std::array<std::atomic<float>*, gorvath::numParameters> rawValues {};

    // The link state. Applying a preset goes through the const visitor of the framework, which
    // holds the lock and raises presetApplyDepth around the parameter changes: hence mutable.
    mutable gorvath::CutLinkLock lock;
    mutable float linkedCuts[8] {};
    mutable float seenCuts[8] {};
    mutable std::array<std::atomic<float>, 8> effectiveCuts {};
    mutable std::atomic<int> pendingPushMask { 0 };
    bool pushingCuts = false;
    // The thread of the last block, and the message thread as seen by the construction, the timer
    // and the async update: automation is sorted by comparing ids, never by asking JUCE which
    // thread is the message thread (that question takes a mutex, and hosts automate from pools).
    std::atomic<juce::Thread::ThreadID> audioThread { nullptr };
    std::atomic<juce::Thread::ThreadID> messageThread { nullptr };
    void noteMessageThread() noexcept { messageThread.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed); }
    mutable int presetApplyDepth = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GorvathAudioProcessor)
};
