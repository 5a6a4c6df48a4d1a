#pragma once

#include "effects/elkmoor/Parameters.h"
#include "effects/elkmoor/Presets.h"
#include "effects/elkmoor/dsp/BreathEngine.h"
#include "framework/EffectProcessor.h"
#include "framework/RawValueTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The breath remover's processor: mono in, mono out, one second of latency.

    The engine is always fed; power and the bypass parameter only switch its output to the
    delayed input through its 10 ms crossfade, so the latency and the charts stay as they are.
    Everything shared (parameter tree, bypass, programs, preset host, host-state pieces, editor
    scale) is the framework's; this class holds the breath remover's content. */
class ElkmoorAudioProcessor : public qmfx::EffectProcessor<elkmoor::PresetSettings>
{
public:
    static constexpr float defaultEditorScale = 0.89f;
    static constexpr double latencySeconds = 1.0;
    static constexpr int smallestEngineBlock = 64;

    ElkmoorAudioProcessor();
    ~ElkmoorAudioProcessor() override;

    // juce::AudioProcessor
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void reset() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** The engine's settings from the parameters (any thread; one atomic load each). */
    elkmoor::dsp::BreathSettings makeEngineSettings() const noexcept;

    /** The engine, for the editor's chart snapshot (its chart columns are atomics). */
    const elkmoor::dsp::BreathEngine& getEngine() const noexcept { return engine; }

private:
    /** Reports the engine's latency to the host when it differs from the one last reported. */
    void reportLatency();

    qmfx::RawValueTable<elkmoor::numParameters> raw;
    elkmoor::dsp::BreathEngine engine;
};
