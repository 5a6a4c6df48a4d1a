#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace qmfx
{
/** A silent second channel for a stereo engine that a host hands one channel: the engine runs on
    (buffer channel 0, silence) in chunks of the scratch length, and the second channel is dropped.

    The scratch is sized from construction on (so a one-channel block before the host's first
    prepareToPlay is processed, not looped on an empty scratch) and resized only in `prepare`, on
    the message thread. `process` runs on the audio thread and neither allocates nor locks. */
class SilentPartner
{
public:
    static constexpr int initialLength = 512;

    SilentPartner() : scratch (1, initialLength) {}

    /** Sizes the scratch for the host's largest block (at least one sample). */
    void prepare (int maximumBlockSize)
    {
        const auto n = juce::jmax (1, maximumBlockSize);
        if (scratch.getNumSamples() != n)
            scratch.setSize (1, n);
    }

    int getLength() const noexcept { return scratch.getNumSamples(); }

    /** Runs `process (float* const* twoChannels, int length)` over buffer channel 0 paired with
        silence, chunk by chunk. */
    template <typename Process>
    void process (juce::AudioBuffer<float>& buffer, Process&& processTwo) noexcept
    {
        const auto numSamples = buffer.getNumSamples();
        const auto chunk = scratch.getNumSamples();
        for (int offset = 0; offset < numSamples; offset += chunk)
        {
            const auto length = juce::jmin (chunk, numSamples - offset);
            scratch.clear (0, 0, length);
            float* channels[2] { buffer.getWritePointer (0, offset), scratch.getWritePointer (0) };
            processTwo (channels, length);
        }
    }

private:
    juce::AudioBuffer<float> scratch;
};
} // namespace qmfx
