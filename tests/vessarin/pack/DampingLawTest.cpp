#include "PackFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using packtest::at;
using packtest::embedded;

namespace
{
constexpr double pi = 3.141592653589793;

std::complex<double> shelf (bool low, double fc, double g, double fs, std::complex<double> z)
{
    if (std::abs (g - 1.0) < 1e-12)
        return 1.0;
    const double K = std::tan (pi * std::min (fc, 0.49 * fs) / fs), s = std::sqrt (g);
    if (low)
        return ((K * s + 1) + (K * s - 1) * z) / ((K / s + 1) + (K / s - 1) * z);
    return g * ((K / s + 1) + (K / s - 1) * z) / ((K * s + 1) + (K * s - 1) * z);
}

/** The decay display's model: one damped 71.85 ms line with the pack's laws, as a decay-time ratio. */
double modelDecayRatio (double f, double T, double b, double fb, double t, double ft)
{
    const double fs = 48000.0;
    const auto damping = at (embedded().meta, { "damping" });
    const auto lr = damping["fit_damp20"]["LR"], h6 = damping["fit_damp6"]["HR"], h72 = damping["fit_damp72"]["HR"];
    const auto blend = damping["fit_damp72"]["blend"];
    const double w = std::clamp (((double) blend[1] - t) / ((double) blend[1] - (double) blend[0]), 0.0, 1.0);
    auto num = [] (const juce::var& v) { return v.isVoid() ? 0.0 : (double) v; };
    const double loRatio = std::pow (b, num (lr["p"])), loCorner = fb * std::pow (b, num (lr["q"]));
    const double hiRatio = std::pow (t, w * num (h72["p"]) + (1 - w) * num (h6["p"]));
    const double hiCorner = ft * std::pow (t, w * num (h72["q"]));
    const double kL = num (lr["k"]), kH = w * num (h72["k"]) + (1 - w) * num (h6["k"]);
    const double d = std::nearbyint (fs * 71.854166666 / 1000.0);
    const double gain = std::pow (10.0, -3 * d / (T * fs));
    const double gL = std::pow (10.0, -3 * d / (T * fs * loRatio)), gH = std::pow (10.0, -3 * d / (T * fs * hiRatio));
    const auto z = std::polar (1.0, -2 * pi * f / fs);
    const double h = std::abs (shelf (true, loCorner * kL, gL / gain, fs, z) * shelf (false, hiCorner * kH, gH / gain, fs, z));
    return std::log (gain) / std::log (std::max (1e-30, gain * h));
}
} // namespace

// The fitted laws make one damped line decay, band by band, the way the controls promise.
TEST (PackDampingLaws, DecayRatiosFollowTheControls)
{
    struct Case
    {
        double f, bassDecay, bassHz, trebleDecay, trebleHz, expected, tolerance;
    };
    const Case cases[] {
        { 100, 1.0, 250, 0.8, 2008, 1.0, 0.02 },     // below a mild treble corner: untouched
        { 12000, 1.0, 250, 0.8, 2008, 0.8, 0.03 },   // far above it: the set ratio
        { 12000, 1.0, 250, 0.45, 2008, 0.45, 0.06 }, // inside the blend of the two high laws
        { 12000, 1.0, 250, 0.2, 2008, 0.2, 0.05 },   // strong law
        { 40, 1.5, 250, 1.0, 4000, 1.5, 0.08 },      // below the bass corner: the bass ratio
        { 40, 0.5, 250, 1.0, 4000, 0.5, 0.05 },
        { 4000, 1.5, 250, 1.0, 8000, 1.0, 0.03 },    // well above the bass corner: untouched
        { 1000, 1.0, 492, 1.0, 2008, 1.0, 1e-9 },    // ratios of 1 leave every band alone
    };
    for (const auto& c : cases)
        EXPECT_NEAR (modelDecayRatio (c.f, 2.4, c.bassDecay, c.bassHz, c.trebleDecay, c.trebleHz), c.expected, c.tolerance)
            << c.f << " Hz, bass " << c.bassDecay << ", treble " << c.trebleDecay;
}
