#pragma once

#include <cmath>
#include <complex>

namespace harvine::dsp
{
/** One second-order section, a0 normalised to 1. Default: the identity. */
struct Biquad
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;

    bool operator== (const Biquad& o) const noexcept { return b0 == o.b0 && b1 == o.b1 && b2 == o.b2 && a1 == o.a1 && a2 == o.a2; }
    bool operator!= (const Biquad& o) const noexcept { return ! operator== (o); }
};

/** A band's design: two sections in series; the second stays the identity for one-section types. */
struct BiquadPair
{
    Biquad first, second;
};

/** The name the display and the editor use for a band's two sections. */
using BandDesign = BiquadPair;

inline bool isIdentity (const Biquad& s) noexcept { return s == Biquad {}; }
inline bool isIdentity (const BiquadPair& p) noexcept { return isIdentity (p.first) && isIdentity (p.second); }

inline bool coefficientsAreFinite (const BiquadPair& p) noexcept
{
    for (const auto* s : { &p.first, &p.second })
        if (! (std::isfinite (s->b0) && std::isfinite (s->b1) && std::isfinite (s->b2) && std::isfinite (s->a1) && std::isfinite (s->a2)))
            return false;
    return true;
}

/** The complex response of a section at w radians per sample. */
inline std::complex<double> responseAt (const Biquad& s, double w) noexcept
{
    const std::complex<double> z1 = std::polar (1.0, -w), z2 = z1 * z1;
    return (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 + s.a1 * z1 + s.a2 * z2);
}

/** The squared magnitude of a pair at w radians per sample. */
inline double magnitudeSquaredAt (const BiquadPair& p, double w) noexcept
{
    return std::norm (responseAt (p.first, w) * responseAt (p.second, w));
}

/** The gain of a pair in dB at `hz` for the rate `fs`. */
inline double gainDbAt (const BiquadPair& p, double hz, double fs) noexcept
{
    return 10.0 * std::log10 (magnitudeSquaredAt (p, 2.0 * M_PI * hz / fs));
}

/** True when both poles of the section lie strictly inside the unit circle. */
inline bool isStable (const Biquad& s) noexcept { return std::abs (s.a2) < 1.0 && std::abs (s.a1) < 1.0 + s.a2; }
} // namespace harvine::dsp

namespace harvine
{
using dsp::coefficientsAreFinite;
}
