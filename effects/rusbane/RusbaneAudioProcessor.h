#pragma once

#include "effects/rusbane/Parameters.h"
#include "effects/rusbane/PresetRecord.h"
#include "effects/rusbane/dsp/Engine.h"
#include "framework/ChannelLayout.h"
#include "framework/EffectProcessor.h"
#include "framework/RawValueTable.h"

#include <memory>

/** The Rusbane click remover's processor, one class for the stereo and the mono build. It owns
    the four parameters, the bypass parameter (outside the tree), the engine and the 16 factory
    programs; the preset, program and host-state mechanics, the name, buses, editor and store are
    the framework's defaults, the preset record, its files ("RusbanePreset") and the host state
    ("RusbaneState") this product's.

    Latency is 2048 samples from construction on, in every state: power off and bypass fade to
    the delayed dry signal inside the engine. Audio thread: processBlock reads the raw parameter
    values into the engine's settings and runs it in place; it neither allocates nor locks. The
    editor reads the engine's meters (taken by exchange) and its history rings. */
class RusbaneAudioProcessor : public qmfx::EffectProcessor<rusbane::PresetRecord>
{
public:
    static constexpr float defaultEditorScale = 0.89f;
    static constexpr int latencySamples = rusbane::dsp::Engine::latencySamples;

    explicit RusbaneAudioProcessor (qmfx::ChannelLayout layout);
    ~RusbaneAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    void reset() override;
    /** Also takes a bare parameter tree (what a plain tree-state processor saves): values only. */
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** The engine settings of the raw values; active needs power on and bypass off. Any thread. */
    rusbane::dsp::EngineSettings makeEngineSettings() const noexcept;

    rusbane::dsp::Engine& getEngine() noexcept { return *engine; }

private:
    void process (juce::AudioBuffer<float>& buffer, bool bypassed) noexcept;
    void keepLatency();

    qmfx::RawValueTable<rusbane::numParameters> rawValues;
    const std::unique_ptr<rusbane::dsp::Engine> engine; // about 560 kB: one allocation, at construction

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RusbaneAudioProcessor)
};
