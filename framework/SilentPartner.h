#pragma once

#include "framework/ChannelLayout.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace qmfx
{
/** Runs a two-channel engine on a one-channel buffer: the buffer's channel is the first channel and
    a silent scratch channel the second, in chunks of the scratch length; the second channel's
    output is dropped. A linked detector is unaffected, since silence never raises the link.
    `run (float* const* channels, int numSamples)` processes one chunk in place. Audio thread:
    no allocation (the scratch is sized beforehand and must hold at least one sample). */
template <typename Run>
void runWithSilentPartner (juce::AudioBuffer<float>& buffer, juce::AudioBuffer<float>& scratch, Run&& run) noexcept
{
    const auto numSamples = buffer.getNumSamples();
    const auto chunk = juce::jmax (1, scratch.getNumSamples());
    for (int offset = 0; offset < numSamples; offset += chunk)
    {
        const auto length = juce::jmin (chunk, numSamples - offset);
        scratch.clear (0, 0, length);
        float* channels[2] { buffer.getWritePointer (0, offset), scratch.getWritePointer (0) };
        run (channels, length);
    }
}

/** A silent second channel for a stereo engine that a host hands one channel (see
    runWithSilentPartner). The scratch exists from construction, so a one-channel block before the
    host's first prepareToPlay is processed too; it is resized only in `prepare`, on the message
    thread. `process` runs on the audio thread and neither allocates nor locks. */
class SilentPartner
{
public:
    static constexpr int initialLength = 512;

    SilentPartner() : scratch (1, initialLength) {}

    /** Sizes the scratch for the host's largest block (at least one sample). */
    void prepare (int maximumBlockSize)
    {
        const auto n = juce::jmax (1, maximumBlockSize);
        if (scratch.getNumChannels() != 1 || scratch.getNumSamples() != n)
            scratch.setSize (1, n);
    }

    int getLength() const noexcept { return scratch.getNumSamples(); }

    /** Runs `run (float* const* twoChannels, int length)` over buffer channel 0 paired with silence. */
    template <typename Run>
    void process (juce::AudioBuffer<float>& buffer, Run&& run) noexcept
    {
        runWithSilentPartner (buffer, scratch, run);
    }

private:
    juce::AudioBuffer<float> scratch;
};

/** The channel side of a zero-latency build whose engine runs in place on one or two channels:
    the build's channel count and the silent scratch a stereo build fed one channel runs on. The
    scratch exists from construction, so a host block arriving before prepareToPlay works too. */
class BuildChannels
{
public:
    static constexpr int initialScratchLength = SilentPartner::initialLength;

    explicit BuildChannels (ChannelLayout layout) : channels (layout == ChannelLayout::mono ? 1 : 2) {}

    /** 1 in the mono build, 2 in the stereo build. */
    int count() const noexcept { return channels; }

    /** True for the build's own layout only. */
    bool supports (const juce::AudioProcessor::BusesLayout& proposed) const
    {
        return isLayoutOf (proposed, channels == 1 ? ChannelLayout::mono : ChannelLayout::stereo);
    }

    /** From prepareToPlay: the scratch holds a whole host block (reallocated only on a change). */
    void prepare (int maximumBlockSize) { partner.prepare (maximumBlockSize); }

    int getScratchLength() const noexcept { return partner.getLength(); }

    /** From processBlock: clears the buffer's channels beyond the build's; for a block with samples
        and channels calls `before()` (the settings hand-over), then `run (channels, numSamples)` on
        the build's channels in place, with a silent partner when a stereo build gets one channel.
        Audio thread; allocates nothing. */
    template <typename Before, typename Run>
    void process (juce::AudioBuffer<float>& buffer, Before&& before, Run&& run) noexcept
    {
        const auto numSamples = buffer.getNumSamples();
        const auto n = juce::jmin (buffer.getNumChannels(), channels);
        for (int channel = juce::jmax (0, n); channel < buffer.getNumChannels(); ++channel)
            buffer.clear (channel, 0, numSamples);
        if (n <= 0 || numSamples <= 0)
            return;
        before();
        if (n == channels)
            run (buffer.getArrayOfWritePointers(), numSamples);
        else
            partner.process (buffer, run);
    }

private:
    const int channels;
    SilentPartner partner;
};
} // namespace qmfx
