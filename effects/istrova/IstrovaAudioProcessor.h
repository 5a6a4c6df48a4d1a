#pragma once

#include "effects/istrova/FactoryPresets.h"
#include "effects/istrova/Parameters.h"
#include "effects/istrova/PresetValues.h"
#include "effects/istrova/dsp/Engine.h"
#include "framework/ChannelLayout.h"
#include "framework/SnapshotEngineProcessor.h"

/** The console compressor's processor, one class for the stereo and the mono build. It owns the
    thirteen parameters, the bypass parameter (outside the tree), the engine and the 16 factory
    programs; the preset, program and host-state mechanics are the framework's, the preset record,
    its files ("IstrovaPreset") and the host state ("IstrovaState") are this product's.

    Audio thread: processBlock reads the raw parameter values into a settings snapshot (inactive
    while bypassed or powered off) and runs the engine in place; it neither allocates nor locks.
    A stereo build handed one channel runs the engine's second channel on a silent scratch
    channel sized from the constructor on. The editor takes the engine's three meter values
    through `meters`. */
class IstrovaAudioProcessor
    : public qmfx::SnapshotEngineProcessor<IstrovaAudioProcessor, istrova::PresetSettings, istrova::dsp::Engine, istrova::numParameters, &istrova::dsp::Engine::gainReductionDb>
{
public:
    static constexpr float defaultEditorScale = 0.92f;

    explicit IstrovaAudioProcessor (qmfx::ChannelLayout layout);

    /** The engine snapshot of the raw values. */
    istrova::dsp::EngineSettings makeSettings() const noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IstrovaAudioProcessor)
};
