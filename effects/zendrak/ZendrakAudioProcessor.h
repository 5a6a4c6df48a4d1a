#pragma once

#include "effects/zendrak/Parameters.h"
#include "effects/zendrak/Presets.h"
#include "effects/zendrak/dsp/Engine.h"
#include "framework/EffectProcessor.h"
#include "framework/MeterHandOver.h"
#include "framework/RawValueTable.h"

#include <atomic>

/** The bass channel strip's processor for the Stereo build and the Mono-Stereo build (one input,
    two outputs). The engine delays its input by a fixed latency, kept while off or bypassed.

    Audio thread: processBlock reads the raw values into the engine's parameters (power off while
    bypassed), runs the engine in place and raises the input and output peaks (hand-overs the
    editor takes once a frame, so it sees the largest peak since its last frame at any block size)
    and the clip flags (atomics; the editor clears the flags). It neither allocates nor locks. */
class ZendrakAudioProcessor : public qmfx::EffectProcessor<zendrak::PresetRecord>
{
public:
    static constexpr float defaultEditorScale = 0.94f;
    static constexpr int scratchLength = 256;

    explicit ZendrakAudioProcessor (qmfx::ChannelLayout layout);
    ~ZendrakAudioProcessor() override;

    double getTailLengthSeconds() const override { return 0.05; }
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void reset() override;

    /** The engine's parameters from the raw values, power off while bypassed. */
    zendrak::dsp::EngineParams readEngineParams() const noexcept;

    /** 2 in the Stereo build, 1 in the Mono-Stereo build. */
    int channelMode() const noexcept { return mode; }
    const zendrak::dsp::Engine& getEngine() const noexcept { return engine; }

    qmfx::PeakHandOver inputLevelLeft, inputLevelRight, outputLevelLeft, outputLevelRight;
    std::atomic<bool> inputClipped { false }, outputClipped { false };

private:
    const int mode;
    zendrak::dsp::Engine engine;
    qmfx::RawValueTable<zendrak::numParameters> raw;
    juce::AudioBuffer<float> scratch { 1, scratchLength };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZendrakAudioProcessor)
};
