#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace qmrender
{
/** Plays `seconds` at 48 kHz through `processor` in blocks of 512 samples on `channels` (1 or 2)
    channels, as a render item does before its picture: `frame (n, samples, channels)` writes
    sample n, counted from the start, of every channel; `tick()` follows the first block of every
    three (an editor frame about every 33 ms) and once more after the last block. */
template <typename Processor, typename Frame, typename Tick>
void runFrames (Processor& processor, int channels, double seconds, Frame&& frame, Tick&& tick)
{
    constexpr int blockSize = 512;
    constexpr int maxChannels = 2;
    jassert (channels >= 1 && channels <= maxChannels);
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    float samples[maxChannels] {};
    int n = 0;
    for (int block = 0; block < (int) (seconds * 48000.0 / blockSize); ++block)
    {
        for (int i = 0; i < blockSize; ++i, ++n)
        {
            frame (n, samples, channels);
            for (int c = 0; c < channels; ++c)
                buffer.setSample (c, i, samples[c]);
        }
        processor.processBlock (buffer, midi);
        if (block % 3 == 0)
            tick();
    }
    tick();
}
} // namespace qmrender
