#pragma once

#include "framework/ChannelLayout.h"
#include "framework/EffectProcessor.h"
#include "framework/MeterHandOver.h"
#include "framework/RawValueTable.h"
#include "tests/skeleton/SkeletonParameters.h"
#include "tests/skeleton/SkeletonPresets.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/** A minimal effect used only by tests and as the worked example of a product: a gain with a
    wet/dry mix, a "power" switch, the framework bypass, three factory presets, user presets, host
    state "SkeletonState" and an output peak meter. Everything shared is the framework's
    (qmfx::EffectProcessor, told about the product once by its ProductInfo: name, state tag,
    preset store, editor); this class holds only the skeleton's engine, its parameter snapshot
    and its preset callbacks. */
class SkeletonAudioProcessor : public qmfx::EffectProcessor<skeleton::PresetValues>
{
public:
    static constexpr float defaultEditorScale = 0.85f;

    explicit SkeletonAudioProcessor (qmfx::ChannelLayout layout);
    ~SkeletonAudioProcessor() override;

    // juce::AudioProcessor: the engine
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    /** Largest output magnitude per channel since the last call (editor timer). */
    std::array<float, 2> takeOutputPeaks() noexcept;

private:
    // qmfx::EffectProcessor content
    int factoryPresetCount() const override { return (int) skeleton::factoryPresets().size(); }
    juce::String factoryPresetName (int index) const override { return skeleton::factoryPresets()[(size_t) index].name; }
    skeleton::PresetValues factoryPresetValues (int index) const override { return skeleton::factoryPresets()[(size_t) index].values; }
    void forEachPresetValue (const skeleton::PresetValues& values, const qmfx::PlainValueVisitor& visit) const override
    {
        skeleton::forEachPresetValue (values, visit);
    }
    skeleton::PresetValues readPresetValues (const qmfx::PlainValueLookup& plainOf) const override
    {
        return skeleton::readPresetValues (plainOf);
    }
    bool presetValuesEqual (const skeleton::PresetValues& current, const skeleton::PresetValues& loaded) const override
    {
        return skeleton::presetsEqual (current, loaded);
    }
    skeleton::PresetValues presetFromFile (const juce::XmlElement& element) const override
    {
        return skeleton::presetFromXml (element);
    }
    std::unique_ptr<juce::XmlElement> presetFileElement (const skeleton::PresetValues& values) const override
    {
        return skeleton::makePresetElement (values);
    }

    qmfx::RawValueTable<skeleton::numParameters> raw;
    juce::SmoothedValue<float> smoothedGain;
    std::array<qmfx::PeakHandOver, 2> outputPeak;
};
