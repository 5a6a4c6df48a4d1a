#include "framework/dsp/FastMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace
{
using qmfx::dsp::fastExp;
using qmfx::dsp::fastLog;

TEST (FastMath, ExpMatchesTheLibraryAcrossItsRange)
{
    std::mt19937_64 rng (3);
    double worst = 0.0;
    auto check = [&] (double x) {
        const double expected = std::exp (x);
        worst = std::max (worst, std::abs (fastExp (x) - expected) / expected);
    };
    for (double x = -700.0; x <= 700.0; x += 0.0137)
        check (x);
    std::uniform_real_distribution<double> small (-1.0, 1.0);
    for (int i = 0; i < 200000; ++i)
        check (small (rng));
    for (double x : { 0.0, -0.0, 1e-300, -1e-300, 0.5 * 0.6931471805599453, 1.0, -1.0 })
        check (x);
    EXPECT_LT (worst, 1e-15);
}

TEST (FastMath, ExpEdges)
{
    EXPECT_EQ (fastExp (0.0), 1.0);
    EXPECT_EQ (fastExp (-800.0), 0.0);
    EXPECT_EQ (fastExp (-std::numeric_limits<double>::infinity()), 0.0);
    EXPECT_TRUE (std::isinf (fastExp (800.0)));
    EXPECT_TRUE (std::isnan (fastExp (std::numeric_limits<double>::quiet_NaN())));
}

TEST (FastMath, LogMatchesTheLibraryAcrossItsRange)
{
    std::mt19937_64 rng (4);
    double worstRelative = 0.0, worstNearOne = 0.0;
    auto check = [&] (double x) {
        const double expected = std::log (x);
        const double error = std::abs (fastLog (x) - expected);
        if (std::abs (expected) < 1.0)
            worstNearOne = std::max (worstNearOne, error);
        else
            worstRelative = std::max (worstRelative, error / std::abs (expected));
    };
    for (double e = -300.0; e <= 300.0; e += 0.0173)
        check (std::pow (10.0, e));
    std::uniform_real_distribution<double> unit (1e-6, 4.0);
    for (int i = 0; i < 200000; ++i)
        check (unit (rng));
    for (double x : { 1.0, std::nextafter (1.0, 0.0), std::nextafter (1.0, 2.0), 2.0, 0.5, 1.9999999 })
        check (x);
    EXPECT_LT (worstRelative, 1e-15);
    EXPECT_LT (worstNearOne, 1e-15);
    EXPECT_EQ (fastLog (1.0), 0.0);
}

TEST (FastMath, CosineOfTurnsMatchesTheLibrary)
{
    double worst = 0.0;
    for (double u = -3.0; u <= 3.0; u += 0.0001237)
        worst = std::max (worst, std::abs (qmfx::dsp::fastCosTwoPi (u) - std::cos (2.0 * M_PI * u)));
    for (double u : { 0.0, 0.25, 0.5, 0.75, 1.0, 0.999999999999 })
        worst = std::max (worst, std::abs (qmfx::dsp::fastCosTwoPi (u) - std::cos (2.0 * M_PI * u)));
    EXPECT_LT (worst, 1e-14);
}

TEST (FastMath, LogOutsideItsDomainIsTheLibrarys)
{
    EXPECT_TRUE (std::isnan (fastLog (-1.0)));
    EXPECT_TRUE (std::isinf (fastLog (0.0)));
    EXPECT_TRUE (std::isinf (fastLog (std::numeric_limits<double>::infinity())));
    EXPECT_DOUBLE_EQ (fastLog (1e-310), std::log (1e-310));
}
} // namespace
