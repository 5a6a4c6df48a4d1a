#pragma once

#include "effects/merrowk/Parameters.h"
#include "effects/merrowk/FactoryPresets.h"
#include "effects/merrowk/PresetValues.h"
#include "effects/merrowk/dsp/Engine.h"
#include "framework/ChannelLayout.h"
#include "framework/SnapshotEngineProcessor.h"

/** The FET compressor's processor, one class for the stereo and the mono build. It owns the twelve
    parameters, the bypass parameter (outside the tree), the engine and the 17 factory programs;
    the preset, program and host-state mechanics are the framework's, the preset record, its
    files ("MerrowkPreset") and the host state ("MerrowkState") are this product's.

    Audio thread: processBlock reads the raw parameter values into a settings snapshot (power off
    while bypassed) and runs the engine in place; it neither allocates nor locks. A stereo build
    handed one channel runs the engine's second channel on a silent scratch channel, in chunks of
    the scratch length; the scratch is sized from the constructor on, so this works before the
    host's first prepareToPlay. The editor reads the engine's three block peaks (atomics). */
class MerrowkAudioProcessor
    : public qmfx::SnapshotEngineProcessor<MerrowkAudioProcessor, merrowk::PresetValues, merrowk::dsp::Engine, merrowk::numParameters, &merrowk::dsp::Engine::gainReductionPeak>
{
public:
    static constexpr float defaultEditorScale = 0.92f;

    explicit MerrowkAudioProcessor (qmfx::ChannelLayout layout);

    /** The engine snapshot of the raw values, with power off while the bypass is on. */
    merrowk::dsp::Settings makeSettings() const noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MerrowkAudioProcessor)
};
