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
    const juce::String getName() const override { return "QM Elkmoor Breath Remover Mono"; }
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override {}
    void reset() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    bool isBusesLayoutSupported (const BusesLayout&) const override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;
    void getStateInformation (juce::MemoryBlock&) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // qmfx::PresetHost
    qmfx::PresetStore& getPresetStore() const override { return elkmoor::presetStore(); }
    bool saveUserPreset (const juce::String& name) override;

    /** The engine's settings from the parameters (any thread; one atomic load each). */
    elkmoor::dsp::BreathSettings makeEngineSettings() const noexcept;

    /** The engine, for the editor's chart snapshot (its chart columns are atomics). */
    const elkmoor::dsp::BreathEngine& getEngine() const noexcept { return engine; }

private:
    // qmfx::EffectProcessor content
    int factoryPresetCount() const override { return (int) elkmoor::factoryPresets().size(); }
    juce::String factoryPresetName (int index) const override { return elkmoor::factoryPresets()[(size_t) index].name; }
    elkmoor::PresetSettings factoryPresetValues (int index) const override
    {
        return elkmoor::factoryPresets()[(size_t) index].settings;
    }
    void forEachPresetValue (const elkmoor::PresetSettings& values, const qmfx::PlainValueVisitor& visit) const override
    {
        elkmoor::forEachPresetValue (values, visit);
    }
    elkmoor::PresetSettings readPresetValues (const qmfx::PlainValueLookup& plainOf) const override
    {
        return elkmoor::readPresetValues (plainOf);
    }
    bool presetValuesEqual (const elkmoor::PresetSettings& current, const elkmoor::PresetSettings& loaded) const override
    {
        return elkmoor::settingsEqual (current, loaded);
    }
    elkmoor::PresetSettings presetFromFile (const juce::XmlElement& element) const override
    {
        return elkmoor::presetFromXml (element);
    }
    std::unique_ptr<juce::XmlElement> presetFileElement (const elkmoor::PresetSettings& values) const override
    {
        return elkmoor::makePresetElement ({}, values);
    }

    /** Reports the engine's latency to the host when it differs from the one last reported. */
    void reportLatency();

    qmfx::RawValueTable<elkmoor::numParameters> raw;
    elkmoor::dsp::BreathEngine engine;
};
