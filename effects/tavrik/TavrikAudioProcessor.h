#pragma once

#include "effects/tavrik/Parameters.h"
#include "effects/tavrik/Presets.h"
#include "effects/tavrik/dsp/Engine.h"
#include "framework/ChannelLayout.h"
#include "framework/EffectProcessor.h"
#include "framework/MeterHandOver.h"
#include "framework/RawValueTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The multiband compressor's plug-in instance, built once per channel mode (stereo 2, mono 1).

    Per block it reads the 37 raw parameter values into one settings snapshot (power counts as off
    while the framework bypass is on) and hands it to the engine, which smooths inside the block.
    The shared preset, program and state mechanics are the framework's; this class holds the
    content: factory presets, the preset record and file, the "TavrikState" host state.

    Threads: processBlock and processBlockBypassed run on the audio thread and touch only the
    raw values, the engine and the scratch channel. Presets, state and the 33 ms program timer run
    on the message thread or a host's state thread. */
class TavrikAudioProcessor : public qmfx::EffectProcessor<tavrik::Preset>
{
public:
    static constexpr float defaultEditorScale = 0.75f;
    static constexpr int defaultScratchSamples = 4096;

    explicit TavrikAudioProcessor (qmfx::ChannelLayout layout);
    ~TavrikAudioProcessor() override;

    /** The bus rule of the dynamics processors: main input and output both exactly mono (channel
        mode 1) or both exactly stereo (any other mode). */
    static bool supportsLayout (const BusesLayout& layouts, int channelMode);

    // juce::AudioProcessor
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { runBlock (buffer, false); }
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { runBlock (buffer, true); }
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    void reset() override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** The settings snapshot from the raw values (any thread; one atomic load each). */
    tavrik::dsp::Settings snapshotSettings() const noexcept;

    /** The engine's meters and prepared rate are atomics the editor reads. */
    tavrik::dsp::Engine& getEngine() noexcept { return engine; }

    /** The engine's band levels and output peaks handed to the editor: the largest of every block
        since its last frame. */
    struct MeterHandOvers
    {
        std::array<qmfx::PeakHandOver, 4> bandLevel;
        std::array<qmfx::PeakHandOver, 2> outputPeak;
    };
    MeterHandOvers meters;

private:
    void runEngine (float* const* channels, int numSamples, bool bypassed) noexcept;
    void runBlock (juce::AudioBuffer<float>& buffer, bool bypassed) noexcept;

    const int channelMode;
    tavrik::dsp::Engine engine;
    // One silent second channel for a one-channel buffer in the stereo build; sized at
    // construction so a block before any prepare has room too.
    juce::AudioBuffer<float> scratch { 1, defaultScratchSamples };
    qmfx::RawValueTable<tavrik::numParameters> raw;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavrikAudioProcessor)
};
