#pragma once

#include "effects/fenwitch/FactoryPresets.h"
#include "effects/fenwitch/Parameters.h"
#include "effects/fenwitch/PresetValues.h"
#include "effects/fenwitch/dsp/Engine.h"
#include "framework/ChannelLayout.h"
#include "framework/EffectProcessor.h"
#include "framework/MeterHandOver.h"
#include "framework/RawValueTable.h"
#include "framework/SilentPartner.h"

#include <atomic>

/** The Fenwitch bus compressor's processor, one class for the stereo and the mono build. It owns
    the eleven parameters, the bypass parameter (outside the tree), the engine and the 16 factory
    programs; the preset, program and host-state mechanics are the framework's, the preset record,
    its files ("FenwitchPreset") and the host state ("FenwitchState") this product's.

    Buses: the build's "Input" and "Output" and an optional "Sidechain" input (mono or stereo in
    either build, off by default) that the engine's detector reads when "ext_sc" is on.

    Audio thread: processBlock reads the raw parameter values into a settings snapshot and runs
    the engine in place; it neither allocates nor locks. Every preset, user preset and state
    restore switches the auto-fade off and asks the engine for unity at its next block. The editor
    reads the engine's meter and the published fade level (atomics). */
class FenwitchAudioProcessor : public qmfx::EffectProcessor<fenwitch::PresetValues>
{
public:
    static constexpr float defaultEditorScale = 0.88f;

    explicit FenwitchAudioProcessor (qmfx::ChannelLayout layout);
    ~FenwitchAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void reset() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** The engine snapshot of the raw values; power off while the bypass is on. */
    fenwitch::dsp::EngineSettings readSettings() const noexcept;

    /** Switches the auto-fade off and asks the engine for unity gain at its next block. */
    void resetAutoFade();

    fenwitch::dsp::Engine& getEngine() noexcept { return engine; }

    /** The state element "FenwitchState" as getStateInformation writes it: the auto-fade is stored off. */
    std::unique_ptr<juce::XmlElement> createStateElement() override;

    /** The fade level after the last block in dB; -300 when faded out. */
    std::atomic<float> fadeLevelDb { 0.0f };
    /** The engine's reduction (dB) raised to each frame's largest (the editor takes it once per frame). */
    qmfx::PeakHandOver reductionMeter;

protected:
    void presetValuesApplied() override { resetAutoFade(); }

private:
    const int channelMode;
    fenwitch::dsp::Engine engine;
    qmfx::SilentPartner partner;
    qmfx::RawValueTable<fenwitch::numParameters> rawValues;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FenwitchAudioProcessor)
};
