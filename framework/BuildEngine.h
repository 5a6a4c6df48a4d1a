#pragma once

#include "framework/ChannelLayout.h"
#include "framework/SilentPartner.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** A compressor engine that takes its settings as a snapshot and runs in place on the build's
    channels (a silent partner when a stereo build is handed one), as the processor drives it:
    from the constructor (48 kHz until the host says otherwise), prepareToPlay, reset and
    processBlock, each with the settings the parameters hold then. The engine has
    setSettings (settings), prepare (rate, channels), reset () and process (channels, samples). */
namespace qmfx
{
template <typename Engine>
class BuildEngine
{
public:
    explicit BuildEngine (ChannelLayout layout) : build (layout) {}

    /** From the processor's constructor. */
    template <typename Settings>
    void start (const Settings& settings)
    {
        engine.setSettings (settings);
        engine.prepare (48000.0, build.count());
    }

    /** From prepareToPlay: the scratch holds a whole host block, the engine runs at the rate. */
    template <typename Settings>
    void prepare (double sampleRate, int maximumBlockSize, const Settings& settings)
    {
        build.prepare (maximumBlockSize);
        engine.setSettings (settings);
        engine.prepare (sampleRate, build.count());
    }

    /** A transport stop: nothing of the audio before it may ring on after it. */
    template <typename Settings>
    void reset (const Settings& settings)
    {
        engine.setSettings (settings);
        engine.reset();
    }

    /** From processBlock: the settings `makeSettings()` gives, then the engine on the build's
        channels and `afterRun (engine)` (the meters) for a block with samples and channels.
        Audio thread; allocates nothing. */
    template <typename MakeSettings, typename AfterRun>
    void process (juce::AudioBuffer<float>& buffer, MakeSettings&& makeSettings, AfterRun&& afterRun) noexcept
    {
        const juce::ScopedNoDenormals noDenormals;
        build.process (
            buffer, [&] { engine.setSettings (makeSettings()); },
            [&] (float* const* channels, int numSamples)
            {
                engine.process (channels, numSamples);
                afterRun (static_cast<const Engine&> (engine));
            });
    }

    int channelCount() const noexcept { return build.count(); }
    int getScratchLength() const noexcept { return build.getScratchLength(); }

    Engine engine;

private:
    BuildChannels build;
};
} // namespace qmfx
