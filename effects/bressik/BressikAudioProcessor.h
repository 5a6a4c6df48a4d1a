#pragma once

#include "effects/bressik/FactoryPresets.h"
#include "effects/bressik/ParameterTable.h"
#include "effects/bressik/PresetValues.h"
#include "effects/bressik/dsp/DelayEngine.h"
#include "framework/ChannelLayout.h"
#include "framework/EffectProcessor.h"
#include "framework/MeterHandOver.h"
#include "framework/RawValueTable.h"

#include <atomic>

/** The delay's processor, one class for the stereo and the mono build. Besides the parameters it
    keeps five settings that are not parameters (dual, bounce side, filter link, right time and
    note), written by the editor through setSetting and carried by presets and the host state.

    Audio thread: processBlock reads the raw values and the settings into one DelaySettings
    snapshot (power off while bypassed), takes the host tempo from the play head and runs the
    engine in place; the output peak is handed to the editor by a compare-and-swap maximum. No
    allocation, no lock. The tail and the editor read the engine's values published per block. */
class BressikAudioProcessor : public qmfx::EffectProcessor<bressik::PresetSettings>
{
public:
    static constexpr float defaultEditorScale = 0.92f;

    explicit BressikAudioProcessor (qmfx::ChannelLayout layout);
    ~BressikAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void reset() override;
    double getTailLengthSeconds() const override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool saveUserPreset (const juce::String& name) override;

    /** Editor: "dual", "bounceFrom", "filterLink" (>= 0.5 on), "timeRight" (1..3500 ms), "noteRight"
        (0..19); other keys store nothing. Every call counts as a preset change. */
    void setSetting (const juce::String& key, float value);

    /** The engine snapshot: parameters, settings, power folded with the bypass. */
    bressik::DelaySettings makeSettings() const noexcept;

    double getHostBpm() const noexcept { return hostBpm.load(); }
    /** The largest output magnitude since the last take (editor). */
    float takeOutputPeak() noexcept { return outputPeak.take(); }
    bool getDual() const noexcept { return dual.load(); }
    bool getBounceFrom() const noexcept { return bounceFrom.load(); }
    bool getFilterLink() const noexcept { return filterLink.load(); }
    float getTimeRight() const noexcept { return timeRight.load(); }
    int getNoteRight() const noexcept { return noteRight.load(); }
    const bressik::dsp::DelayEngine& getEngine() const noexcept { return engine; }

    /** The state element "BressikState" with the delay's own settings. */
    std::unique_ptr<juce::XmlElement> createStateElement() override;

protected:
    // The record carries settings that are not parameters (the dual times, the bounce source):
    // applied, read and compared by the product.
    void forEachPresetValue (const bressik::PresetSettings& values, const qmfx::PlainValueVisitor& visit) const override;
    bressik::PresetSettings readPresetValues (const qmfx::PlainValueLookup& plainOf) const override;
    bool presetValuesEqual (const bressik::PresetSettings& current, const bressik::PresetSettings& loaded) const override;

private:
    void runEngine (juce::AudioBuffer<float>& buffer, int numChannels, double bpm) noexcept;
    void jumpToTargetDelays() noexcept;

    const int channelMode;
    bressik::dsp::DelayEngine engine;
    juce::AudioBuffer<float> scratch;
    qmfx::RawValueTable<bressik::numParameters> rawValues;
    bool preparedOnce = false;

    // Settings that are not parameters; presets set them alongside the parameters.
    mutable std::atomic<bool> dual { false }, bounceFrom { false };
    std::atomic<bool> filterLink { false };
    mutable std::atomic<int> noteRight { 11 };
    mutable std::atomic<float> timeRight { 375.0f };

    std::atomic<double> hostBpm { 0.0 };
    qmfx::PeakHandOver outputPeak;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BressikAudioProcessor)
};
