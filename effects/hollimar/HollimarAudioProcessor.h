#pragma once

#include "effects/hollimar/FactoryPresets.h"
#include "effects/hollimar/Parameters.h"
#include "effects/hollimar/PresetValues.h"
#include "effects/hollimar/dsp/Engine.h"
#include "framework/ChannelLayout.h"
#include "framework/SnapshotEngineProcessor.h"

/** The Hollimar compressor's processor, one class for the stereo and the mono build. It owns the
    nine parameters, the bypass parameter (outside the tree), the engine and the 17 factory
    programs; the preset, program and host-state mechanics are the framework's, the preset record,
    its files ("HollimarPreset") and the host state ("HollimarState") this product's.

    Audio thread: processBlock reads the raw parameter values into a settings snapshot (inactive
    while power is off or the bypass on) and runs the engine in place; it neither allocates nor
    locks. A stereo build handed one channel runs the engine's second channel on a silent scratch
    channel, sized from the constructor on. The engine's rate tables are taken in prepareToPlay,
    on the host's thread. The editor takes the engine's three block meters through `meters`. */
class HollimarAudioProcessor
    : public qmfx::SnapshotEngineProcessor<HollimarAudioProcessor, hollimar::PresetValues, hollimar::Engine, hollimar::numParameters, &hollimar::Engine::gainReductionPeak>
{
public:
    static constexpr float defaultEditorScale = 0.88f;

    explicit HollimarAudioProcessor (qmfx::ChannelLayout layout);

    /** The engine snapshot of the raw values; inactive while power is off or the bypass is on. */
    hollimar::EngineSettings makeSettings() const noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HollimarAudioProcessor)
};
