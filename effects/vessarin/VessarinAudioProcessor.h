#pragma once

#include "effects/vessarin/Parameters.h"
#include "effects/vessarin/PresetValues.h"
#include "effects/vessarin/dsp/EngineHost.h"
#include "effects/vessarin/dsp/ReverbSettings.h"
#include "framework/ChannelLayout.h"
#include "framework/EffectProcessor.h"
#include "framework/MeterHandOver.h"
#include "framework/RawValueTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

/** The reverb's plug-in instance, built once per channel mode (stereo 2, mono 1).

    Its own work is small: one settings snapshot per block from the raw parameter values, the
    activity decision (power on, bypass off), the hand-over to the engine host, and the meters the
    editor takes. Engines are built on the engine host's thread, never here. Programs, presets,
    the pending-program timer and the common host-state bookkeeping are the framework's
    (qmfx::EffectProcessor); this class supplies the reverb's content.

    Threads: processBlock runs on the audio thread and touches only atomics, the meters and the
    engine host's audio side. Presets, state, the timer and construction run on the message
    thread; hosts may also save or restore state and change programs from their own threads, so
    the view is an atomic. */
class VessarinAudioProcessor : public qmfx::EffectProcessor<vessarin::PresetValues>
{
public:
    explicit VessarinAudioProcessor (qmfx::ChannelLayout layout);
    ~VessarinAudioProcessor() override;

    // juce::AudioProcessor
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return tailSeconds; }
    void reset() override;
    void getStateInformation (juce::MemoryBlock& block) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Power on (raw value at least 0.5) and bypass off (below 0.5): the one activity rule. */
    bool isActive() const noexcept;

    /** The engine's settings from the raw parameter values, one atomic load each: type rounded
        and clamped to 0..11, decorrelation to 0..6 (0 in the mono build). Any thread; the decay
        display calls it too. */
    vessarin::dsp::ReverbSettings makeSettings() const noexcept;

    /** Peaks and mean squares per channel since the last call, taken with exchanges so nothing
        the audio thread adds is lost or counted twice. Editor timer. */
    struct MeterReading
    {
        std::array<float, 2> peak {};
        std::array<float, 2> meanSquare {};
        int blocks = 0;
    };
    MeterReading takeMeterReading() noexcept;

    int getView() const noexcept { return view.load(); }
    void setView (int newView) noexcept { view.store (juce::jlimit (0, maxView, newView)); }

    static constexpr double tailSeconds = 20.0;
    static constexpr int maxView = 3;
    static constexpr float defaultEditorScale = 0.85f;

private:
    // qmfx::EffectProcessor content
    // The record's own field table (file keys beside the ids) and its relative compare.
    void forEachPresetValue (const vessarin::PresetValues&, const qmfx::PlainValueVisitor&) const override;
    vessarin::PresetValues readPresetValues (const qmfx::PlainValueLookup&) const override;
    bool presetValuesEqual (const vessarin::PresetValues& current, const vessarin::PresetValues& loaded) const override;
    void presetValuesApplied() override;

    void postCurrentSettings();
    void updateMeters (const juce::AudioBuffer<float>& buffer) noexcept;

    // Declaration order is destruction order in reverse: the engine host (and its build thread)
    // goes before the bypass parameter and the parameter tree (the base's) it reads.
    std::atomic<int> view { maxView };
    const int channelMode;
    vessarin::dsp::EngineHost engineHost;
    qmfx::RawValueTable<vessarin::numParameters> rawValues;

    std::array<qmfx::PeakHandOver, 2> meterPeak;
    std::array<qmfx::SumHandOver, 2> meterSquareSum;
    std::atomic<int> meterBlocks { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VessarinAudioProcessor)
};
