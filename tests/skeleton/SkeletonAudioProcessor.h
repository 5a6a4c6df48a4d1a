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
    preset store, editor, factory table, preset fields and files); this class holds only the
    skeleton's engine, its parameter snapshot and its edited test. */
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
    // qmfx::EffectProcessor content: the rest comes from the ProductInfo's presets. The edited test
    // is relative (qmfx::nearlyEqual), which the fields' absolute tolerances do not express.
    bool presetValuesEqual (const skeleton::PresetValues& current, const skeleton::PresetValues& loaded) const override
    {
        return skeleton::presetsEqual (current, loaded);
    }

    qmfx::RawValueTable<skeleton::numParameters> raw;
    juce::SmoothedValue<float> smoothedGain;
    std::array<qmfx::PeakHandOver, 2> outputPeak;
};
