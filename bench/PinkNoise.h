#pragma once

// Pink noise for editor benchmarks: Kellet's economy filter on white noise, per channel.
#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace qmbench
{
struct Pink
{
    void fill (juce::AudioBuffer<float>& block)
    {
        for (int i = 0; i < block.getNumSamples(); ++i)
            for (int ch = 0; ch < block.getNumChannels(); ++ch)
            {
                auto& s = state[(size_t) juce::jmin (ch, 1)];
                const double w = random.nextFloat() - 0.5;
                s[0] = 0.99765 * s[0] + w * 0.0990460;
                s[1] = 0.96300 * s[1] + w * 0.2965164;
                s[2] = 0.57000 * s[2] + w * 1.0526913;
                block.setSample (ch, i, (float) ((s[0] + s[1] + s[2] + w * 0.1848) * 0.5));
            }
    }
    juce::Random random { 3 };
    std::array<std::array<double, 3>, 2> state {};
};
} // namespace qmbench
