#pragma once

#include "effects/werrin/ParameterTable.h"
#include "effects/werrin/Presets.h"
#include "effects/werrin/dsp/Engine.h"
#include "framework/EffectProcessor.h"
#include "framework/MeterHandOver.h"
#include "framework/RawValueTable.h"
#include "framework/SilentPartner.h"

#include <atomic>

/** The Werrin compressor's processor, one class for the stereo and the mono build. It owns the
    seven parameters, the bypass parameter (outside the tree), the engine and the 17 factory
    programs; programs, presets and the common state bookkeeping are the framework's, the preset
    record, its files ("WerrinPreset") and the host state ("WerrinState", whose loaded record is
    kept in "lv" attributes) this product's. Its program timer runs every 50 ms.

    The engine is prepared at 48 kHz in the constructor and the one-channel scratch exists from
    construction, so a host block before prepareToPlay is processed normally.

    Audio thread: processBlock reads the raw parameter values into the engine's settings, runs the
    engine in place (with a silent partner channel when a stereo build gets one channel) and
    publishes the meters as atomics. It neither allocates nor locks. */
class WerrinAudioProcessor : public qmfx::EffectProcessor<werrin::PresetValues>
{
public:
    static constexpr float defaultEditorScale = 0.8f;
    static constexpr int programTimerPeriodMs = 50;

    explicit WerrinAudioProcessor (qmfx::ChannelLayout layout);
    ~WerrinAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    void reset() override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    /** "WerrinState": the common attributes, "lvPeak", "lvGain", "lvMode", "lvEmphasis" and the
        parameter tree. */
    std::unique_ptr<juce::XmlElement> createStateElement() override;
    bool saveUserPreset (const juce::String& name) override;

    /** The engine's settings from the raw values; power is off while the bypass parameter is on.
        Any thread; real-time safe. */
    werrin::dsp::Settings readSettings() const noexcept;

    werrin::dsp::Engine& getEngine() noexcept { return engine; }

    // Meters after the last block, for the editor and hosts that poll.
    std::atomic<float> gainReductionDb { 0.0f };
    std::atomic<float> inputLevelDb { -120.0f };
    std::atomic<float> outputLevelDb { -120.0f };
    /** The same values raised to each frame's largest (the editor takes them once per frame). */
    qmfx::DynamicsMeterHandOver meters;

protected:
    // Strictly within the printed tolerances, which the field table's "at most" cannot say.
    bool presetValuesEqual (const werrin::PresetValues& current, const werrin::PresetValues& loaded) const override;

private:
    werrin::dsp::Engine engine;
    qmfx::BuildChannels build;
    qmfx::RawValueTable<werrin::numParameters> rawValues;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WerrinAudioProcessor)
};
