#pragma once

#include "effects/parrindel/Parameters.h"
#include "effects/parrindel/Presets.h"
#include "effects/parrindel/dsp/Limiter.h"
#include "framework/ChannelLayout.h"
#include "framework/EffectProcessor.h"
#include "framework/RawValueTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The limiter's plug-in instance, built once per channel layout (stereo 2 channels, mono 1).

    Per block it reads the nine raw parameter values into the limiter's settings (power counts as
    off while bypassed) and runs the limiter in place. The limiter's lookahead is the latency; it
    is re-announced only when the rate changes it. A host bypass runs the same limiter with
    bypassed set, so the signal keeps its delay and crossfades to the delayed dry signal instead of
    jumping. Link moves threshold and ceiling together (setLinkedLevel, message thread).

    The shared preset, program and state mechanics are the framework's (EffectProcessor); this
    class holds the content: 16 factory presets of four values, "ParrindelPreset" files and the
    "ParrindelState" host state.

    Threads: processBlock and processBlockBypassed on the audio thread touch only the raw values,
    the limiter and the feed buffer. Presets, state and the program timer run on the message
    thread or a host's state thread. */
class ParrindelAudioProcessor : public qmfx::EffectProcessor<parrindel::PresetValues>
{
public:
    static constexpr float defaultEditorScale = 0.89f;
    static constexpr int defaultFeedSamples = 4096;

    explicit ParrindelAudioProcessor (qmfx::ChannelLayout layout = qmfx::ChannelLayout::stereo);
    ~ParrindelAudioProcessor() override;

    // juce::AudioProcessor
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { runBlock (buffer, false); }
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { runBlock (buffer, true); }
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    void reset() override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** The limiter's settings from the raw values (any thread; one atomic load each). */
    parrindel::dsp::LimiterSettings makeSnapshot() const noexcept;

    /** Sets the threshold (isCeiling false) or the ceiling to a level in dB, honouring link: with
        link on both move by the same amount, kept within -30..0 dB. Message thread. */
    void setLinkedLevel (bool isCeiling, float valueDb);

    int getNumChannelsOfBuild() const noexcept { return numChannels; }
    /** The limiter's meters are atomics the editor takes. */
    parrindel::dsp::Limiter& getLimiter() noexcept { return limiter; }

private:
    void runBlock (juce::AudioBuffer<float>& buffer, bool bypassed) noexcept;
    void announceLatency();

    // qmfx::EffectProcessor content: the factory presets, fields and files come from the product
    // information. A preset is still loaded while PresetValues::matches holds (the release in
    // decades), which the fields' tolerances cannot say.
    bool presetValuesEqual (const parrindel::PresetValues& current, const parrindel::PresetValues& loaded) const override
    {
        return loaded.matches (current);
    }

    const int numChannels;
    parrindel::dsp::Limiter limiter;
    // One silent second channel for a one-channel buffer in the stereo build; sized at
    // construction so a block before any prepare has room too.
    juce::AudioBuffer<float> monoFeedBuffer { 1, defaultFeedSamples };
    qmfx::RawValueTable<parrindel::numParameters> raw;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParrindelAudioProcessor)
};
