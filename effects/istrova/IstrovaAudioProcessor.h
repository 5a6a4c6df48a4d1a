#pragma once

#include "effects/istrova/FactoryPresets.h"
#include "effects/istrova/Parameters.h"
#include "effects/istrova/PresetValues.h"
#include "effects/istrova/dsp/Engine.h"
#include "framework/BuildEngine.h"
#include "framework/ChannelLayout.h"
#include "framework/EffectProcessor.h"
#include "framework/MeterHandOver.h"
#include "framework/RawValueTable.h"

/** The console compressor's processor, one class for the stereo and the mono build. It owns the
    thirteen parameters, the bypass parameter (outside the tree), the engine and the 16 factory
    programs; the preset, program and host-state mechanics are the framework's, the preset record,
    its files ("IstrovaPreset") and the host state ("IstrovaState") are this product's.

    Audio thread: processBlock reads the raw parameter values into a settings snapshot (inactive
    while bypassed or powered off) and runs the engine in place; it neither allocates nor locks.
    A stereo build handed one channel runs the engine's second channel on a silent scratch
    channel sized from the constructor on. The editor takes the engine's three meter values
    through `meters`. */
class IstrovaAudioProcessor : public qmfx::EffectProcessor<istrova::PresetSettings>
{
public:
    static constexpr float defaultEditorScale = 0.92f;

    explicit IstrovaAudioProcessor (qmfx::ChannelLayout layout);
    ~IstrovaAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void reset() override;

    /** The engine snapshot of the raw values. */
    istrova::dsp::EngineSettings makeSettings() const noexcept;

    const istrova::dsp::Engine& getEngine() const noexcept { return run.engine; }

    /** The engine's block meters, the largest of every block since the editor's last frame. */
    qmfx::DynamicsMeterHandOver meters;

private:
    qmfx::BuildEngine<istrova::dsp::Engine> run;
    qmfx::RawValueTable<istrova::numParameters> rawValues;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IstrovaAudioProcessor)
};
