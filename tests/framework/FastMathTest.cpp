// The audio path's inline exponential and logarithm against the library's, and the stereo pair
// against the scalar forms: lanes must match bit for bit, since engines mix both. The Gaussian
// noise built on them gives the same draws one or two at a time, and the block forms (two or four
// lanes) the same values as one at a time.
#include "framework/dsp/CpuFeatures.h"
#include "framework/dsp/FastMath.h"
#include "framework/dsp/FastMathAvx2.h"
#include "framework/dsp/FastMathBlocks.h"
#include "framework/dsp/GaussianNoise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace
{
using qmfx::dsp::Pair;

// Falls back to the absolute error when the wanted value is zero, where a ratio would divide by
// zero.
double relativeError (double got, double want)
{
    return want == 0.0 ? std::abs (got) : std::abs (got - want) / std::abs (want);
}

TEST (FastMath, ExpAndLogAgreeWithTheLibrary)
{
    std::mt19937_64 rng (5);
    // The exponential's arguments run from results at the bottom of the subnormals to just past
    // overflow, which comes near 709.78. The logarithm's are drawn as powers of two, so that every
    // magnitude is equally likely, subnormals included.
    std::uniform_real_distribution<double> expArgs (-745.0, 710.0), logExponent (-1074.0, 1023.9);
    std::uniform_real_distribution<double> nearOne (0.9, 1.1);
    double worstExp = 0.0, worstLog = 0.0;
    for (int i = 0; i < 200000; ++i)
    {
        // Odd rounds shrink the argument a thousandfold, to about -0.745..0.71, a region the wide
        // range would hardly touch.
        const double x = i % 2 == 0 ? expArgs (rng) : expArgs (rng) * 1e-3;
        worstExp = std::max (worstExp, relativeError (qmfx::dsp::fastExp (x), std::exp (x)));
        // Every third value lies near 1, where the logarithm nears zero and a relative bound is
        // hardest to keep.
        const double y = i % 3 == 0 ? nearOne (rng) : std::exp2 (logExponent (rng));
        // The 1e-300 floor keeps the division defined if the library's logarithm is exactly zero.
        worstLog = std::max (worstLog, std::abs (qmfx::dsp::fastLog (y) - std::log (y)) / std::max (std::abs (std::log (y)), 1e-300));
    }
    EXPECT_LT (worstExp, 1e-15);
    EXPECT_LT (worstLog, 1e-15);
}

TEST (FastMath, EdgesBehaveAsTheLibrary)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ (qmfx::dsp::fastExp (0.0), 1.0);
    EXPECT_EQ (qmfx::dsp::fastExp (-inf), 0.0);
    EXPECT_EQ (qmfx::dsp::fastExp (inf), inf);
    EXPECT_EQ (qmfx::dsp::fastExp (1000.0), inf);
    EXPECT_EQ (qmfx::dsp::fastExp (-1000.0), 0.0);
    EXPECT_TRUE (std::isnan (qmfx::dsp::fastExp (nan)));
    EXPECT_EQ (qmfx::dsp::fastLog (1.0), 0.0);
    EXPECT_EQ (qmfx::dsp::fastLog (0.0), -inf);
    EXPECT_EQ (qmfx::dsp::fastLog (inf), inf);
    EXPECT_TRUE (std::isnan (qmfx::dsp::fastLog (-1.0)));
    EXPECT_TRUE (std::isnan (qmfx::dsp::fastLog (nan)));
    // The smallest subnormal must give the library's result exactly, not merely within a bound.
    EXPECT_EQ (qmfx::dsp::fastLog (std::numeric_limits<double>::denorm_min()), std::log (std::numeric_limits<double>::denorm_min()));
    // Near the ends of the inline range.
    for (double x : { -708.39, -708.0, 708.9, 709.0, 709.5 })
        EXPECT_LT (relativeError (qmfx::dsp::fastExp (x), std::exp (x)), 1e-15) << x;
}

