#pragma once

namespace gorvath::dsp
{
/** Coefficients of one trapezoidal state-variable section (Simper's form). g is kept for the
    display's analytic response; the per-sample code uses k, a1, a2 and a3 only. */
struct SvfCoefficients
{
    double g = 0.0;
    double k = 2.0;
    double a1 = 1.0;
    double a2 = 0.0;
    double a3 = 0.0;
};

/** Integrator states of one section on one channel. */
struct SvfState
{
    double ic1 = 0.0;
    double ic2 = 0.0;
};

/** The same for a value type V: double for one channel, qmfx::dsp::Pair for both at once (each
    lane computed exactly as the one-channel step). */
template <typename V>
struct SvfStateOf
{
    V ic1 = V (0.0);
    V ic2 = V (0.0);
};

/** Output of one section step: band-pass and low-pass; the high-pass is x - k * band - low. */
template <typename V>
struct SvfOutputsOf
{
    V band;
    V low;
};

/** Coefficients already spread over the lanes of V: a run whose coefficients stand still loads
    them once instead of spreading each on every sample. */
template <typename V>
struct SvfCoefficientsOf
{
    V k, a1, a2, a3;

    static SvfCoefficientsOf spread (const SvfCoefficients& c) noexcept { return { V (c.k), V (c.a1), V (c.a2), V (c.a3) }; }
};

/** One step of a section; C is SvfCoefficients or SvfCoefficientsOf<V> (the same values). */
template <typename V, typename State, typename C>
inline SvfOutputsOf<V> stepSection (const C& c, State& s, V x) noexcept
{
    const V d = x - s.ic2;
    const V band = V (c.a1) * s.ic1 + V (c.a2) * d;
    const V low = s.ic2 + V (c.a2) * s.ic1 + V (c.a3) * d;
    s.ic1 = V (2.0) * band - s.ic1;
    s.ic2 = V (2.0) * low - s.ic2;
    return { band, low };
}

/** A high-pass section at fc Hz with quality q, its damping matched to the analogue prototype at
    the corner (d and e are the warped corner and damping; sampleRate must exceed 2 fc). */
SvfCoefficients designHighPassSection (double fc, double q, double sampleRate) noexcept;

/** A harmonic cut section at f Hz whose band output times k is a unit-peak band-pass with the
    bandwidth f / q, pre-warped at the centre. */
SvfCoefficients designBandSection (double f, double q, double sampleRate) noexcept;
} // namespace gorvath::dsp
