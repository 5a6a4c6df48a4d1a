#pragma once

#include "effects/sabrenne/FactoryPresets.h"
#include "effects/sabrenne/Parameters.h"
#include "effects/sabrenne/PresetSettings.h"
#include "effects/sabrenne/dsp/Engine.h"
#include "framework/ChannelLayout.h"
#include "framework/EffectProcessor.h"
#include "framework/RawValueTable.h"

#include <atomic>
#include <mutex>

/** The flanger's processor, one class for the stereo, mono-in/stereo-out and mono builds (the
    module hands it the layout). It owns the parameter tree, the engine, the 18 factory programs
    and the rate-depth link; the program, preset and host-state mechanics are the framework's, the
    preset record, its files ("SabrennePreset") and the state ("SabrenneState") this product's.

    The link keeps rate x depth constant while "link" is on: when only one of the two moves, the
    other follows from the stored product (never from the previous follower value, so repeated
    moves do not drift). It runs on the message thread (the timer, before a user preset is saved,
    before the state is written there); its record sits under one small lock because hosts restore
    state, which re-arms it, from their own threads. The audio thread never takes that lock.

    Audio thread: processBlock reads the raw parameter values and the play head's tempo into the
    engine's settings and runs it in place. A two-output build handed one channel runs on scratch
    channels that exist from construction, so blocks before prepareToPlay are safe too. */
class SabrenneAudioProcessor : public qmfx::EffectProcessor<sabrenne::PresetSettings>
{
public:
    static constexpr float defaultEditorScale = 0.92f;
    static constexpr double tailSeconds = 0.5;

    explicit SabrenneAudioProcessor (qmfx::ChannelLayout layout);
    ~SabrenneAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override { return tailSeconds; }
    void reset() override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool saveUserPreset (const juce::String& name) override;

    /** The engine's settings from the raw parameter values; active needs power on and bypass off. */
    sabrenne::dsp::Settings makeEngineSettings() const noexcept;

    /** One step of the rate-depth link. Message thread. */
    void updateLink();

    /** The stored rate x depth product of the link. */
    double getLinkProduct() const;

    int getNumInputs() const noexcept { return inputChannels; }
    int getNumOutputs() const noexcept { return outputChannels; }
    sabrenne::dsp::Engine& getEngine() noexcept { return engine; }

    /** The state element "SabrenneState": the common attributes, then "linkProduct". */
    std::unique_ptr<juce::XmlElement> createStateElement() override;

protected:
    // The link sleeps while a record goes in and the mono build keeps a record's stereo value for
    // itself: rules across fields and beyond the parameters that a field table does not hold.
    void forEachPresetValue (const sabrenne::PresetSettings& values, const qmfx::PlainValueVisitor& visit) const override;
    sabrenne::PresetSettings readPresetValues (const qmfx::PlainValueLookup& plainOf) const override;
    bool presetValuesEqual (const sabrenne::PresetSettings& current, const sabrenne::PresetSettings& loaded) const override;
    void presetValuesApplied() override { rearmLink(); }

private:
    struct LinkRecord
    {
        bool active = false;
        float lastRate = 0.2f;
        float lastDepth = 100.0f;
        double product = 20.0;
    };

    void timerCallback() override;
    /** Link on: the record starts from the current rate and depth. Any thread but the audio thread. */
    void rearmLink();
    void runEngine (juce::AudioBuffer<float>& buffer, bool active) noexcept;
    float raw (sabrenne::ParameterIndex index) const noexcept { return rawValues.get (index); }

    const int inputChannels;
    const int outputChannels;
    sabrenne::dsp::Engine engine;
    qmfx::RawValueTable<sabrenne::numParameters> rawValues;
    // Second input (silence) and second output (dropped) of a two-output build fed one channel.
    juce::AudioBuffer<float> scratchIn, scratchOut;

    // The stereo value of the preset last applied or restored: the mono build, which has no
    // "stereo", keeps it in the records it captures, so its preset files carry it on.
    mutable std::atomic<float> presetStereo { sabrenne::defaultOf (sabrenne::pStereo) };

    mutable std::mutex linkLock;
    LinkRecord link;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SabrenneAudioProcessor)
};