TEST (FastMath, PairLanesEqualTheScalarForms)
{
    std::mt19937_64 rng (9);
    std::uniform_real_distribution<double> args (-60.0, 60.0);
    // For the exponential, 800 overflows and -800 underflows; for the logarithm, the negative
    // entries give NaN and 1e-310 is subnormal.
    const double specials[] = { 0.0, -0.0, 1.0, 1e-310, std::numeric_limits<double>::infinity(), -1.0, 800.0, -800.0 };
    for (int i = 0; i < 100000; ++i)
    {
        // Every 97th round puts a special value in the second lane, taking the eight in turn: i =
        // 291 gives index 3, which is 1e-310. The first lane stays ordinary, so this also shows
        // that an edge case in one lane leaves its neighbour alone.
        const double a = args (rng), b = i % 97 == 0 ? specials[(size_t) (i / 97) % 8] : args (rng);
        const Pair e = qmfx::dsp::fastExp (Pair (a, b));
        ASSERT_EQ (e.first(), qmfx::dsp::fastExp (a)) << a;
        ASSERT_EQ (e.second(), qmfx::dsp::fastExp (b)) << b;
        // The offset keeps la above zero, and exp (b / 4) keeps lb positive, between e^-15 and
        // e^15, in the ordinary rounds.
        const double la = std::abs (a) + 1e-3, lb = i % 97 == 0 ? specials[(size_t) (i / 97) % 8] : std::exp (b / 4.0);
        const Pair l = qmfx::dsp::fastLog (Pair (la, lb));
        ASSERT_EQ (l.first(), qmfx::dsp::fastLog (la)) << la;
        // NaN compares unequal even to itself, so these inputs need isnan in place of ASSERT_EQ.
        if (std::isnan (lb) || lb < 0.0)
        {
            ASSERT_TRUE (std::isnan (l.second()));
        }
        else
        {
            ASSERT_EQ (l.second(), qmfx::dsp::fastLog (lb)) << lb;
        }
    }
}

TEST (FastMath, BiquadPairEqualsTwoScalarSections)
{
    // One set of coefficients serves both lanes, but each lane has its own state, matched against
    // a scalar section with the same input.
    const qmfx::dsp::Biquad c { 0.2, -0.31, 0.17, -1.6, 0.7 };
    qmfx::dsp::BiquadState left, right;
    qmfx::dsp::BiquadPairState both;
    std::mt19937 rng (3);
    std::normal_distribution<double> g (0.0, 0.3);
    for (int i = 0; i < 20000; ++i)
    {
        // A burst, then silence long enough for the states to flush to zero.
        const double a = i < 2000 ? g (rng) : 0.0, b = i < 1000 ? g (rng) : 0.0;
        // The bursts end at samples 2000 and 1000, so for a while one lane decays in silence as
        // the other is still driven. A flush that looked at both lanes together would part from
        // the scalar sections there.
        const Pair y = both.process (c, Pair (a, b));
        ASSERT_EQ (y.first(), left.process (c, a)) << i;
        ASSERT_EQ (y.second(), right.process (c, b)) << i;
    }
    // Exactly zero, not just small: a recursive filter left to decay would otherwise pass through
    // the subnormals, which are slow on many processors.
    EXPECT_EQ (both.lane (0).s1, 0.0);
    EXPECT_EQ (both.lane (1).s2, 0.0);
}
TEST (FastMath, CosineOfTurnsMatchesTheLibrary)
{
    // The argument counts whole turns, so 0.25 is a quarter of a cycle. The error is absolute
    // because the cosine passes through zero, where a relative one would blow up.
    double worst = 0.0;
    for (double u = -3.0; u <= 3.0; u += 0.0001237)
        worst = std::max (worst, std::abs (qmfx::dsp::fastCosTwoPi (u) - std::cos (2.0 * M_PI * u)));
    // The quarter turns are the zeros and extremes, and the last value sits just short of a whole
    // turn, where reduction to one turn is most delicate.
    for (double u : { 0.0, 0.25, 0.5, 0.75, 1.0, 0.999999999999 })
        worst = std::max (worst, std::abs (qmfx::dsp::fastCosTwoPi (u) - std::cos (2.0 * M_PI * u)));
    EXPECT_LT (worst, 1e-14);

    std::mt19937_64 rng (11);
    std::uniform_real_distribution<double> turns (-4.0, 4.0);
    for (int i = 0; i < 100000; ++i)
    {
        // Every seventh round gives the second lane an exact quarter turn from 0 to 1: i = 7 gives
        // 0.25 * 2 = 0.5.
        const double a = turns (rng), b = i % 7 == 0 ? 0.25 * (i % 5) : turns (rng);
        const Pair both = qmfx::dsp::fastCosTwoPi (Pair (a, b));
        ASSERT_EQ (both.first(), qmfx::dsp::fastCosTwoPi (a)) << a;
        ASSERT_EQ (both.second(), qmfx::dsp::fastCosTwoPi (b)) << b;
    }
}

