#pragma once

#include "effects/harvine/FactoryPresets.h"
#include "effects/harvine/LinkFollower.h"
#include "effects/harvine/Parameters.h"
#include "effects/harvine/PresetValues.h"
#include "effects/harvine/dsp/Engine.h"
#include "framework/ChannelLayout.h"
#include "framework/EffectProcessor.h"
#include "framework/RawValueTable.h"
#include "framework/SilentPartner.h"

#include <cstdint>

/** The six-band equalizer's processor, one class for the stereo and the mono build. It owns the
    parameters (65 or 33), the bypass parameter (outside the tree), the engine, the 16 factory
    programs and, in stereo, the link follower; the preset, program and host-state mechanics are
    the framework's, the preset record, its files ("HarvinePreset") and the host state
    ("HarvineState") this product's.

    Audio thread: processBlock reads the raw parameter values (and, while linked, the follower's
    atomic offsets) into the engine's settings and runs the engine in place; a stereo build given
    one channel runs it with a silent partner channel. It neither allocates nor locks.

    Timer (33 ms, message thread): a queued program, then every non-bell band's q kept within the
    shelf limits, then (stereo) follow, enforce, follow, so the right parameters show what the
    audio already plays. */
class HarvineAudioProcessor : public qmfx::EffectProcessor<harvine::PresetSettings>
{
public:
    static constexpr float defaultEditorScale = 0.86f;

    explicit HarvineAudioProcessor (qmfx::ChannelLayout layout);
    ~HarvineAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void reset() override;
    std::unique_ptr<juce::XmlElement> createStateElement() override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    harvine::dsp::Engine& getEngine() noexcept { return engine; }
    const harvine::dsp::Engine& getEngine() const noexcept { return engine; }
    /** The stereo build's link (null in the mono build). */
    harvine::LinkFollower* getLink() noexcept { return link.get(); }

    /** The engine's settings from the raw values (active: "power" on); while linked the right
        side comes from the left and the offsets. Any thread; real-time safe. */
    harvine::dsp::EngineSettings makeEngineSettings() const noexcept;

    // Message thread (the editor)
    /** A left band field set from a plain value; while linked the field's offset becomes 0 so the
        right band takes the same value. Then one timer pass. */
    void setLeftBandValue (int band, int field, float value);
    /** "output" likewise (the output offset becomes 0 while linked). */
    void setOutputValue (float value);
    /** Raises the output(s) by the headroom of the peaks since the last clear, then clears them. */
    void applyAutoOutput();
    /** The newest 4096 analyzer samples; returns the engine's sample count. */
    std::uint64_t readAnalyzer (float* destination) const noexcept { return engine.readAnalyzer (destination); }

    /** One pass of the program timer now. */
    void runTimer();

protected:
    // The right side is the left one in a mono build, and the left one again while linked: rules
    // across fields that a field table does not hold.
    void forEachPresetValue (const harvine::PresetSettings& values, const qmfx::PlainValueVisitor& visit) const override;
    harvine::PresetSettings readPresetValues (const qmfx::PlainValueLookup& plainOf) const override;
    bool presetValuesEqual (const harvine::PresetSettings& current, const harvine::PresetSettings& loaded) const override;
    void presetValuesApplied() override;
    void programTimerTick() override;

private:
    void readBands (std::array<harvine::dsp::BandSettings, harvine::numBands>& bands, bool right) const noexcept;

    const int channelMode; // 2 stereo, 1 mono
    harvine::dsp::Engine engine;
    qmfx::BuildChannels build;
    qmfx::RawValueTable<harvine::numParameters> rawValues;
    std::unique_ptr<harvine::LinkFollower> link;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HarvineAudioProcessor)
};
