// The repair: model fit and band solve against a plain reference of the same maths, and the guards
// around the interpolation.
#include "ClickSignals.h"
#include "ReferenceRepair.h"
#include "effects/rusbane/dsp/Autoregression.h"
#include "effects/rusbane/dsp/ClickDetector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
using rusbane::dsp::ClickDetector;

struct RusbaneRepair : ::testing::Test
{
    std::unique_ptr<ClickDetector> d = std::make_unique<ClickDetector>();

    // Fills the rings with x, detection off; positions are the indices of x.
    void load (const std::vector<float>& x)
    {
        d->init();
        for (float v : x)
            d->processSample (v);
    }
};

TEST_F (RusbaneRepair, FitAndSolveMatchThePlainArithmetic)
{
    std::mt19937 rng (17);
    std::uniform_int_distribution<int> length (1, 104);
    const auto x = rusbane::test::programme (6000, 48000.0, 21);
    load (x);
    double worst = 0.0;
    for (int trial = 0; trial < 40; ++trial)
    {
        const int L = trial < 4 ? (trial == 0 ? 1 : (trial == 1 ? 104 : trial * 30)) : length (rng);
        const int64_t start = 2600 + trial * 37;
        std::vector<double> y ((size_t) (L + 384));
        for (int i = 0; i < L + 384; ++i)
            y[(size_t) i] = d->work (start - 192 + i);
        const auto expected = rusbane::test::referenceInterpolation (y, L);
        std::vector<double> got ((size_t) L);
        d->interpolateSpan (start, start + L - 1, got.data());
        for (int i = 0; i < L; ++i)
            worst = std::max (worst, std::abs (got[(size_t) i] - expected[(size_t) i]));
    }
    EXPECT_LT (worst, 1e-9);

    // The model alone, on one and on two windows.
    std::vector<double> w1 (192), w2 (192);
    for (int i = 0; i < 192; ++i)
    {
        w1[(size_t) i] = x[(size_t) (3000 + i)];
        w2[(size_t) i] = x[(size_t) (4000 + i)];
    }
    double fast[25], plain[25];
    for (const auto& windows : { std::vector<const double*> { w1.data() }, { w1.data(), w2.data() } })
    {
        rusbane::dsp::estimateModel (windows.data(), (int) windows.size(), fast);
        rusbane::test::referenceModel (windows, plain);
        for (int k = 0; k <= 24; ++k)
            EXPECT_NEAR (fast[k], plain[k], 1e-9) << k;
    }
}

TEST (RusbaneBandSolve, BandSolversMatchDenseEliminationAndRefuseBandsWiderThanTheirWorkspace)
{
    // A Toeplitz band from the autocorrelation of a random model (positive definite), solved on
    // contiguous unknowns and on unknowns with gaps, against the dense system's elimination.
    struct Case
    {
        int n, halfWidth, gapEvery;
        bool solvable;
    };
    const Case cases[] = { { 1, 24, 0, true },   { 30, 24, 0, true },  { 300, 24, 0, true }, { 200, 24, 7, true },
                           { 50, 0, 0, true },   { 120, 5, 3, true },  { 90, 63, 0, true },  { 90, 63, 5, true },
                           { 90, 64, 0, false }, { 10, -1, 0, false } };
    std::mt19937 rng (5);
    std::normal_distribution<double> gauss (0.0, 1.0);
    for (const auto& c : cases)
    {
        const int hw = std::max (c.halfWidth, 0);
        std::vector<double> a ((size_t) hw + 1), band ((size_t) hw + 1, 0.0);
        for (auto& v : a)
            v = 0.3 * gauss (rng);
        a[0] = 1.0;
        for (int k = 0; k <= hw; ++k)
            for (int m = 0; m + k <= hw; ++m)
                band[(size_t) k] += a[(size_t) m] * a[(size_t) (m + k)];
        std::vector<int> positions ((size_t) c.n);
        for (int i = 0, p = 0; i < c.n; ++i, ++p)
            positions[(size_t) i] = (c.gapEvery > 0 && i % c.gapEvery == 0) ? ++p : p;
        std::vector<double> v ((size_t) c.n);
        for (auto& x : v)
            x = gauss (rng);

        std::vector<double> dense ((size_t) (c.n * c.n), 0.0), expected (v);
        for (int r = 0; r < c.n; ++r)
            for (int q = 0; q < c.n; ++q)
            {
                const int distance = std::abs (positions[(size_t) r] - positions[(size_t) q]);
                dense[(size_t) (r * c.n + q)] = distance <= hw ? band[(size_t) distance] : 0.0;
            }
        ASSERT_TRUE (rusbane::dsp::solveLinearSystem (dense.data(), expected.data(), c.n));

        std::vector<double> work ((size_t) (c.n * (hw + 1))), got (v);
        const bool solved = c.gapEvery > 0 ? rusbane::dsp::solveBandedAt (band.data(), c.halfWidth, positions.data(), got.data(), c.n, work.data())
                                           : rusbane::dsp::solveBandedToeplitz (band.data(), c.halfWidth, got.data(), c.n, work.data());
        ASSERT_EQ (solved, c.solvable) << c.n << " " << c.halfWidth;
        if (! solved)
            continue;
        double worst = 0.0, scale = 0.0;
        for (int i = 0; i < c.n; ++i)
        {
            worst = std::max (worst, std::abs (got[(size_t) i] - expected[(size_t) i]));
            scale = std::max (scale, std::abs (expected[(size_t) i]));
        }
        EXPECT_LT (worst, 1e-9 * std::max (scale, 1.0)) << c.n << " " << c.halfWidth << " " << c.gapEvery;
    }
}