TEST (FastMath, QuickExpAndLogStayWithinTheirBounds)
{
    // The bounds the feedback paths rely on: relative 1e-13 for exp over |x| <= 700, absolute
    // 1e-15 (1 + |ln x|) for log over every normal double, with values near 1 and near each
    // table interval's edges among them.
    std::mt19937_64 rng (17);
    // Starting at -1021.9 keeps the powers of two within the normal doubles, whose smallest is
    // 2^-1022. Subnormals are left to the edge tests.
    std::uniform_real_distribution<double> expArgs (-700.0, 700.0), logExponent (-1021.9, 1023.9), unit (0.5, 2.0);
    double worstExp = 0.0, worstLog = 0.0;
    for (int i = 0; i < 300000; ++i)
    {
        // The three scales put arguments within 700, 0.7 and 0.00007 of zero, so small results of
        // the range reduction are tried as often as large ones.
        const double scale = i % 3 == 0 ? 1.0 : (i % 3 == 1 ? 1e-3 : 1e-7);
        const double x = expArgs (rng) * scale;
        worstExp = std::max (worstExp, relativeError (qmfx::dsp::quickExp (x), std::exp (x)));
        const double y = i % 2 == 0 ? std::exp2 (logExponent (rng)) : unit (rng);
        const double want = std::log (y);
        // The 1 in the divisor makes the bound absolute near y = 1 and nearly relative far away:
        // with |ln y| = 700 an error of about 7e-13 is allowed.
        worstLog = std::max (worstLog, std::abs (qmfx::dsp::quickLog (y) - want) / (1.0 + std::abs (want)));
    }
    // The edges run from 0.6875 to 1.6875 in steps of 1/512. Each is tried together with the
    // double just below it, so both neighbouring intervals are checked where they meet.
    for (int j = 0; j <= 512; ++j) // the edges of the log table's intervals
        for (double y : { 0.6875 + j / 512.0, std::nextafter (0.6875 + j / 512.0, 0.0) })
            worstLog = std::max (worstLog, std::abs (qmfx::dsp::quickLog (y) - std::log (y)) / (1.0 + std::abs (std::log (y))));
    EXPECT_LT (worstExp, 1e-13);
    EXPECT_LT (worstLog, 1e-15);
}

TEST (FastMath, SmallStepExpStaysWithinItsBound)
{
    // e^d - 1 for |d| <= 1/64, the step a slowly moving log takes from sample to sample: within
    // 1e-11 of the library's expm1 over the whole range, tiny and zero steps exact to their size,
    // and a carried value v + v (e^d - 1) within 1e-11 of v e^d.
    double worst = 0.0, worstCarried = 0.0;
    const int steps = 200000;
    for (int i = -steps; i <= steps; ++i)
    {
        // Spreads the steps evenly from minus the bound to plus the bound, both ends included,
        // with exactly zero at i = 0.
        const double d = qmfx::dsp::smallExpBound * i / steps;
        const double got = qmfx::dsp::smallExpm1 (d);
        worst = std::max (worst, std::abs (got - std::expm1 (d)));
        // Lets the carried value climb from 0.03 to 0.78 along with the step, so the second bound
        // is not tied to one starting size.
        const double v = 0.03 + 0.75 * (i + steps) / (2.0 * steps);
        worstCarried = std::max (worstCarried, relativeError (v + v * got, v * std::exp (d)));
    }
    EXPECT_LT (worst, 1e-11);
    EXPECT_LT (worstCarried, 1e-11);
    // A zero step must leave a carried value exactly as it was, or a value held still would drift.
    EXPECT_EQ (qmfx::dsp::smallExpm1 (0.0), 0.0);
    for (double tiny : { 1e-12, -1e-12, 1e-300 })
        EXPECT_LT (relativeError (qmfx::dsp::smallExpm1 (tiny), std::expm1 (tiny)), 1e-15) << tiny;
}

