/*
 * Measures first-order shelf sections, the per-pass damping built from them, and a table of rows
 * interpolated over log frequency. Gain is found in two ways, by running the recursion until it
 * settles and by evaluating the transfer function from b0, b1 and a1, so coefficients and
 * processing are both held to the same targets. The law tests read a small pack built here from
 * JSON, whose rows follow simple formulas that the assertions recompute.
 */
#include "effects/vessarin/dsp/HighFrequencyLaw.h"
#include "effects/vessarin/dsp/Shelves.h"
#include "tests/vessarin/dsp/PackBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <random>

using namespace vessarin::dsp;

namespace
{
constexpr double pi = 3.14159265358979323846;
const double rates[] { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };

/** Steady-state amplitude of the section's answer to a constant (DC) or an alternating sign
    (Nyquist), measured by running it until the transient has died away. */
double measuredGain (const FirstOrderSection& s, bool nyquist)
{
    SectionState state;
    double y = 0.0;
    // The last output alone is returned, so the run must outlast the slowest pole, which belongs
    // to low corners at high rates such as 50 Hz at 192 kHz, where 524288 samples last 2.7 s. That
    // sample has odd n, so a Nyquist run ends on input -1 and abs drops the sign.
    constexpr int length = 1 << 19;
    for (int n = 0; n < length; ++n)
        y = state.process (s, nyquist && (n & 1) ? -1.0 : 1.0);
    return std::abs (y);
}

double magnitudeAt (const FirstOrderSection& s, double omega)
{
    // omega is in radians per sample, so pi is Nyquist; z1 is a one-sample delay at that
    // frequency.
    const auto z1 = std::polar (1.0, -omega);
    return std::abs ((s.b0 + s.b1 * z1) / (1.0 + s.a1 * z1));
}

bool isFinite (const FirstOrderSection& s)
{
    return std::isfinite (s.b0) && std::isfinite (s.b1) && std::isfinite (s.a1);
}
} // namespace

TEST (Shelves, GainAtDcAndNyquistIsTheAskedGain)
{
    for (const bool low : { true, false })
        for (const double frequency : { 50.0, 492.0, 5723.0, 20000.0 })
            for (const double gainDb : { -23.9, -12.0, -6.0, 0.5, 6.0, 18.0 })
                for (const double rate : rates)
                {
                    SCOPED_TRACE (testing::Message() << (low ? "low " : "high ") << frequency << " Hz " << gainDb << " dB " << rate << " Hz");
                    const auto s = shelfCoefficients (low, frequency, gainDb, rate);
                    // -23.9 dB gives 0.0638, the deepest cut here that must still be a shelf; at
                    // -24 dB the section becomes a plain filter.
                    const auto gain = std::pow (10.0, gainDb / 20.0);
                    EXPECT_NEAR (measuredGain (s, false), low ? gain : 1.0, 1.0e-6);
                    EXPECT_NEAR (measuredGain (s, true), low ? 1.0 : gain, 1.0e-6);
                    EXPECT_LT (std::abs (s.a1), 1.0);

                    // The same shelf from a linear gain.
                    const auto fromGain = shelfForGain (low, frequency, gain, rate);
                    EXPECT_NEAR (fromGain.b0, s.b0, 1.0e-12);
                    EXPECT_NEAR (fromGain.b1, s.b1, 1.0e-12);
                    EXPECT_NEAR (fromGain.a1, s.a1, 1.0e-12);
                }
}

TEST (Shelves, HalfTheGainInDecibelsAtTheCornerBelowTheClamp)
{
    for (const bool low : { true, false })
        for (const double rate : rates)
        {
            // The corner carries the geometric mean of the two end gains, so 12 dB and 0 dB meet
            // at 6 dB.
            const auto s = shelfCoefficients (low, 1000.0, 12.0, rate);
            EXPECT_NEAR (20.0 * std::log10 (magnitudeAt (s, 2.0 * pi * 1000.0 / rate)), 6.0, 1.0e-9);
        }
}

