#pragma once

#include "effects/yolvet/Parameters.h"
#include "effects/yolvet/Presets.h"
#include "effects/yolvet/dsp/Engine.h"
#include "framework/EffectProcessor.h"

#include <atomic>

/** The de-esser's processor, one class for the stereo and mono builds. It owns the parameter
    tree, the engine and the hidden filter Q (not a host parameter: presets and the state carry it
    as "q"); programs, presets and the common state bookkeeping are the framework's.

    The engine's lookahead is the reported latency, and it is kept while power is off or the
    effect is bypassed: both fade inside the engine to the delayed input, so switching never
    replays stale samples and the lines keep running.

    Audio thread: processBlock and processBlockBypassed. A stereo build given one channel runs on
    a silent second channel that exists from construction. */
class YolvetAudioProcessor : public qmfx::EffectProcessor<yolvet::PresetRecord>
{
public:
    static constexpr float defaultEditorScale = 0.79f;

    explicit YolvetAudioProcessor (qmfx::ChannelLayout layout);
    ~YolvetAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    void reset() override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    /** "YolvetState": the common attributes, "q", "Loaded" and the parameter tree. */
    std::unique_ptr<juce::XmlElement> createStateElement() override;
    bool saveUserPreset (const juce::String& name) override;

    /** The engine record from the raw parameter values and the hidden Q. */
    yolvet::dsp::Settings currentSettings() const noexcept;
    /** currentSettings with power cleared while the bypass parameter is on. */
    yolvet::dsp::Settings effectiveSettings() const noexcept;

    float getFilterQ() const noexcept { return filterQ.load(); }
    void setFilterQ (float q) noexcept { filterQ.store (yolvet::clampQ (q)); }

    yolvet::dsp::Engine& getEngine() noexcept { return engine; }

protected:
    // The hidden Q rides along with the fields: set when a record is applied, read from the
    // processor, and compared within its own tolerance.
    void forEachPresetValue (const yolvet::PresetRecord& values, const qmfx::PlainValueVisitor& visit) const override;
    yolvet::PresetRecord readPresetValues (const qmfx::PlainValueLookup& plainOf) const override;
    bool presetValuesEqual (const yolvet::PresetRecord& current, const yolvet::PresetRecord& loaded) const override;

private:
    void timerCallback() override { applyPendingProgram(); }
    void run (juce::AudioBuffer<float>& buffer, bool bypassed) noexcept;
    void reportLatency();

    yolvet::dsp::Engine engine;
    // Set by presets and the state only (message or host thread); read by the audio thread.
    mutable std::atomic<float> filterQ { 0.6f };
    const std::atomic<float>* frequency = nullptr;
    const std::atomic<float>* filter = nullptr;
    const std::atomic<float>* mode = nullptr;
    const std::atomic<float>* threshold = nullptr;
    const std::atomic<float>* range = nullptr;
    const std::atomic<float>* listen = nullptr;
    const std::atomic<float>* power = nullptr;
    // The silent second channel of a stereo build given one channel.
    juce::AudioBuffer<float> scratch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YolvetAudioProcessor)
};
