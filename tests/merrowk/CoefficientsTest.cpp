/*
 * Checks designed coefficients against values computed independently in the tests, without running
 * any audio. Filter sections are evaluated on the unit circle at chosen frequencies, knob laws are
 * compared with their own tables, and ballistics are compared with a numerical integration or with
 * the exponential formulas. Each design call must come before its fields are read, since the tests
 * read the results straight from the object.
 */
#include "effects/merrowk/dsp/Ballistics.h"
#include "effects/merrowk/dsp/FilterSet.h"
#include "effects/merrowk/dsp/KnobLaw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace merrowk::dsp;

TEST (FilterSet, InputLowpassCornerFollowsTheRate)
{
    struct Case
    {
        double rate, cornerHz;
    };
    // The 48000 Hz row is 0.45 * 48000 = 21600. At 50000 Hz the corner is already below that line,
    // 22173 against 22500, and from 192000 Hz up it stays at 43840.
    const Case cases[] { { 22050.0, 9922.5 }, { 32000.0, 14400.0 }, { 44100.0, 19950.0 }, { 48000.0, 21600.0 },
                         { 50000.0, 22173.0 }, { 96000.0, 34457.2 }, { 192000.0, 43840.0 }, { 384000.0, 43840.0 } };
    for (const auto& c : cases)
        EXPECT_NEAR (FilterSet::lowpassCornerHz (c.rate), c.cornerHz, 0.5) << c.rate;

    // The 997 Hz step samples rates that are not in the table; 1e-9 only absorbs rounding.
    for (double rate = 8000.0; rate <= 200000.0; rate += 997.0)
        EXPECT_LE (FilterSet::lowpassCornerHz (rate), 0.45 * rate + 1e-9) << rate;
}

namespace
{
// Evaluates (b0 + b1 z^-1) / (1 + a1 z^-1) at w radians per sample. The feedback coefficient
// enters with a plus sign, so callers pass it as it stands in the denominator.
std::complex<double> firstOrderResponse (double b0, double b1, double a1, double w)
{
    const auto z1 = std::polar (1.0, -w);
    return (b0 + b1 * z1) / (1.0 + a1 * z1);
}
} // namespace

// The designed sections have their stated corners: -3 dB at the corner for the first-order
// highpasses and the lowpass, -0.42 dB at 40 Hz for the peaking section.
TEST (FilterSet, SectionsHaveTheirCorners)
{
    const double fs = 48000.0;
    FilterSet f;
    f.design (fs);
    const auto w = [fs] (double hz) { return 2.0 * M_PI * hz / fs; };
    const auto db = [] (std::complex<double> h) { return 20.0 * std::log10 (std::abs (h)); };

    // Lowpass v = A x + s, s' = A x - C v: H = A (1 + z^-1) / (1 + C z^-1).
    EXPECT_NEAR (db (firstOrderResponse (f.lowpassA, f.lowpassA, f.lowpassC, w (21600.0))), -3.0103, 0.01);
    // Highpass a = K u + s, s' = -K u - P a: H = K (1 - z^-1) / (1 + P z^-1).
    const double highCorners[2] { 90.95, 135.0 }, squareCorners[2] { 553.53, 530.0 };
    // The negated second coefficient puts a zero at DC; -3.0103 dB is half power, 10 log10 (0.5).
    for (int r = 0; r < 2; ++r)
    {
        EXPECT_NEAR (db (firstOrderResponse (f.highpassK[r], -f.highpassK[r], f.highpassP[r], w (highCorners[r]))), -3.0103, 0.01);
        EXPECT_NEAR (db (firstOrderResponse (f.squareHighpassK[r], -f.squareHighpassK[r], f.squareHighpassP[r], w (squareCorners[r]))),
                     -3.0103, 0.01);
    }
    const auto z1 = std::polar (1.0, -w (40.0));
    const auto bump = (f.bumpB0 + f.bumpB1 * z1 + f.bumpB2 * z1 * z1) / (1.0 + f.bumpA1 * z1 + f.bumpA2 * z1 * z1);
    EXPECT_NEAR (db (bump), -0.42, 0.001);
    // This is z^-1 at 4000 Hz, not the square of z1. Far above the bump the section must be back
    // at unity gain.
    const auto z2 = std::polar (1.0, -w (4000.0));
    EXPECT_NEAR (db ((f.bumpB0 + f.bumpB1 * z2 + f.bumpB2 * z2 * z2) / (1.0 + f.bumpA1 * z2 + f.bumpA2 * z2 * z2)), 0.0, 0.01);
}

