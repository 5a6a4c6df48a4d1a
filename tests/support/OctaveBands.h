#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

namespace qmtest
{
/** Octave bands of a signal: the energy per band of a Hann-windowed 2^order-point spectrum from
    sample `from`, band centres from `lowestCentre` doubling up to 16 kHz (edges at centre / sqrt 2
    and centre * sqrt 2). */
inline std::vector<double> octaveEnergies (const std::vector<float>& x, size_t from, double rate, int order, double lowestCentre)
{
    const int n = 1 << order;
    juce::dsp::FFT fft (order);
    std::vector<float> data ((size_t) (2 * n), 0.0f);
    for (int i = 0; i < n && from + (size_t) i < x.size(); ++i)
        data[(size_t) i] = x[from + (size_t) i] * (float) (0.5 - 0.5 * std::cos (2.0 * M_PI * i / n));
    fft.performFrequencyOnlyForwardTransform (data.data());
    std::vector<double> bands;
    for (double centre = lowestCentre; centre < 17000.0; centre *= 2.0)
    {
        double sum = 0.0;
        for (int k = (int) (centre / std::sqrt (2.0) * n / rate); k < (int) (centre * std::sqrt (2.0) * n / rate); ++k)
            sum += (double) data[(size_t) k] * data[(size_t) k];
        bands.push_back (sum);
    }
    return bands;
}

/** The same from a 32768-point spectrum, centres 62.5 Hz .. 16 kHz. */
inline std::vector<double> octaveEnergies (const std::vector<float>& x, size_t from, double rate)
{
    return octaveEnergies (x, from, rate, 15, 62.5);
}
} // namespace qmtest