TEST (Shelves, ZeroDecibelsIsExactlyUnity)
{
    std::mt19937 rng (5);
    std::normal_distribution<double> noise;
    for (const bool low : { true, false })
        for (const double frequency : { 20.0, 156.0, 5723.0, 30000.0 })
            for (const double rate : rates)
            {
                const auto s = shelfCoefficients (low, frequency, 0.0, rate);
                // With b0 = 1 and b1 = a1 the numerator equals the denominator, so pole and zero
                // cancel wherever the corner lies.
                EXPECT_EQ (s.b0, 1.0);
                EXPECT_EQ (s.b1, s.a1);
                SectionState state;
                for (int n = 0; n < 4096; ++n)
                {
                    const auto x = noise (rng);
                    ASSERT_EQ (state.process (s, x), x);
                }
            }
}

TEST (Shelves, MinusTwentyFourDecibelsBecomesAFilter)
{
    for (const double rate : rates)
    {
        const auto highPass = shelfCoefficients (true, 200.0, -24.0, rate);
        // b0 + b1 is the numerator at z = 1; an exact 0 rejects DC completely, where a -24 dB
        // shelf would leave 0.063.
        EXPECT_EQ (highPass.b0 + highPass.b1, 0.0);
        EXPECT_NEAR (measuredGain (highPass, false), 0.0, 1.0e-9);
        EXPECT_NEAR (measuredGain (highPass, true), 1.0, 1.0e-9);
        // -3 dB at sqrt(3) x the frequency.
        EXPECT_NEAR (magnitudeAt (highPass, 2.0 * pi * std::sqrt (3.0) * 200.0 / rate), std::sqrt (0.5), 1.0e-9);

        const auto lowPass = shelfCoefficients (false, 9000.0, -30.0, rate);
        // At z = -1 the numerator is b0 - b1, so equal coefficients null Nyquist. The half-power
        // point lies below the nominal frequency here, at 9000 / sqrt (3) = 5196 Hz; the high-pass
        // has it above, at 346 Hz.
        EXPECT_EQ (lowPass.b0, lowPass.b1);
        EXPECT_NEAR (measuredGain (lowPass, false), 1.0, 1.0e-9);
        EXPECT_NEAR (measuredGain (lowPass, true), 0.0, 1.0e-9);
        EXPECT_NEAR (magnitudeAt (lowPass, 2.0 * pi * 9000.0 / std::sqrt (3.0) / rate), std::sqrt (0.5), 1.0e-9);

        // -23.9 dB is still a shelf.
        const auto shelf = shelfCoefficients (true, 200.0, -23.9, rate);
        EXPECT_GT (measuredGain (shelf, false), 0.05);
    }
}

TEST (Shelves, EveryKindStaysStableAtEveryRate)
{
    for (const bool low : { true, false })
        for (const double frequency : { 1000.0, 20000.0, 40000.0, 80000.0, 250000.0 })
            for (const double gainDb : { -60.0, -24.0, -12.0, 0.0, 12.0 })
                for (const double rate : rates)
                {
                    SCOPED_TRACE (testing::Message() << (low ? "low " : "high ") << frequency << " Hz " << gainDb << " dB " << rate << " Hz");
                    const auto s = shelfCoefficients (low, frequency, gainDb, rate);
                    // Has to precede the decay check: std::max (tail, NaN) returns tail, so a NaN
                    // output would leave tail at 0 and pass.
                    ASSERT_TRUE (isFinite (s));
                    EXPECT_LT (std::abs (s.a1), 1.0);

                    SectionState state;
                    double tail = 0.0;
                    for (int n = 0; n < 20000; ++n)
                    {
                        const auto y = state.process (s, n == 0 ? 1.0 : 0.0);
                        if (n >= 19000)
                            tail = std::max (tail, std::abs (y));
                    }
                    EXPECT_LT (tail, 1.0e-6);
                }
}