TEST_F (RusbaneRepair, SilenceGivesTheZeroModelAndZeros)
{
    std::vector<float> x (5000, 0.0f);
    x[3000] = 0.8f;
    x[3001] = -0.5f;
    load (x);
    double a[25];
    std::vector<double> zeros (192, 0.0);
    const double* w[1] = { zeros.data() };
    rusbane::dsp::estimateModel (w, 1, a);
    EXPECT_EQ (a[0], 1.0);
    for (int k = 1; k <= 24; ++k)
        EXPECT_EQ (a[k], 0.0);
    d->repair (2999, 3002, true);
    for (int64_t p = 2999; p <= 3002; ++p)
    {
        EXPECT_EQ (d->work (p), 0.0);
        EXPECT_TRUE (d->isRepaired (p));
    }
    EXPECT_FALSE (d->isRepaired (3003)) << "nothing to lengthen into in silence";
}

TEST_F (RusbaneRepair, OneSampleClickOnASineFollowsTheSine)
{
    const double fs = 48000.0;
    auto clean = rusbane::test::toneOverNoise (5000, fs, 1000.0, -6.0, -200.0);
    auto x = clean;
    x[3000] += 0.7f;
    load (x);
    d->repair (2999, 3001, false);
    for (int64_t p = 2999; p <= 3001; ++p)
        EXPECT_NEAR (d->work (p), clean[(size_t) p], 1e-5);
}

TEST_F (RusbaneRepair, LengtheningStopsWithinEightSamples)
{
    // A click whose tail rings on well past the queued span: the input keeps departing from the
    // model's prediction, so the span grows, but by 8 at most, and the grown span stays under
    // 1.5 x the neighbourhood peak here, so it is taken.
    const double fs = 48000.0;
    auto clean = rusbane::test::toneOverNoise (5000, fs, 700.0, -12.0, -80.0);
    auto x = clean;
    for (int i = 0; i < 30; ++i)
        x[(size_t) (3000 + i)] += (float) (0.3 * std::exp (-i / 12.0) * (i % 2 == 0 ? 1.0 : -1.0));
    load (x);
    int64_t repairedEnd = 0;
    d->onRepairContext = &repairedEnd;
    d->onRepair = [] (void* c, int64_t, int64_t e) { *static_cast<int64_t*> (c) = e; };
    d->repair (2999, 3003, false);
    EXPECT_EQ (repairedEnd, 3003) << "kinds 0 and 1 are never lengthened";
    load (x);
    d->onRepairContext = &repairedEnd;
    d->repair (2999, 3003, true);
    EXPECT_EQ (repairedEnd, 3003 + 8);
    for (int64_t p = 2999; p <= repairedEnd; ++p)
        EXPECT_TRUE (d->isRepaired (p));
    EXPECT_FALSE (d->isRepaired (repairedEnd + 1));
}

TEST_F (RusbaneRepair, AnInterpolationLouderThanTheClickBecomesAStraightLine)
{
    // A drop-out: the "click" is a stretch of zeros in a loud tone, so any model-based fill peaks
    // above the clicked samples (0) and the span is bridged by a line instead.
    auto x = rusbane::test::toneOverNoise (5000, 48000.0, 300.0, -3.0, -200.0);
    for (int p = 3000; p < 3010; ++p)
        x[(size_t) p] = 0.0f;
    load (x);
    d->repair (3000, 3009, false);
    const double w0 = x[2999], w1 = x[3010];
    for (int p = 3000; p < 3010; ++p)
        EXPECT_NEAR (d->work (p), w0 + (w1 - w0) * (p - 2999) / 11.0, 1e-12) << p;
}
} // namespace
