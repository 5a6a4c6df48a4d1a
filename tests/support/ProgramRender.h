#pragma once

// Factory programs as a listener meets them: uniform noise at a level and a stereo render of a
// processor at one program, for the products' program tests.

#include "tests/support/Signals.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <random>
#include <vector>

namespace qmtest
{
/** White noise, uniform, at `rmsDbfs` RMS (peaks 4.8 dB above), seeded. */
inline std::vector<float> uniformNoise (size_t n, unsigned seed, double rmsDbfs = -12.0)
{
    std::mt19937 rng (seed);
    const double a = dbToGain (rmsDbfs) * std::sqrt (3.0);
    std::uniform_real_distribution<double> u (-a, a);
    std::vector<float> x (n);
    for (auto& v : x)
        v = (float) u (rng);
    return x;
}

/** Runs both channels through a new stereo build of P at the program (prepared at the rate, in
    blocks); returns both outputs. */
template <typename P>
std::vector<std::vector<float>> renderStereoProgram (int program, const std::vector<float>& left, const std::vector<float>& right,
                                                     double rate = 48000.0, int block = 512)
{
    P p (qmfx::ChannelLayout::stereo);
    p.setCurrentProgram (program);
    p.prepareToPlay (rate, block);
    std::vector<std::vector<float>> out (2);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    for (size_t start = 0; start < left.size(); start += (size_t) block)
    {
        const int n = (int) std::min<size_t> ((size_t) block, left.size() - start);
        buffer.setSize (2, n, false, false, true);
        for (int i = 0; i < n; ++i)
        {
            buffer.setSample (0, i, left[start + (size_t) i]);
            buffer.setSample (1, i, right[start + (size_t) i]);
        }
        p.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                out[(size_t) c].push_back (buffer.getSample (c, i));
    }
    return out;
}
} // namespace qmtest
