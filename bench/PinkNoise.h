#pragma once

// Pink noise blocks for editor benchmarks.
#include "framework/ui/render/PinkNoise.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace qmbench
{
struct Pink
{
    void fill (juce::AudioBuffer<float>& block)
    {
        for (int i = 0; i < block.getNumSamples(); ++i)
            for (int ch = 0; ch < block.getNumChannels(); ++ch)
                block.setSample (ch, i, noise.next (ch));
    }
    qmrender::PinkNoise noise { 3 };
};

/** Blocks of pink noise played through a processor, one block per call. */
struct PinkProgramme
{
    PinkProgramme (int channels, int blockSize) : block (channels, blockSize) {}

    template <typename Processor>
    void play (Processor& processor)
    {
        pink.fill (block);
        processor.processBlock (block, midi);
    }

    juce::AudioBuffer<float> block;
    juce::MidiBuffer midi;
    Pink pink;
};
} // namespace qmbench