TEST (FastMath, QuickExpPairLanesEqualTheScalarForm)
{
    std::mt19937_64 rng (29);
    std::uniform_real_distribution<double> args (-700.0, 700.0);
    // Holds both ends of the range at 700 and -700, and 800 and -800 beyond it, where the result
    // overflows or underflows.
    const double specials[] = { 0.0, -0.0, 1e-300, std::numeric_limits<double>::infinity(), -800.0, 800.0, 700.0, -700.0 };
    for (int i = 0; i < 100000; ++i)
    {
        const double scale = i % 2 == 0 ? 1.0 : 1e-3;
        // The special values go in unscaled; only the random ones are shrunk on odd rounds.
        const double a = args (rng) * scale, b = i % 97 == 0 ? specials[(size_t) (i / 97) % 8] : args (rng) * scale;
        const Pair e = qmfx::dsp::quickExp (Pair (a, b));
        ASSERT_EQ (e.first(), qmfx::dsp::quickExp (a)) << a;
        ASSERT_EQ (e.second(), qmfx::dsp::quickExp (b)) << b;
    }
}

TEST (FastMath, QuickLogPairLanesEqualTheScalarForm)
{
    std::mt19937_64 rng (23);
    std::uniform_real_distribution<double> logExponent (-1021.9, 1023.9);
    // 0.6875 is where the table edges in the bounds test begin, and 1.375 is twice that, so the
    // two differ only in their binary exponent.
    const double specials[] = { 0.0, 1.0, 1e-310, std::numeric_limits<double>::infinity(), -1.0, 0.6875, 1.375, 2.0 };
    for (int i = 0; i < 100000; ++i)
    {
        const double a = std::exp2 (logExponent (rng)), b = i % 97 == 0 ? specials[(size_t) (i / 97) % 8] : std::exp2 (logExponent (rng));
        const Pair l = qmfx::dsp::quickLog (Pair (a, b));
        ASSERT_EQ (l.first(), qmfx::dsp::quickLog (a)) << a;
        // Asks the scalar form whether to expect NaN, so the test needs no rule of its own about
        // which inputs give it.
        if (std::isnan (qmfx::dsp::quickLog (b)))
        {
            ASSERT_TRUE (std::isnan (l.second())) << b;
        }
        else
        {
            ASSERT_EQ (l.second(), qmfx::dsp::quickLog (b)) << b;
        }
    }
}

TEST (FastMath, QuickFormsTakeTheLibrarysEdges)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ (qmfx::dsp::quickExp (-inf), 0.0);
    EXPECT_EQ (qmfx::dsp::quickExp (inf), inf);
    EXPECT_EQ (qmfx::dsp::quickExp (-1000.0), 0.0);
    EXPECT_EQ (qmfx::dsp::quickExp (1000.0), inf);
    EXPECT_TRUE (std::isnan (qmfx::dsp::quickExp (nan)));
    EXPECT_EQ (qmfx::dsp::quickLog (0.0), -inf);
    EXPECT_EQ (qmfx::dsp::quickLog (inf), inf);
    EXPECT_TRUE (std::isnan (qmfx::dsp::quickLog (-1.0)));
    EXPECT_TRUE (std::isnan (qmfx::dsp::quickLog (nan)));
    // A subnormal input must match the library bit for bit, unlike the normal values, which only
    // keep to a bound.
    EXPECT_EQ (qmfx::dsp::quickLog (1e-310), std::log (1e-310));
    for (double x : { -700.0, 700.0, 1e-300, -1e-300 }) // the inline range's ends and tiny arguments
        EXPECT_LT (relativeError (qmfx::dsp::quickExp (x), std::exp (x)), 1e-13) << x;
}

