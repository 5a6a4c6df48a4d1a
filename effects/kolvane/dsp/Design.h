#pragma once

#include "effects/kolvane/dsp/EngineSettings.h"
#include "framework/dsp/Biquad.h"

#include <array>
#include <cmath>
#include <cstddef>

/** The filter designs of the dynamic equalizer, shared by the engine and the display's response
    curves. All in double precision; any thread. */
namespace kolvane::dsp
{
/** One second-order section: the family's coefficients (a0 normalised to 1; a new section passes
    its input unchanged) with one channel's transposed direct form II state, which stores values
    too small to be heard as zero so decays never reach denormal numbers. */
struct Biquad : qmfx::dsp::Biquad
{
    qmfx::dsp::BiquadState state;

    double process (double x) noexcept { return state.process (*this, x); }

    /** Takes the coefficients of `c`; the state continues. */
    void setCoefficients (const qmfx::dsp::Biquad& c) noexcept { static_cast<qmfx::dsp::Biquad&> (*this) = c; }

    void clear() noexcept { state = {}; }
};

/** Up to three sections in series. */
struct BiquadCascade
{
    std::array<Biquad, 3> sections {};
    int count = 0;

    double process (double x) noexcept
    {
        for (int i = 0; i < count; ++i)
            x = sections[(std::size_t) i].process (x);
        return x;
    }

    /** Takes a design's coefficients; a design with another section count starts from a clear
        state, otherwise the states continue. */
    void assign (const BiquadCascade& design) noexcept
    {
        if (design.count != count)
            clear();
        for (std::size_t i = 0; i < sections.size(); ++i)
            sections[i].setCoefficients (design.sections[i]);
        count = design.count;
    }

    void clear() noexcept
    {
        for (auto& s : sections)
            s.clear();
    }
};

/** The highest frequency any design is given: fs / 2.1 (21 kHz at 44.1 kHz), so that no setting
    at a low sample rate folds past Nyquist. */
double limitedFrequency (double f, double fs) noexcept;

/** The bandwidth term of a band whose lower edge (√(4Q² + 1) − 1)·f / 2Q is where a bell has half
    its gain in dB: (cos ωl − cos ω0) / sin ωl. The frequency is limited to fs / 2.1. */
double edgeMatchedAlpha (double f, double q, double fs) noexcept;

/** Low shelf (0), bell (1) or high shelf (2) of the audio-EQ cookbook, normalised by a0; A is the
    square root of the linear gain, c = cos ω0, alpha from edgeMatchedAlpha. */
Biquad rbjCoefficients (int type, double a, double c, double alpha) noexcept;

/** rbjCoefficients with one division for the normalisation (and one more for a bell): the same
    within rounding, for the per-sample update of a dynamic band. */
inline Biquad rbjCoefficientsPerSample (int type, double a, double c, double alpha) noexcept
{
    Biquad s;
    if (type == lowShelf || type == highShelf)
    {
        // The high shelf is the low shelf with the sign of c and of the odd terms turned.
        const double sign = type == lowShelf ? 1.0 : -1.0;
        const double sc = sign * c;
        const double t = 2.0 * std::sqrt (a) * alpha;
        const double ap = a + 1.0, am = a - 1.0;
        const double inv = 1.0 / (ap + am * sc + t);
        s.b0 = a * (ap - am * sc + t) * inv;
        s.b1 = sign * 2.0 * a * (am - ap * sc) * inv;
        s.b2 = a * (ap - am * sc - t) * inv;
        s.a1 = sign * -2.0 * (am + ap * sc) * inv;
        s.a2 = (ap + am * sc - t) * inv;
        return s;
    }
    const double t = alpha / a;
    const double inv = 1.0 / (1.0 + t);
    s.b0 = (1.0 + alpha * a) * inv;
    s.b1 = s.a1 = -2.0 * c * inv;
    s.b2 = (1.0 - alpha * a) * inv;
    s.a2 = (1.0 - t) * inv;
    return s;
}

/** Butterworth high- or low-pass of order 1..6 as ⌈order/2⌉ sections (a first-order section last
    for odd orders); fc limited to fs / 2.1. */
BiquadCascade designButterworth (int order, double fc, double fs, bool highPass) noexcept;

/** Sixth-order band-pass between two edges from a third-order Butterworth prototype, unity gain at
    the (prewarped) geometric centre. Wide bands whose prototype pole gives two real poles get a
    section with both real poles. */
BiquadCascade designBandPass6 (double fLow, double fHigh, double fs) noexcept;

/** Magnitude of a section or a cascade at a frequency (the display's curves and the tests). */
double magnitudeAt (const Biquad& b, double f, double fs) noexcept;
double magnitudeAt (const BiquadCascade& c, double f, double fs) noexcept;
} // namespace kolvane::dsp
