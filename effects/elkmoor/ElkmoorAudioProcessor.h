#pragma once

#include "effects/elkmoor/Parameters.h"
#include "effects/elkmoor/Presets.h"
#include "effects/elkmoor/dsp/BreathEngine.h"
#include "framework/EffectProcessor.h"
#include "framework/NamedPresetFile.h"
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
        return elkmoor::makePresetElement (values);
    }
    // The user preset file also carries the preset's name.
    std::unique_ptr<juce::XmlElement> namedPresetFileElement (const elkmoor::PresetSettings& values,
                                                              const juce::String& savedName) const override
    {
        return qmfx::namedPresetElement (elkmoor::presetStore(), savedName,
                                         [&values] (juce::XmlElement& e) { elkmoor::presetToXml (e, values); });
    }

    /** Reports the engine's latency to the host when it differs from the one last reported. */
    void reportLatency();

    qmfx::RawValueTable<elkmoor::numParameters> raw;
    elkmoor::dsp::BreathEngine engine;
};
