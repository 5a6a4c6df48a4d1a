#pragma once

#include "effects/kolvane/AnalyzerRing.h"
#include "effects/kolvane/FactoryPresets.h"
#include "effects/kolvane/ParameterTable.h"
#include "effects/kolvane/PresetSettings.h"
#include "effects/kolvane/dsp/Engine.h"
#include "framework/ChannelLayout.h"
#include "framework/EffectProcessor.h"
#include "framework/RawValueTable.h"
#include "framework/SilentPartner.h"

#include <atomic>

/** The Kolvane dynamic equalizer's processor, one class for the stereo and the mono build. It owns
    the 92 parameters (84 in the mono build, which has no channel modes), the bypass parameter
    (outside the tree), the engine, the analyzer's sample ring and settings, and the 16 factory
    programs; presets, programs and the common host state are the framework's, the preset record,
    its files ("KolvanePreset") and the host state ("KolvaneState") this product's.

    Buses: the build's "Input" and "Output" and a "Sidechain" input of the same set, off by
    default, which bands set to the external key read.

    Audio thread: processBlock reads the raw parameter values into a settings snapshot, feeds the
    analyzer ring at its tap (only while the analyzer is on and an editor's analyzer exists) and
    runs the engine in place; it neither allocates nor locks. A host reset, a prepare, and a state
    load that changed the settings make the engine snap to them instead of gliding. */
class KolvaneAudioProcessor : public qmfx::EffectProcessor<kolvane::PresetSettings>
{
public:
    static constexpr float defaultEditorScale = 0.69f;

    explicit KolvaneAudioProcessor (qmfx::ChannelLayout layout);
    ~KolvaneAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void reset() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** The engine snapshot of the raw values; inactive while the bypass parameter is on. */
    kolvane::dsp::EngineSettings makeEngineSettings() const noexcept;

    kolvane::dsp::Engine& getEngine() noexcept { return engine; }
    kolvane::AnalyzerRing& getAnalyzerRing() noexcept { return analyzerRing; }
    kolvane::AnalyzerSettings& getAnalyzerSettings() noexcept { return analyzerSettings; }
    /** Live spectrum analyzers (one per open editor); the ring is fed only while above 0. */
    std::atomic<int>& getAnalyzerUsers() noexcept { return analyzerUsers; }

    /** The state element "KolvaneState" as getStateInformation writes it. */
    std::unique_ptr<juce::XmlElement> createStateElement();

    /** True while a snap of the engine waits for the next block. */
    bool isResetRequested() const noexcept { return resetRequested.load(); }

protected:
    // A mono build switches off what works on the side and drops the modes: rules across fields
    // that a field table does not hold.
    void forEachPresetValue (const kolvane::PresetSettings& values, const qmfx::PlainValueVisitor& visit) const override;
    kolvane::PresetSettings readPresetValues (const qmfx::PlainValueLookup& plainOf) const override;
    bool presetValuesEqual (const kolvane::PresetSettings& current, const kolvane::PresetSettings& loaded) const override;

private:
    void process (juce::AudioBuffer<float>& buffer, bool bypassed) noexcept;
    void prepareEngine (double sampleRate);

    const int channelMode = getChannelMode();
    kolvane::dsp::Engine engine;
    kolvane::AnalyzerRing analyzerRing;
    kolvane::AnalyzerSettings analyzerSettings;
    std::atomic<int> analyzerUsers { 0 };
    std::atomic<bool> resetRequested { true };
    std::atomic<bool> clearRequested { false }; // a host's transport stop: states and analyzer empty
    qmfx::SilentPartner partner;
    qmfx::RawValueTable<kolvane::numParameters> rawValues;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KolvaneAudioProcessor)
};
