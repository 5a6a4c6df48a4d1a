#pragma once

#include "effects/dremmet/FactoryPresets.h"
#include "effects/dremmet/ParameterTable.h"
#include "effects/dremmet/PresetSettings.h"
#include "effects/dremmet/StoredProfile.h"
#include "effects/dremmet/dsp/Engine.h"
#include "framework/ChannelLayout.h"
#include "framework/EffectProcessor.h"
#include "framework/RawValueTable.h"
#include "framework/SilentPartner.h"

/** The noise reducer's processor, one class for the stereo and the mono build. It owns the 37
    parameters, the bypass parameter (outside the tree), the spectral engine, the stored noise
    profile and the 16 factory programs; presets, programs and the common host state are the
    framework's, the preset record, its files ("DremmetPreset") and the host state
    ("DremmetState", with the profile) this product's.

    The engine's latency is its largest FFT size plus that frame's hop, the same in every mode
    (10240 samples at 44.1/48 kHz, 20480 at 88.2/96, 40960 above); it is reported at construction and whenever a prepare changes it, and kept
    while off or bypassed (the engine then fades to the equally delayed dry signal).

    Audio thread: processBlock reads the raw values into a settings snapshot and runs the engine
    in place; it never allocates or locks. Message thread (or host state threads): the 33 ms timer
    applies a pending program and syncs the stored profile from the engine; state and presets
    read and post profiles through StoredProfile, whose lock also spans prepareToPlay. */
class DremmetAudioProcessor : public qmfx::EffectProcessor<dremmet::PresetSettings>
{
public:
    static constexpr float defaultEditorScale = 0.86f;

    explicit DremmetAudioProcessor (qmfx::ChannelLayout layout);
    ~DremmetAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void reset() override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool saveUserPreset (const juce::String& name) override;

    /** The parameter snapshot (power as the "power" switch says). */
    dremmet::dsp::EngineSettings makeEngineSettings() const noexcept;
    /** The same, inactive while the bypass parameter is on: what the engine runs with. */
    dremmet::dsp::EngineSettings makeProcessingSettings() const noexcept;

    /** Meters, display curves, gridIsDefault and the sample rate for the editor. */
    dremmet::dsp::Engine& getEngine() noexcept { return engine; }
    const dremmet::dsp::Engine& getEngine() const noexcept { return engine; }
    dremmet::StoredProfile& getStoredProfile() noexcept { return storedProfile; }

    /** The state element "DremmetState" as getStateInformation writes it: the common bookkeeping,
        "Loaded", the parameter tree and the stored profile. */
    std::unique_ptr<juce::XmlElement> createStateElement() override;

protected:
    // The bands' record is an array and the read's switch fallbacks are off, not the record's
    // defaults: the product visits, reads and compares it.
    void forEachPresetValue (const dremmet::PresetSettings& values, const qmfx::PlainValueVisitor& visit) const override;
    dremmet::PresetSettings readPresetValues (const qmfx::PlainValueLookup& plainOf) const override;
    bool presetValuesEqual (const dremmet::PresetSettings& current, const dremmet::PresetSettings& loaded) const override;
    void applyFactoryPresetValues (int index) override;
    void userPresetRead (const juce::XmlElement& root) override;
    void programTimerTick() override;

private:
    void updateLatency();

    const int channelMode = getChannelMode();
    dremmet::dsp::Engine engine;
    dremmet::StoredProfile storedProfile { engine };
    qmfx::BuildChannels build;
    qmfx::RawValueTable<dremmet::numParameters> rawValues;
    juce::AudioBuffer<float> bypassDelay;
    int bypassPosition = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DremmetAudioProcessor)
};
