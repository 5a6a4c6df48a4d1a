#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

namespace qmtest
{
/** Octave bands of a signal: the energy per band of a Hann-windowed 32768-point spectrum from
    sample `from`, band centres 62.5 Hz .. 16 kHz. */
inline std::vector<double> octaveEnergies (const std::vector<float>& x, size_t from, double rate)
{
    constexpr int order = 15;
    const int n = 1 << order;
    juce::dsp::FFT fft (order);
    std::vector<float> data ((size_t) (2 * n), 0.0f);
    for (int i = 0; i < n && from + (size_t) i < x.size(); ++i)
        data[(size_t) i] = x[from + (size_t) i] * (float) (0.5 - 0.5 * std::cos (2.0 * M_PI * i / n));
    fft.performFrequencyOnlyForwardTransform (data.data());
    std::vector<double> bands;
    for (double centre = 62.5; centre < 17000.0; centre *= 2.0)
    {
        double sum = 0.0;
        for (int k = (int) (centre / std::sqrt (2.0) * n / rate); k < (int) (centre * std::sqrt (2.0) * n / rate); ++k)
            sum += (double) data[(size_t) k] * data[(size_t) k];
        bands.push_back (sum);
    }
    return bands;
}
} // namespace qmtest