TEST (FastMath, RoughLogStaysWithinItsBoundAndPairsMatch)
{
    // Absolute 1e-9 over every normal double (both ends of the reduced range among them), the
    // pair's lanes equal to the scalar form, and the library's answer at the edges.
    std::mt19937_64 rng (23);
    std::uniform_real_distribution<double> logExponent (-1021.9, 1023.9), unit (0.5, 2.0);
    double worst = 0.0;
    for (int i = 0; i < 300000; ++i)
    {
        const double a = i % 2 == 0 ? std::exp2 (logExponent (rng)) : unit (rng);
        // Between 500 and 2000, so the two lanes usually hold values with different binary
        // exponents.
        const double b = unit (rng) * 1e3;
        worst = std::max ({ worst, std::abs (qmfx::dsp::roughLog (a) - std::log (a)), std::abs (qmfx::dsp::roughLog (b) - std::log (b)) });
        const Pair both = qmfx::dsp::roughLog (Pair (a, b));
        ASSERT_EQ (both.first(), qmfx::dsp::roughLog (a));
        ASSERT_EQ (both.second(), qmfx::dsp::roughLog (b));
    }
    // The square root of two and the next double above it lie on either side of a point where a
    // reduced range can end, so a jump between the two would show.
    for (double y : { 1.0, std::sqrt (2.0), std::nextafter (std::sqrt (2.0), 2.0), std::sqrt (0.5), 2.0, 0.5 })
        worst = std::max (worst, std::abs (qmfx::dsp::roughLog (y) - std::log (y)));
    EXPECT_LT (worst, 1e-9);
    EXPECT_EQ (qmfx::dsp::roughLog (1.0), 0.0);

    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ (qmfx::dsp::roughLog (0.0), -inf);
    EXPECT_EQ (qmfx::dsp::roughLog (inf), inf);
    EXPECT_TRUE (std::isnan (qmfx::dsp::roughLog (-1.0)));
    EXPECT_EQ (qmfx::dsp::roughLog (1e-310), std::log (1e-310));
    // Zero needs the special answer and 4.0 the ordinary one, so this checks that the lanes are
    // chosen separately.
    const Pair edge = qmfx::dsp::roughLog (Pair (0.0, 4.0));
    EXPECT_EQ (edge.first(), -inf);
    EXPECT_EQ (edge.second(), qmfx::dsp::roughLog (4.0));
}

#if QM_HAS_AVX2_KERNELS
namespace
{
// Uses unaligned loads and stores, which the caller needs because it steps through the vector one
// double at a time. Call it only where cpuHasAvx2() holds.
QM_AVX2_KERNEL void roughLogOfFour (const double* in, double* out) noexcept
{
    _mm256_storeu_pd (out, qmfx::dsp::avx2::roughLog (_mm256_loadu_pd (in)));
}
} // namespace

TEST (FastMath, FourLaneRoughLogEqualsTheOneValueForm)
{
    // Has to come before the first kernel call, since a processor without AVX2 would stop on an
    // illegal instruction.
    if (! qmfx::dsp::cpuHasAvx2())
        GTEST_SKIP() << "no AVX2 on this processor";
    // Every lane as the one-value form, bit for bit, over the normal doubles and at the ends of the
    // reduced range, each value tried in every lane.
    std::mt19937_64 rng (29);
    std::uniform_real_distribution<double> logExponent (-1021.9, 1023.9), unit (0.5, 2.0);
    std::vector<double> values { 1.0, std::sqrt (2.0), std::nextafter (std::sqrt (2.0), 2.0), std::sqrt (0.5), 2.0, 0.5, DBL_MIN, DBL_MAX };
    for (int i = 0; i < 100000; ++i)
        values.push_back (i % 2 == 0 ? std::exp2 (logExponent (rng)) : unit (rng));
    // The window of four moves on by one value, so the value at index 5 is in lane 3 when i is 2
    // and in lane 0 when i is 5.
    for (size_t i = 0; i + 4 <= values.size(); ++i)
    {
        double out[4];
        roughLogOfFour (values.data() + i, out);
        for (size_t lane = 0; lane < 4; ++lane)
            ASSERT_EQ (out[lane], qmfx::dsp::roughLog (values[i + lane])) << values[i + lane];
    }
}
#endif

