#pragma once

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
} // namespace qmfx