TEST (Shelves, InvalidInputGivesFiniteSections)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const auto& s : { shelfCoefficients (true, 0.0, 6.0, 48000.0), shelfCoefficients (false, -5.0, 6.0, 48000.0),
                           shelfCoefficients (true, 100.0, nan, 48000.0), shelfCoefficients (true, 100.0, inf, 48000.0),
                           shelfCoefficients (false, 100.0, -inf, 48000.0), shelfCoefficients (true, 100.0, 6.0, 0.0),
                           shelfForGain (true, 100.0, 0.0, 48000.0), shelfForGain (false, 100.0, -2.0, 48000.0),
                           shelfForGain (true, nan, 2.0, 48000.0) })
    {
        EXPECT_TRUE (isFinite (s));
        EXPECT_LT (std::abs (s.a1), 1.0);
    }
    // A gain this close to 1 must give the true identity with b1 = a1 = 0, while the 0 dB shelf
    // above merely needs b1 to match a1.
    const auto identity = shelfForGain (true, 100.0, 1.0 + 1.0e-13, 48000.0);
    EXPECT_EQ (identity.b0, 1.0);
    EXPECT_EQ (identity.b1, 0.0);
    EXPECT_EQ (identity.a1, 0.0);
}

TEST (DampingFilter, LossesPerPassMatchTheDecayTimes)
{
    // 4800 samples at 48 kHz are 0.1 s. Losing 60 dB in 2 s means 3 dB in that time, so the gain
    // is 10^(-3 * 0.1 / 2) = 0.708. Both ratios are 1, which leaves the shelves nothing to
    // correct.
    const auto flat = dampingFilter (4800.0, 48000.0, 2.0, 1.0, 492.0, 1.0, 2008.0, 1.0, 1.0);
    EXPECT_NEAR (flat.gain, std::pow (10.0, -0.15), 1.0e-15);
    for (const auto& s : { flat.low, flat.high })
    {
        EXPECT_EQ (s.b0, 1.0);
        EXPECT_EQ (s.b1, 0.0);
        EXPECT_EQ (s.a1, 0.0);
    }

    struct Case { double delay, rate, t60, bassRatio, trebleRatio; };
    for (const auto& c : { Case { 4800.0, 48000.0, 2.0, 1.5, 0.5 }, Case { 1234.0, 44100.0, 0.8, 0.7, 0.3 },
                           Case { 9000.0, 192000.0, 20.0, 2.0, 1.2 } })
    {
        const auto d = dampingFilter (c.delay, c.rate, c.t60, c.bassRatio, 300.0, c.trebleRatio, 3000.0, 1.0, 1.0);
        const auto perPass = [&] (double ratio) { return std::pow (10.0, -3.0 * c.delay / (c.t60 * c.rate * ratio)); };
        EXPECT_NEAR (d.gain, perPass (1.0), 1.0e-12);
        // At DC the high shelf is 1, so the low shelf supplies perPass (bassRatio) / perPass (1);
        // at Nyquist the roles swap. In the first case the bass total is 10^-0.1 = 0.794.
        EXPECT_NEAR (d.gain * measuredGain (d.low, false) * measuredGain (d.high, false), perPass (c.bassRatio), 1.0e-6);
        EXPECT_NEAR (d.gain * measuredGain (d.low, true) * measuredGain (d.high, true), perPass (c.trebleRatio), 1.0e-6);
    }

    // The frequency factors move the corners.
    const auto moved = dampingFilter (4800.0, 48000.0, 2.0, 0.5, 300.0, 1.0, 3000.0, 2.0, 1.0);
    // The factor 2.0 moves the 300 Hz corner to 600 Hz. The shelf gain is bass loss over broadband
    // loss, 10^-0.3 / 10^-0.15.
    const auto plain = shelfForGain (true, 600.0, std::pow (10.0, -0.15 / 0.5) / std::pow (10.0, -0.15), 48000.0);
    EXPECT_NEAR (moved.low.b0, plain.b0, 1.0e-15);
    EXPECT_NEAR (moved.low.a1, plain.a1, 1.0e-15);

    // Degenerate decay times and ratios stay finite.
    EXPECT_EQ (dampingFilter (4800.0, 48000.0, 0.0, 1.0, 300.0, 1.0, 3000.0, 1.0, 1.0).gain, 0.0);
    const auto odd = dampingFilter (4800.0, 48000.0, 2.0, 0.0, 300.0, -1.0, 3000.0, 1.0, 1.0);
    EXPECT_TRUE (isFinite (odd.low) && isFinite (odd.high) && std::isfinite (odd.gain));
}