TEST (FastMath, BlockLogsAndExpsEqualTheOneValueForms)
{
    // Values across each range with the library's cases mixed in (zero, negative, subnormal,
    // infinite, NaN, exp past its range), in blocks of every length up to 13 at every offset.
    std::mt19937_64 rng (9);
    // The exponential's range of 760 either way reaches past both overflow and underflow, so
    // blocks mix ordinary lanes with ones at the limits.
    std::uniform_real_distribution<double> logExponent (-1074.0, 1023.9), expArgs (-760.0, 760.0);
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> logIn, expIn;
    for (int i = 0; i < 4000; ++i)
    {
        logIn.push_back (std::exp2 (logExponent (rng)));
        expIn.push_back (expArgs (rng));
        if (i % 97 == 0)
            for (double odd : { 0.0, -1.0, 1e-310, inf, nan })
            {
                // Both vectors grow together and keep the same length, which lets one loop bound
                // serve for both. Scaled by 800, the -1 becomes an exponent that underflows.
                logIn.push_back (odd);
                expIn.push_back (odd * 800.0);
            }
    }
    // Treats two NaNs as equal, which == does not; zeros of either sign also count as equal.
    const auto same = [] (double a, double b) { return a == b || (std::isnan (a) && std::isnan (b)); };
    for (const bool wide : { false, qmfx::dsp::cpuHasAvx2() })
        for (int length = 1; length <= 13; ++length)
            for (size_t start = 0; start + (size_t) length <= logIn.size(); start += (size_t) length)
            {
                double out[13];
                // On a processor without AVX2 both passes of the outer loop have wide false, so
                // the four-lane form is not asked for there.
                qmfx::dsp::quickLogs (logIn.data() + start, out, length, wide);
                for (int i = 0; i < length; ++i)
                    ASSERT_TRUE (same (out[i], qmfx::dsp::quickLog (logIn[start + (size_t) i]))) << logIn[start + (size_t) i] << (wide ? " (four lanes)" : "");
                qmfx::dsp::quickExps (expIn.data() + start, out, length, wide);
                for (int i = 0; i < length; ++i)
                    ASSERT_TRUE (same (out[i], qmfx::dsp::quickExp (expIn[start + (size_t) i]))) << expIn[start + (size_t) i] << (wide ? " (four lanes)" : "");
            }

    // In place.
    auto values = expIn;
    // Input and output are the same array, so a block must be read before its results are stored;
    // expIn keeps the original arguments for the comparison.
    qmfx::dsp::quickExps (values.data(), values.data(), (int) values.size(), qmfx::dsp::cpuHasAvx2());
    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_TRUE (same (values[i], qmfx::dsp::quickExp (expIn[i]))) << i;
}

