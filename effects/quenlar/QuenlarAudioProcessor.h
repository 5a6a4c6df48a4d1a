#pragma once

#include "effects/quenlar/ParameterTable.h"
#include "effects/quenlar/PresetRecord.h"
#include "effects/quenlar/dsp/Engine.h"
#include "framework/ChannelLayout.h"
#include "framework/EffectProcessor.h"
#include "framework/RawValueTable.h"
#include "framework/SilentPartner.h"

/** The Quenlar equalizer's processor, one class for the stereo and the mono build. It owns the 19
    parameters, the bypass parameter (outside the tree), the engine and the 16 factory programs;
    the preset, program and host-state mechanics are the framework's, the preset record, its files
    ("QuenlarPreset") and the host state ("QuenlarState") this product's.

    Audio thread: processBlock reads the raw parameter values into the engine's settings once per
    block and runs the engine in place; a stereo build given one channel runs it with a silent
    partner channel. It neither allocates nor locks. The editor reads the engine's meters. */
class QuenlarAudioProcessor : public qmfx::EffectProcessor<quenlar::PresetRecord>
{
public:
    static constexpr float defaultEditorScale = 0.89f;

    explicit QuenlarAudioProcessor (qmfx::ChannelLayout layout);
    ~QuenlarAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void reset() override;

    /** The engine's settings from the raw values (switches on above 0.5). Real-time safe. */
    quenlar::dsp::Settings readSettings() const noexcept;
    /** readSettings, inactive while the bypass parameter is on. */
    quenlar::dsp::Settings readActiveSettings() const noexcept;

    quenlar::dsp::Engine& getEngine() noexcept { return engine; }
    /** 2 in the stereo build, 1 in the mono build. */
    int getChannelCount() const noexcept { return build.count(); }

private:
    quenlar::dsp::Engine engine;
    qmfx::BuildChannels build;
    qmfx::RawValueTable<quenlar::numParameters> rawValues;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuenlarAudioProcessor)
};