namespace
{
// Holds one well-formed law of five 26-value rows and one broken law with two frequencies but a
// single S row. Since S is 10 i + k and X is -3 i - k, a wrong row or column changes the value;
// rowS and rowX must repeat these formulas.
DataPack packWithLaw()
{
    std::string rowsS, rowsX;
    for (int i = 0; i < 5; ++i)
    {
        std::string s, x;
        for (int k = 0; k < 26; ++k)
        {
            s += (k ? "," : "") + std::to_string (i * 10 + k) ;
            x += (k ? "," : "") + std::to_string (-i * 3 - k);
        }
        rowsS += (i ? "," : "") + ("[" + s + "]");
        rowsX += (i ? "," : "") + ("[" + x + "]");
    }
    const auto meta = R"({"hf_law": {"Gated": {"hf": [1000, 2008, 4000, 8000, 16000], "S": [)" + rowsS
                      + R"(], "X": [)" + rowsX + R"(]}, "Broken": {"hf": [1000, 2000], "S": [[1]], "X": [[1], [2]]}}})";
    const auto bytes = vessarin::test::PackBuilder().text ("meta", meta).build();
    return DataPack (bytes.data(), bytes.size());
}

double rowS (int i, int k) { return i * 10 + k; }
double rowX (int i, int k) { return -i * 3 - k; }
} // namespace

TEST (HighFrequencyLaw, InterpolatesRowsInLogFrequency)
{
    const auto pack = packWithLaw();
    ASSERT_TRUE (pack.ok) << pack.error;

    struct Case { double frequency; int lower; double t; };
    // lower is the row below the frequency and t the weight of the next one. Frequencies off
    // either end clamp, and lower stops at 3 because the check reads row lower + 1. At 3000 Hz t
    // is 0.583, so s[0] = 0.417 * 10 + 0.583 * 20 = 15.83; linear frequency would give t = 0.498.
    const Case cases[] { { 500.0, 0, 0.0 }, { 1000.0, 0, 0.0 }, { 2008.0, 0, 1.0 },
                         { 3000.0, 1, std::log (3000.0 / 2008.0) / std::log (4000.0 / 2008.0) },
                         { 16000.0, 3, 1.0 }, { 30000.0, 3, 1.0 } };
    for (const auto& c : cases)
    {
        std::vector<double> s, x;
        ASSERT_TRUE (highFrequencyLaw ("Gated", c.frequency, s, x, pack));
        ASSERT_EQ (s.size(), 26u);
        ASSERT_EQ (x.size(), 26u);
        for (int k = 0; k < 26; ++k)
        {
            EXPECT_NEAR (s[(size_t) k], c.t * rowS (c.lower + 1, k) + (1 - c.t) * rowS (c.lower, k), 1.0e-12) << c.frequency;
            EXPECT_NEAR (x[(size_t) k], c.t * rowX (c.lower + 1, k) + (1 - c.t) * rowX (c.lower, k), 1.0e-12) << c.frequency;
        }
    }

    // The ends are the first and last rows exactly.
    std::vector<double> s, x;
    ASSERT_TRUE (highFrequencyLaw ("Gated", 800.0, s, x, pack));
    EXPECT_EQ (s[5], rowS (0, 5));
    // s and x still hold the first row; had this call appended, x[5] would be -5 instead of -17.
    ASSERT_TRUE (highFrequencyLaw ("Gated", 20000.0, s, x, pack));
    EXPECT_EQ (x[5], rowX (4, 5));
}

TEST (HighFrequencyLaw, AbsentOrMalformedLawLeavesTheOutputs)
{
    const auto pack = packWithLaw();
    for (const auto* key : { "Hall1", "Broken", "" })
    {
        // Marker values reveal a write made before the law is rejected, such as s filled and x
        // then refused.
        std::vector<double> s { 42.0 }, x { 43.0 };
        EXPECT_FALSE (highFrequencyLaw (key, 3000.0, s, x, pack)) << key;
        EXPECT_EQ (s, std::vector<double> { 42.0 });
        EXPECT_EQ (x, std::vector<double> { 43.0 });
    }

    const DataPack empty;
    std::vector<double> s, x;
    EXPECT_FALSE (highFrequencyLaw ("Gated", 3000.0, s, x, empty));
}
