// The designer, the voicing and the bass and treble tables, measured on sines and on the designs'
// responses.
#include "EngineTestHelpers.h"

#include "effects/zendrak/dsp/ToneTables.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace zendrak;
using namespace zendrak::test;

// Measures the engine's fixed voicing on sines and on a constant, then checks the tone filters in
// two ways. The bass and treble table ends are heard through the whole engine, as the difference
// from a run with everything off, while the other tests compute the response straight from the
// coefficients of designBiquad. The 48 kHz designs serve as the yardstick for those at the other
// table rates. The voicing itself is held to 0.05 dB at 48 kHz and to 0.2 dB elsewhere.
TEST (ZendrakDesign, VoicingOnSinesAtEveryRate)
{
    struct Point
    {
        double frequency, db;
    };
    const Point points[] { { 30.0, -1.57 }, { 61.0, 3.48 }, { 200.0, -1.92 }, { 1000.0, 2.77 }, { 1700.0, 4.10 }, { 10000.0, -2.05 } };
    for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        const double tolerance = rate == 48000.0 ? 0.05 : 0.2;
        for (const auto& p : points)
            EXPECT_NEAR (sineGainDb (allOff(), rate, p.frequency), p.db, tolerance) << p.frequency << " Hz at " << rate;
        // DC: a constant input settles at the voicing's DC gain.
        dsp::Engine engine;
        engine.setParams (allOff());
        engine.prepare (rate);
        // One second of input at any rate, of which only the last sample counts. The expected
        // -3.215 dB takes 0.01 down to about 0.0069.
        const auto out = run (engine, (int) rate, [] (int) { return 0.01f; });
        EXPECT_NEAR (20.0 * std::log10 (out.left.back() / 0.01), -3.215, tolerance) << rate;
    }
}

TEST (ZendrakDesign, TableEndsOnSines)
{
    auto deep = withColour (allOff(), dsp::bassColour, 1);
    deep.bass = 10.0;
    // Subtracting the all-off gain at the same frequency removes the voicing, since gains in
    // series add in dB; what is left is the bass filter at its upper knob end.
    EXPECT_NEAR (sineGainDb (deep, 48000.0, 53.81) - sineGainDb (allOff(), 48000.0, 53.81), 11.01, 0.05);
    auto edge = withColour (allOff(), dsp::trebleColour, 3);
    edge.treble = -10.0;
    EXPECT_NEAR (sineGainDb (edge, 48000.0, 3596.23) - sineGainDb (allOff(), 48000.0, 3596.23), -9.115, 0.05);
}

TEST (ZendrakDesign, TonesAtEveryRateFollowFortyEightKilohertz)
{
    double worst = 0.0;
    for (int rateIndex = 0; rateIndex < 6; ++rateIndex)
    {
        const double rate = dsp::tableRates[(size_t) rateIndex];
        for (int filter = 0; filter < 2; ++filter)
            for (int colour = 1; colour <= 3; ++colour)
                for (double knob = -10.0; knob <= 10.0; knob += 2.5)
                {
                    // Row set 1 belongs to 48 kHz, so at rateIndex 1 both designs are the same and
                    // the gap is zero.
                    const auto spec48 = dsp::eqPointSpec (dsp::toneRows (1, filter, colour), knob);
                    const auto spec = dsp::eqPointSpec (dsp::toneRows (rateIndex, filter, colour), knob);
                    const auto at48 = dsp::designBiquad (spec48, 48000.0);
                    const auto here = dsp::designBiquad (spec, rate);
                    double sum = 0.0, maximum = 0.0;
                    const int points = 160;
                    const double top = std::min (20000.0, 0.45 * 48000.0);
                    for (int i = 0; i < points; ++i)
                    {
                        // 160 points at equal ratios from 20 Hz to 20 kHz; dividing by a double
                        // keeps the exponent from becoming an integer 0.
                        const double f = 20.0 * std::pow (top / 20.0, i / (points - 1.0));
                        const double gap = dsp::responseDb (here, f, rate) - dsp::responseDb (at48, f, 48000.0);
                        sum += gap * gap;
                        maximum = std::max (maximum, std::abs (gap));
                    }
                    worst = std::max (worst, maximum);
                    // Two limits work together: no single point may be off by 0.25 dB, and the RMS
                    // gap must stay below 0.1 dB, which rules out a small error across the whole
                    // range.
                    EXPECT_LT (maximum, 0.25) << rate << " filter " << filter << " colour " << colour << " knob " << knob;
                    EXPECT_LT (std::sqrt (sum / points), 0.1) << rate << " filter " << filter << " colour " << colour;
                }
        // worst is not reset between rates, so the printed value is a running maximum.
        std::printf ("tone filters at %.0f Hz: worst gap to 48 kHz so far %.3f dB\n", rate, worst);
    }
}

TEST (ZendrakDesign, NearestTableRate)
{
    struct Row
    {
        double rate;
        int index;
    };
    // 46050 lies exactly between 44100 and 48000, and 92100 between 88200 and 96000: a tie goes to
    // the lower rate. Rates outside the table take its first or last entry.
    for (const auto& r : { Row { 50000.0, 1 }, Row { 46050.0, 0 }, Row { 22050.0, 0 }, Row { 92100.0, 2 }, Row { 400000.0, 5 } })
        EXPECT_EQ (dsp::rateIndexFor (r.rate), r.index) << r.rate;
}

TEST (ZendrakDesign, FirstOrderAndAllPassShapes)
{
    const double rate = 48000.0;
    const auto hp = dsp::designBiquad ({ dsp::firstOrderHighPass, 100.0, 0.7071, 0.0 }, rate);
    EXPECT_NEAR (dsp::responseDb (hp, 100.0, rate), -3.01, 0.05);
    // 5 Hz is 20 times below the corner, where a first-order slope gives about -26 dB.
    EXPECT_LT (dsp::responseDb (hp, 5.0, rate), -25.0);
    const auto ap = dsp::designBiquad ({ dsp::allPass, 1000.0, 0.7071, 0.0 }, rate);
    for (double f : { 20.0, 1000.0, 15000.0 })
        EXPECT_NEAR (dsp::responseDb (ap, f, rate), 0.0, 1e-9);
    // A low-pass above 0.45 of the rate is matched there and stays finite.
    const auto lp = dsp::designBiquad ({ dsp::lowPass, 23511.8, 1.41429, 0.0 }, 44100.0);
    // One sum tests all five coefficients, because an infinity or a not-a-number in any of them
    // makes the sum non-finite.
    EXPECT_TRUE (std::isfinite (lp.b0 + lp.b1 + lp.b2 + lp.a1 + lp.a2));
}