TEST (KnobLaw, InterpolatesGeometricallyAndClamps)
{
    // Halfway between positions 1 and 2 the law gives the geometric mean, 496.2, where a linear
    // blend would give 514.2. Position p is stored at index p - 1, and positions outside 1 to 7
    // take the end values.
    EXPECT_NEAR (KnobLaw::attackRate.valueAt (1.5), std::sqrt (379.1208057257601 * 649.3461185302685), 1e-9);
    EXPECT_NEAR (KnobLaw::attackRate.valueAt (1.5), 496.2, 0.05);
    EXPECT_EQ (KnobLaw::attackRate.valueAt (0.0), KnobLaw::attackRate.values[0]);
    EXPECT_EQ (KnobLaw::attackRate.valueAt (9.0), KnobLaw::attackRate.values[6]);
    for (int p = 1; p <= 7; ++p)
        EXPECT_NEAR (KnobLaw::releaseC.valueAt (p), KnobLaw::releaseC.values[(size_t) p - 1], 1e-12);
}

// The closed-form transition matrix of the release network against a fine fourth-order
// Runge-Kutta integration of the same system over one sample, at knob positions that give both
// real and complex eigenvalues, at two rates.
TEST (Ballistics, ReleaseMatrixMatchesAFineIntegration)
{
    for (const double fs : { 48000.0, 192000.0, 22050.0 })
        for (double position = 1.0; position <= 7.0; position += 0.25)
        {
            Ballistics b;
            // The second argument is the attack position, held at 4, and the third is the release
            // position under test.
            b.design (fs, 4.0, position);
            const auto h = KnobLaw::releaseH.valueAt (position);
            const auto l = KnobLaw::releaseL.valueAt (position);
            const auto c = KnobLaw::releaseC.valueAt (position);

            // The system is linear, so integrating from (1, 0) gives the matrix's first column,
            // m11 and m21, and from (0, 1) the second, m12 and m22.
            for (int column = 0; column < 2; ++column)
            {
                double s = column == 0 ? 1.0 : 0.0, r = column == 0 ? 0.0 : 1.0;
                const auto derivative = [&] (double ss, double rr, double& ds, double& dr)
                {
                    // The eigenvalues turn complex where (c + l - h)^2 + 4 h l is negative.
                    ds = -(c + l) * ss + l * rr;
                    dr = h * ss - h * rr;
                };
                constexpr int steps = 2000;
                const auto dt = 1.0 / fs / steps;
                for (int k = 0; k < steps; ++k)
                {
                    double k1s, k1r, k2s, k2r, k3s, k3r, k4s, k4r;
                    derivative (s, r, k1s, k1r);
                    derivative (s + 0.5 * dt * k1s, r + 0.5 * dt * k1r, k2s, k2r);
                    derivative (s + 0.5 * dt * k2s, r + 0.5 * dt * k2r, k3s, k3r);
                    derivative (s + dt * k3s, r + dt * k3r, k4s, k4r);
                    // All four slope pairs are taken before either state moves, because each slope
                    // depends on both.
                    s += dt / 6.0 * (k1s + 2.0 * k2s + 2.0 * k3s + k4s);
                    r += dt / 6.0 * (k1r + 2.0 * k2r + 2.0 * k3r + k4r);
                }
                const auto m1 = column == 0 ? b.m11 : b.m12;
                const auto m2 = column == 0 ? b.m21 : b.m22;
                EXPECT_NEAR (m1, s, 1e-12) << fs << " Hz, position " << position;
                EXPECT_NEAR (m2, r, 1e-12) << fs << " Hz, position " << position;
            }
        }
}

TEST (Ballistics, AttackCoefficientsFollowTheLaw)
{
    Ballistics b;
    b.design (48000.0, 1.5, 4.0);
    EXPECT_NEAR (b.attackRate, 496.2, 0.05);
    // With a rate of 496.2 per second, one sample covers 1 - exp (-496.2 / 48000), about 0.0103 of
    // the distance.
    EXPECT_NEAR (b.attackStep, 1.0 - std::exp (-b.attackRate / 48000.0), 1e-15);
    // The smoothing time is inversely proportional to the attack rate: about 17.5 microseconds
    // here, or 0.84 samples, which gives a coefficient near 0.695.
    EXPECT_NEAR (b.attackSmoothing, 1.0 - std::exp (-1.0 / (0.008705799979976758 / b.attackRate * 48000.0)), 1e-15);
}