TEST (GaussianNoise, ChunkedDrawsEqualDrawsMadeOneAtATime)
{
    // One draw at a time, straight from the stream: what the chunked generator must reproduce.
    std::uint64_t s = 0x216f3ed463ae99acull;
    // An xorshift64* step: three shifts stir the state, then a multiplication mixes the output.
    // Dropping 11 bits leaves 53, as many as a double holds exactly, so the result lies in 0..1
    // with 1 excluded. The state must not be zero, or it would stay zero.
    const auto uniform = [&s]
    {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return (double) ((s * 0x2545F4914F6CDD1DULL) >> 11) * 0x1.0p-53;
    };
    qmfx::dsp::GaussianNoise noise;
    // Seeded before the first call to uniform, which changes s; later the two streams would no
    // longer start together.
    noise.seed (s);
    for (int i = 0; i < 100000; ++i)
    {
        // Drawn as two declarations so that u1 surely comes first; as calls inside the argument
        // list their order would be unspecified.
        const double u1 = uniform(), u2 = uniform();
        ASSERT_EQ (noise.next(), qmfx::dsp::GaussianNoise::fromUniforms (u1, u2)) << i;
    }

    // Reseeding part-way through a chunk starts the sequence again.
    qmfx::dsp::GaussianNoise fresh;
    fresh.seed (7);
    // A generator that has made no draws supplies the reference for the reseeded one.
    const double first = fresh.next(), second = fresh.next();
    noise.seed (7);
    EXPECT_EQ (noise.next(), first);
    EXPECT_EQ (noise.next(), second);
}

TEST (GaussianNoise, PairOfStreamsEqualsTwoSingleStreamsOnBothKernels)
{
    // Blocks of uneven sizes (odd ones leave a lone lane pair for the four-lane kernel's tail).
    for (const bool wide : { false, true })
    {
        qmfx::dsp::GaussianNoise left, right;
        left.seed (0x216f3ed463ae99acull);
        right.seed (0xe087f7634683b767ull);
        qmfx::dsp::GaussianNoisePair both;
        both.seed (0x216f3ed463ae99acull, 0xe087f7634683b767ull);
        both.useWideKernel (wide);
        // Each draw writes two values, left at 2i and right at 2i + 1, hence twice the largest
        // count.
        double out[2 * qmfx::dsp::GaussianNoisePair::maxDraws];
        for (int block = 0; block < 2000; ++block)
        {
            // Sizes vary between 1 and maxDraws, starting with 1 at block 0. The generators are
            // not reseeded between blocks, so one value dropped or drawn twice would upset all
            // later comparisons.
            const int count = 1 + (block * 37) % qmfx::dsp::GaussianNoisePair::maxDraws;
            both.draw (out, count);
            for (int i = 0; i < count; ++i)
            {
                ASSERT_EQ (out[2 * i], left.next()) << (wide ? "four lanes, " : "two lanes, ") << block << ", " << i;
                ASSERT_EQ (out[2 * i + 1], right.next()) << (wide ? "four lanes, " : "two lanes, ") << block << ", " << i;
            }
        }
    }
}

TEST (GaussianNoise, IsStandardNormalAndWhite)
{
    qmfx::dsp::GaussianNoise noise;
    noise.seed (0x9e3779b97f4a7c15ull);
    // About a million draws put the standard error of the mean near 0.001 and that of the variance
    // near 0.0014, well inside the 0.005 allowed. The fixed seed makes the outcome repeatable;
    // fewer draws would need wider tolerances.
    constexpr int n = 1 << 20;
    double sum = 0.0, squares = 0.0, lagged = 0.0, previous = 0.0, fourth = 0.0;
    int beyondThree = 0;
    for (int i = 0; i < n; ++i)
    {
        const double x = noise.next();
        ASSERT_TRUE (std::isfinite (x));
        sum += x;
        squares += x * x;
        // The fourth power is taken about zero, which equals the kurtosis only because the mean
        // and variance are checked to be near 0 and 1.
        fourth += x * x * x * x;
        lagged += x * previous;
        previous = x;
        beyondThree += std::abs (x) > 3.0 ? 1 : 0;
    }
    const double mean = sum / n, variance = squares / n - mean * mean;
    EXPECT_NEAR (mean, 0.0, 0.005);
    EXPECT_NEAR (variance, 1.0, 0.005);
    EXPECT_NEAR (fourth / n, 3.0, 0.05);            // a normal's kurtosis
    EXPECT_NEAR (lagged / n, 0.0, 0.005);           // no correlation between neighbours
    EXPECT_NEAR ((double) beyondThree / n, 0.0027, 0.0003); // the tails of a normal
}

} // namespace
