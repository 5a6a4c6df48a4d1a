#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace qmrender
{
/** Pink noise for renders and editor benchmarks: Kellet's economy filter on white noise from one
    seeded generator, a filter per channel (channels above 1 share the second's). */
struct PinkNoise
{
    explicit PinkNoise (juce::int64 seed) : random (seed) {}

    float next (int channel)
    {
        auto& b = state[(size_t) juce::jmin (channel, 1)];
        const double w = random.nextFloat() - 0.5;
        b[0] = 0.99765 * b[0] + w * 0.0990460;
        b[1] = 0.96300 * b[1] + w * 0.2965164;
        b[2] = 0.57000 * b[2] + w * 1.0526913;
        return (float) ((b[0] + b[1] + b[2] + w * 0.1848) * 0.5);
    }

    juce::Random random;
    std::array<std::array<double, 3>, 2> state {};
};
} // namespace qmrender
