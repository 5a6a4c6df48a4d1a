#pragma once

// The magnitude of the equalizer's band sections at a frequency, from their coefficients.

#include "effects/quenlar/dsp/BandDesign.h"

#include <cmath>
#include <complex>

namespace quenlar::test
{
inline double magnitude (const dsp::Section& s, double hz, double rate)
{
    const auto z1 = std::polar (1.0, -2.0 * M_PI * hz / rate);
    const auto z2 = z1 * z1;
    return std::abs ((s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 + s.a1 * z1 + s.a2 * z2));
}

inline double magnitude (const dsp::Coefficients& c, double hz, double rate) { return magnitude (c.first, hz, rate) * magnitude (c.second, hz, rate); }

inline double decibels (double gain) { return 20.0 * std::log10 (gain); }
} // namespace quenlar::test
