#pragma once

#include "effects/tirravel/FactoryPresets.h"
#include "effects/tirravel/Parameters.h"
#include "framework/MeterHandOver.h"
#include "effects/tirravel/PresetSettings.h"
#include "effects/tirravel/dsp/Engine.h"
#include "framework/ChannelLayout.h"
#include "framework/EffectProcessor.h"
#include "framework/RawValueTable.h"
#include "framework/SilentPartner.h"

#include <atomic>

/** The vocal compressor's processor, one class for the stereo and the mono build. It owns the four
    parameters, the bypass parameter (outside the tree), the engine, the stereo-link flag and the 16
    factory programs; the preset, program and host-state mechanics are the framework's, the preset
    record, its files ("TirravelPreset") and the host state ("TirravelState", with "link") are this
    product's. The engine's lookahead is the reported latency (64, 128 or 256 samples by rate).

    Audio thread: processBlock reads the raw parameter values into a settings snapshot (inactive
    while bypassed or powered off) and runs the engine in place; it neither allocates nor locks.
    The editor takes the engine's block meters through `meters`, reads its held values, sets its
    two reset flags (atomics), and reads and writes `link`, which the engine never needs: it
    always applies one gain to all channels. */
class TirravelAudioProcessor : public qmfx::EffectProcessor<tirravel::PresetSettings>
{
public:
    static constexpr float defaultEditorScale = 0.96f;

    explicit TirravelAudioProcessor (qmfx::ChannelLayout layout);
    ~TirravelAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void reset() override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** The engine snapshot of the raw values, inactive while the power is off or bypassed. */
    tirravel::dsp::EngineSettings makeSettings() const noexcept;

    /** The editor's stereo-link key. Any thread. */
    std::atomic<bool> link { false };

    tirravel::dsp::Engine& getEngine() noexcept { return engine; }

    /** The engine's block meters handed to the editor: the largest of every block since its last
        frame, so short blocks lose no peak. */
    struct MeterHandOvers
    {
        qmfx::PeakHandOver inputPeak, gainReductionDb;
        std::array<qmfx::PeakHandOver, 2> outputPeak;
    };
    MeterHandOvers meters;
    const tirravel::dsp::Engine& getEngine() const noexcept { return engine; }

    /** The state element "TirravelState" as getStateInformation writes it, with the link key. */
    std::unique_ptr<juce::XmlElement> createStateElement() override;

private:
    void updateLatency();
    void runEngine (float* const* channels, int numSamples) noexcept;

    const int channelMode;
    tirravel::dsp::Engine engine;
    qmfx::SilentPartner silentPartner;
    qmfx::RawValueTable<tirravel::numParameters> rawValues;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TirravelAudioProcessor)
};
