// Tables of the stage's constants and small maths: rate configuration, control curves, the robust
// level and the solver, the grouping of detections into events and the repair's acceptance rules.
#include "tests/ostrel/CrackleSignals.h"
#include "effects/ostrel/dsp/CrackleCurves.h"
#include "effects/ostrel/dsp/RepairStage.h"
#include "effects/ostrel/dsp/StageMaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

namespace
{
using namespace ostrel::dsp;

TEST (RateConfigTable, ClassesWindowsScalesAndLatency)
{
    const struct
    {
        double fs;
        int m, L, order, hop, statWindow, statHop, bandWindow, bandHop, d;
        double scaleRow;
    } rows[] = {
        { 44100, 1, 257, 9, 256, 118, 29, 941, 235, 1328, 44100 },   { 48000, 1, 257, 9, 256, 128, 32, 1024, 256, 1391, 48000 },
        { 50000, 1, 257, 9, 256, 133, 33, 1067, 267, -1, 48000 },    { 46050, 1, 257, 9, 256, 123, 31, 982, 246, -1, 44100 },
        { 59999, 1, 257, 9, 256, 160, 40, 1280, 320, -1, 48000 },    { 60000, 2, 511, 10, 514, 160, 40, 1280, 320, -1, 48000 },
        { 88200, 2, 511, 10, 514, 235, 59, 1882, 470, 2594, 88200 }, { 96000, 2, 511, 10, 514, 256, 64, 2048, 512, 2719, 96000 },
        { 119999, 2, 511, 10, 514, 320, 80, 2560, 640, -1, 96000 },  { 120000, 4, 1021, 11, 1028, 320, 80, 2560, 640, -1, 96000 },
        { 176400, 4, 1021, 11, 1028, 470, 118, 3763, 941, 5125, 176400 },
        { 192000, 4, 1021, 11, 1028, 512, 128, 4096, 1024, 5375, 192000 },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.fs);
        const auto c = makeRateConfig (r.fs);
        EXPECT_EQ (c.rateMultiplier, r.m);
        EXPECT_EQ (c.kernelLength, r.L);
        EXPECT_EQ (c.fftOrder, r.order);
        EXPECT_EQ (c.fftHop, r.hop);
        EXPECT_EQ (c.statWindow, r.statWindow);
        EXPECT_EQ (c.statHop, r.statHop);
        EXPECT_EQ (c.bandWindow, r.bandWindow);
        EXPECT_EQ (c.bandHop, r.bandHop);
        EXPECT_EQ (c.predictorBlock, 512 * r.m);
        EXPECT_EQ (c.maxEventSpan, 64 * r.m);
        EXPECT_EQ (c.searchWidths[0], 48 * r.m);
        EXPECT_EQ (c.searchWidths[3], 8 * r.m);
        if (r.d > 0)
        {
            EXPECT_EQ (c.stageLatency(), r.d);
        }
        for (const auto& row : kBandScales)
        {
            if (row.sampleRate == r.scaleRow)
            {
                EXPECT_EQ (c.bandScales[0], row.divisors[0]);
            }
        }
    }
}

TEST (RateConfigTable, RingSizes)
{
    const struct
    {
        double fs;
        int64_t ring;
    } rows[] = { { 48000, 4096 }, { 96000, 8192 }, { 192000, 16384 } };
    for (const auto& r : rows)
    {
        RepairStage s;
        s.prepare (makeRateConfig (r.fs));
        EXPECT_EQ (s.getRingSize(), r.ring) << r.fs;
    }
}

TEST (CrackleCurves, Table)
{
    const struct
    {
        double x, amount, level, factor;
    } rows[] = { { 0, 0, 24.493, 14 },       { 2, 0, 24.493 - (24.493 - 23.331) * 2 / 30, 14 },
                 { 12, 0.77 + 0.17 * 2.0 / 3.0, 24.493 - (24.493 - 23.331) * 12 / 30, 14 },
                 { 16, 1, -1, 14 },          { 60, 1, 12.25, 14 },  { 65, 1, 11.825125, 13 },
                 { 100, 1, 6.47, 10 },       { 150, 1, 6.47, 10 },  { -5, 0, 24.493, 14 } };
    for (const auto& r : rows)
    {
        EXPECT_NEAR (repairAmountFor (r.x), r.amount, 1e-12) << r.x;
        if (r.level > 0)
        {
            EXPECT_NEAR (detectionLevelFor (r.x), r.level, 1e-9) << r.x;
        }
        EXPECT_NEAR (confirmationFactorFor (r.x), r.factor, 1e-12) << r.x;
    }
}

TEST (StageMaths, RobustLevelTable)
{
    const float values[] = { 1, -2, 3, -4, 100, 0, 0, 0 };
    std::vector<float> scratch (16);
    // Window 4 around 2: positions 0..3 (1, 2, 3, 4) give the mean of the middle two, 2.5.
    EXPECT_NEAR (robustLevel (values, 7, 2, 4, 1, scratch.data()), 2.5 / 0.6744897501960817, 1e-12);
    const float three[] = { 1, 2, 3, 0 };
    EXPECT_NEAR (robustLevel (three, 3, 1, 3, 1, scratch.data()), 1.5 / 0.6744897501960817, 1e-12);
    // Positions max(1 - 2, 0) .. 2: 1, 2, 3.
    EXPECT_NEAR (robustLevel (three, 3, 1, 4, 1, scratch.data()), 2.0 / 0.6744897501960817, 1e-12);
    EXPECT_EQ (robustLevel (values, 7, 0, 0, 1, scratch.data()), 0.0);
    // Every second position of 0..7: 1, 3, 100, 0 -> median of 0 1 3 100 is 2.
    EXPECT_NEAR (robustLevel (values, 7, 4, 8, 2, scratch.data()), 2.0 / 0.6744897501960817, 1e-12);
}

// The level picks its middle values by bisection over bit patterns; a full sort of the same
// magnitudes must give the same bits, with ties, zeros, tiny and huge values, both parities and
// windows cut at position 0.
TEST (StageMaths, RobustLevelMatchesASortedWindow)
{
    std::mt19937 rng (5);
    std::normal_distribution<float> gauss (0.0f, 1.0f);
    std::uniform_int_distribution<int> pick (0, 9);
    std::vector<float> ring (2048);
    std::vector<float> scratch (ring.size() + 8), sorted;
    int32_t lastMiddle = 0;
    for (int trial = 0; trial < 400; ++trial)
    {
        for (auto& v : ring)
        {
            // Every third window holds few distinct values, so the middle ones tie.
            const int kind = trial % 3 == 0 ? 2 : pick (rng);
            v = kind == 0 ? 0.0f : kind == 1 ? -0.0f : kind == 2 ? std::round (gauss (rng) * 3.0f) : kind == 3 ? gauss (rng) * 1e-30f
                : kind == 4 ? gauss (rng) * 1e30f : gauss (rng);
        }
        const int window = 1 + trial % 301;
        const int step = 1 + trial % 4;
        const int64_t centre = (trial * 37) % 600;
        sorted.clear();
        for (int64_t k = std::max<int64_t> (centre - window / 2, 0); k < centre + window / 2; ++k)
            if (k % step == 0)
                sorted.push_back (std::abs (ring[(size_t) k]));
        double expected = 0.0;
        if (! sorted.empty())
        {
            std::sort (sorted.begin(), sorted.end());
            const size_t mid = sorted.size() / 2;
            expected = sorted.size() % 2 == 1 ? (double) sorted[mid] : 0.5 * ((double) sorted[mid - 1] + (double) sorted[mid]);
            expected /= 0.6744897501960817;
        }
        const double got = robustLevel (ring.data(), (int64_t) ring.size() - 1, centre, window, step, scratch.data());
        ASSERT_EQ (std::memcmp (&got, &expected, sizeof got), 0) << trial << ": " << got << " against " << expected;
        // The last middle value only starts the search: near, far or stale, the result is the same.
        for (const int32_t hint : { lastMiddle, lastMiddle + 3, lastMiddle - (1 << 17), (int32_t) 0x7fffffff, 0 })
        {
            int32_t middle = hint;
            const double hinted = robustLevel (ring.data(), (int64_t) ring.size() - 1, centre, window, step, scratch.data(), &middle);
            ASSERT_EQ (std::memcmp (&hinted, &expected, sizeof got), 0) << trial << " hint " << hint;
        }
        robustLevel (ring.data(), (int64_t) ring.size() - 1, centre, window, step, scratch.data(), &lastMiddle);
        for (const int32_t hint : { lastMiddle, lastMiddle + 1, lastMiddle - 1 })
        {
            int32_t middle = hint;
            const double hinted = robustLevel (ring.data(), (int64_t) ring.size() - 1, centre, window, step, scratch.data(), &middle);
            ASSERT_EQ (std::memcmp (&hinted, &expected, sizeof got), 0) << trial << " close hint " << hint;
        }
    }
}

TEST (StageMaths, CholeskySolvesAndRejects)
{
    double a[9] = { 4, 2, 0, 2, 5, 1, 0, 1, 3 };
    double y[3] = { 2, 9, 5 };
    const double original[9] = { 4, 2, 0, 2, 5, 1, 0, 1, 3 };
    const double rhs[3] = { 2, 9, 5 };
    ASSERT_TRUE (choleskySolve (a, y, 3, 0.0));
    for (int r = 0; r < 3; ++r)
        EXPECT_NEAR (original[r * 3] * y[0] + original[r * 3 + 1] * y[1] + original[r * 3 + 2] * y[2], rhs[r], 1e-12);
    double singular[4] = { 1, 1, 1, 1 };
    double s[2] = { 1, 1 };
    EXPECT_FALSE (choleskySolve (singular, s, 2, 1e-8));
    double nan[1] = { std::nan ("") };
    double n1[1] = { 1 };
    EXPECT_FALSE (choleskySolve (nan, n1, 1, 0.0));
}

// The banded solver is the dense one restricted to the band: on normal matrices built as the gap
// interpolation builds them (rows of 17 taps), its solution is the dense solution bit for bit.
TEST (StageMaths, BandedCholeskyEqualsTheDenseSolverBitForBit)
{
    std::mt19937 rng (17);
    std::normal_distribution<double> gauss (0.0, 1.0);
    for (int n : { 1, 5, 17, 40, 256 })
    {
        std::vector<double> dense ((size_t) (n * n), 0.0), rhs ((size_t) n);
        for (int t = -16; t < n; ++t)
        {
            double taps[17];
            for (auto& v : taps)
                v = gauss (rng);
            for (int r = std::max (t, 0); r <= std::min (t + 16, n - 1); ++r)
                for (int c = std::max (t, 0); c <= std::min (t + 16, n - 1); ++c)
                    dense[(size_t) (r * n + c)] += taps[r - t] * taps[c - t];
        }
        for (auto& v : rhs)
            v = gauss (rng);
        auto banded = dense;
        auto bandedRhs = rhs;
        // Outside the band the banded solver must not even look.
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                if (std::abs (r - c) > 16)
                    banded[(size_t) (r * n + c)] = std::nan ("");
        ASSERT_TRUE (choleskySolve (dense.data(), rhs.data(), n, 1e-8)) << n;
        ASSERT_TRUE (choleskySolveBanded (banded.data(), bandedRhs.data(), n, 16, 1e-8)) << n;
        for (int i = 0; i < n; ++i)
            ASSERT_EQ (std::memcmp (&rhs[(size_t) i], &bandedRhs[(size_t) i], sizeof (double)), 0) << n << " " << i;
    }
    double singular[4] = { 1, 1, 1, 1 };
    double s[2] = { 1, 1 };
    EXPECT_FALSE (choleskySolveBanded (singular, s, 2, 1, 1e-8));
}

/** A stage (48 kHz unless told) with 3000 silent samples, whose detections are then written by hand. */
struct HandStage
{
    explicit HandStage (double fs = 48000.0)
    {
        stage.prepare (makeRateConfig (fs));
        std::vector<float> zeros (3000, 0.0f);
        stage.push (zeros.data(), (int) zeros.size());
    }

    /** Groups the detections written up to statisticEnd and returns the queued events. */
    std::vector<std::pair<int64_t, int64_t>> groupedEvents (int64_t statisticEnd)
    {
        stage.setStatisticEndForTest (statisticEnd);
        stage.groupEvents();
        std::vector<std::pair<int64_t, int64_t>> got;
        RepairStage::Event e;
        while (stage.popEventForTest (e))
            got.emplace_back (e.start, e.end);
        return got;
    }

    RepairStage stage;
};

TEST (StageGrouping, Table)
{
    const struct
    {
        std::vector<int64_t> detections;
        std::vector<std::pair<int64_t, int64_t>> events;
    } rows[] = {
        { { 100, 102, 105 }, { { 99, 107 } } },                 // gaps of 2 and 3: one run
        { { 100, 102, 105, 109 }, { { 99, 111 } } },            // a gap of 4 starts a new run; touching runs merge
        { { 100, 102, 105, 120 }, { { 99, 107 }, { 119, 122 } } },
        { { 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110 }, {} }, // checked around its peak below
    };
    for (const auto& r : rows)
    {
        HandStage h;
        std::vector<int64_t> d (r.detections.begin(), r.detections.end());
        for (int64_t p = 0; p < 400; ++p)
            h.stage.setDetectionForTest (p, 0, 0.0f);
        for (auto p : d)
            h.stage.setDetectionForTest (p, 1, p == d[d.size() / 2 + 2 < d.size() ? d.size() / 2 + 2 : 0] ? 50.0f : 20.0f);
        const auto got = h.groupedEvents (400);
        if (r.detections.size() == 11)
        {
            // A run of 100 .. 110 (closed 99 .. 112, longer than 12) becomes the 12 positions around its peak.
            ASSERT_EQ (got.size(), 1u);
            const int64_t peak = d[d.size() / 2 + 2];
            EXPECT_EQ (got[0].first, peak - 6);
            EXPECT_EQ (got[0].second, peak + 5);
            continue;
        }
        EXPECT_EQ (got, r.events);
    }
}

// Above 60 kHz the filters' pre-ringing raises a weak run of detections just before a click; were
// it repaired on its own, its interpolation would read the unrepaired click as context. A weaker
// run within 16 positions before a stronger one therefore joins it; a weaker run after a stronger
// one (ringing that reads the click as already repaired) stays apart, and so does any run at the
// base rates.
TEST (StageGrouping, AWeakRunJustBeforeAStrongerOneJoinsItAbove60kHz)
{
    const struct
    {
        double fs;
        int64_t first, second; // two-position runs
        float firstPeak, secondPeak;
        std::vector<std::pair<int64_t, int64_t>> events;
    } rows[] = {
        { 96000.0, 100, 115, 20.0f, 50.0f, { { 98, 124 } } },
        { 96000.0, 100, 115, 50.0f, 20.0f, { { 98, 109 }, { 113, 124 } } },
        { 96000.0, 100, 125, 20.0f, 50.0f, { { 98, 109 }, { 123, 134 } } }, // 17 positions apart
        { 48000.0, 100, 106, 20.0f, 50.0f, { { 99, 103 }, { 105, 109 } } },
    };
    for (const auto& r : rows)
    {
        HandStage h (r.fs);
        for (int64_t p = 0; p < 600; ++p)
            h.stage.setDetectionForTest (p, 0, 0.0f);
        for (int k = 0; k < 2; ++k)
        {
            h.stage.setDetectionForTest (r.first + k, 1, r.firstPeak);
            h.stage.setDetectionForTest (r.second + k, 1, r.secondPeak);
        }
        EXPECT_EQ (h.groupedEvents (600), r.events) << r.fs << " " << r.first << " " << r.second;
    }
}

// Whatever steps the statistic arrives in, the same events are queued: a pending event waits until
// no later run can still join it, also where a long run is cut to the positions around its peak
// (which can start before the run's first detection).
TEST (StageGrouping, EventsDoNotDependOnTheStepsTheStatisticArrivesIn)
{
    for (double fs : { 48000.0, 96000.0, 192000.0 })
    {
        // Runs of 1 to 40 detections, 4 to 40 positions apart, each with its peak somewhere in it.
        std::mt19937 rng (3);
        std::vector<std::pair<int64_t, float>> marks;
        for (int64_t p = 100; p < 2700;)
        {
            const int length = 1 + (int) (rng() % 40), peak = (int) (rng() % (unsigned) length);
            for (int k = 0; k < length; ++k)
                marks.emplace_back (p + k, k == peak ? 30.0f + (float) (rng() % 40) : 10.0f + (float) (rng() % 15));
            p += length + 4 + (int64_t) (rng() % 37);
        }
        constexpr int64_t end = 2900;
        std::vector<std::pair<int64_t, int64_t>> atOnce;
        for (int64_t step : { end, (int64_t) 1, (int64_t) 5, (int64_t) 16, (int64_t) 64 })
        {
            HandStage h (fs);
            for (int64_t p = 0; p < 3000; ++p)
                h.stage.setDetectionForTest (p, 0, 0.0f);
            for (const auto& [p, s] : marks)
                h.stage.setDetectionForTest (p, 1, s);
            std::vector<std::pair<int64_t, int64_t>> got;
            for (int64_t upTo = step;; upTo += step)
            {
                const auto events = h.groupedEvents (std::min (upTo, end));
                got.insert (got.end(), events.begin(), events.end());
                if (upTo >= end)
                    break;
            }
            if (step == end)
                atOnce = got;
            else
                EXPECT_EQ (got, atOnce) << fs << " Hz, steps of " << step;
        }
        EXPECT_GT (atOnce.size(), 20u) << fs;
    }
}

TEST (StageRepair, ConfirmationReachAndGuardTable)
{
    // A stage on a quiet tone; events are queued by hand and band bits written by hand.
    const struct
    {
        int64_t start, end, confirmAt;
        bool repaired;
    } rows[] = { { 2000, 2005, 2013, true }, { 2000, 2005, 2014, false }, { 2000, 2005, 1992, true },
                 { 2000, 2005, 1991, false }, { 1000, 1005, 1003, false } };
    for (const auto& r : rows)
    {
        RepairStage stage;
        stage.prepare (makeRateConfig (48000));
        auto x = ostrel::test::tonesOverNoise (4000, 48000, -12, -60);
        x[(size_t) r.start + 2] += 0.3f;
        stage.push (x.data(), 2500);
        for (int64_t p = 0; p < 2500; ++p)
            stage.setBandBitsForTest (p, 0);
        for (int64_t p = r.start - 1; p <= r.end + 1; ++p)
            stage.setBandBitsForTest (p, 15);
        stage.setBandBitsForTest (r.confirmAt, (uint8_t) (15 | 16));
        stage.setBandEndForTest (2400);
        stage.pushEventForTest (r.start, r.end);
        stage.repairEvents();
        EXPECT_EQ (stage.repairedEvents(), r.repaired ? 1 : 0) << r.start << " confirmed at " << r.confirmAt;
    }
}

TEST (StageRepair, OneSampleEventIsReplacedAndItsNeighboursKept)
{
    RepairStage stage;
    stage.prepare (makeRateConfig (48000));
    const auto clean = ostrel::test::tonesOverNoise (5000, 48000, -12, -60);
    auto x = clean;
    x[2000] += 0.2f;
    stage.push (x.data(), 2600);
    for (int64_t p = 0; p < 2600; ++p)
        stage.setBandBitsForTest (p, p == 2000 ? 31 : 0);
    stage.setBandEndForTest (2500);
    stage.pushEventForTest (2000, 2000);
    stage.repairEvents();
    ASSERT_EQ (stage.repairedEvents(), 1);
    std::vector<float> out;
    stage.setDetectionForTest (0, 0, 0.0f);
    stage.setStatisticEndForTest (2600);
    stage.groupEvents();
    stage.emitSafe ([&] (float v) { out.push_back (v); });
    ASSERT_GT (out.size(), 2100u);
    EXPECT_LT (std::abs (out[2000] - clean[2000]), 0.01f);
    for (int p = 1990; p < 2010; ++p)
        if (p != 2000)
        {
            EXPECT_NEAR (out[(size_t) p], x[(size_t) p], 1e-5f) << p;
        }
}

// A click is broadband: a band between two marked bands that shows no mark of its own is hidden by
// the programme there (a loud tone), not free of the click. Above 60 kHz such a band is repaired
// too, so a one-sample click marked only in the low and the high band is replaced outright and
// its neighbours are kept; at the base rates the mask stays as marked, and the correction of the
// two bands spreads over the neighbours.
TEST (StageRepair, ABandBetweenMarkedBandsIsRepairedAbove60kHz)
{
    for (const auto& [fs, whole] : { std::pair<double, bool> { 96000.0, true }, { 192000.0, true }, { 48000.0, false } })
    {
        const auto config = makeRateConfig (fs);
        const int64_t at = 1100 * config.rateMultiplier;
        const int n = (int) at + 2 * config.kernelLength + 600;
        RepairStage stage;
        stage.prepare (config);
        const auto clean = ostrel::test::tonesOverNoise (n, fs, -12, -60);
        auto x = clean;
        x[(size_t) at] += 0.2f;
        stage.push (x.data(), n);
        for (int64_t p = 0; p < n; ++p)
            stage.setBandBitsForTest (p, p == at ? (uint8_t) (1 | 8 | 16) : 0);
        stage.setBandEndForTest (n - 100);
        stage.pushEventForTest (at, at);
        stage.repairEvents();
        ASSERT_EQ (stage.repairedEvents(), 1) << fs;
        std::vector<float> out;
        stage.setDetectionForTest (0, 0, 0.0f);
        stage.setStatisticEndForTest (n);
        stage.groupEvents();
        stage.emitSafe ([&] (float v) { out.push_back (v); });
        ASSERT_GT ((int64_t) out.size(), at + 20) << fs;
        double moved = 0.0;
        for (int64_t p = at - 10; p <= at + 10; ++p)
            if (p != at)
                moved = std::max (moved, (double) std::abs (out[(size_t) p] - x[(size_t) p]));
        if (whole)
        {
            EXPECT_LT (std::abs (out[(size_t) at] - clean[(size_t) at]), 0.01f) << fs;
            EXPECT_LT (moved, 1e-5) << fs;
        }
        else
        {
            EXPECT_GT (moved, 1e-3) << fs;
        }
    }
}

TEST (StageRepair, PlausibilityRejectsLouderThanHalfADecibel)
{
    // A flat event replaced by its interpolation is checked against the local peak: a neighbourhood
    // scaled so the repaired value is 1 dB over the peak is rejected, 0.4 dB over is accepted.
    for (const auto& [overDb, accepted] : { std::pair<double, bool> { 1.0, false }, { 0.4, true } })
    {
        RepairStage stage;
        stage.prepare (makeRateConfig (48000));
        std::vector<float> x (2600, 0.0f);
        // A slow ramp the interpolation continues; the event samples sit far below it.
        for (int i = 0; i < 2600; ++i)
            x[(size_t) i] = 0.001f * (float) (i - 1900);
        const float predicted = 0.001f * (float) (2000 - 1900);
        // Every reference sample around the event is scaled so the peak is predicted / 10^(over/20).
        const float peak = predicted / (float) std::pow (10.0, overDb / 20.0);
        for (int i = 1850; i < 2150; ++i)
            x[(size_t) i] = std::clamp (x[(size_t) i], -peak, peak);
        x[2000] = 0.0f;
        std::vector<float> values (1, predicted);
        stage.push (x.data(), 2600);
        std::vector<float> impulse (257, 0.0f);
        impulse[128] = 1.0f;
        EXPECT_EQ (stage.shapeAndCheck (2000, 1, values.data(), impulse.data()), accepted) << overDb;
    }
}

/** Tones at -12 dBFS over a noise floor, with a click of `width` samples every 50 ms from `first`
    to 3000 samples before the end. */
struct ClickedTones
{
    ClickedTones (double fs, int n, int first, double noiseDb, int width, uint32_t seed)
        : clean (ostrel::test::tonesOverNoise (n, fs, -12, noiseDb))
    {
        for (int p = first; p < n - 3000; p += (int) (fs / 20))
            where.push_back ({ p, width });
        clicks = ostrel::test::clicks (n, where, 0.25, seed);
        dirty = clean;
        for (size_t i = 0; i < dirty.size(); ++i)
            dirty[i] += clicks[i];
    }

    std::vector<float> clean;
    std::vector<ostrel::test::Click> where;
    std::vector<float> clicks, dirty;
};

TEST (StageRepair, ClicksCoveredByTheirEventAreInterpolatedAtEveryRate)
{
    // The repair half on its own: an event from one sample before a click to two after it (the
    // range a run of detections on the click itself closes to) brings 1..8-sample clicks on tones
    // over a noise floor far down at every rate class. Measured 35-43 dB.
    for (double fs : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (int width = 1; width <= 8; ++width)
        {
            const auto config = makeRateConfig (fs);
            const ClickedTones signal (fs, (int) fs, 3000, -60, width, (uint32_t) (11 + width));
            const auto& [clean, where, c, x] = signal;

            RepairStage stage;
            stage.prepare (config);
            int pushed = 0;
            double clickEnergy = 0.0, leftEnergy = 0.0;
            std::vector<float> values (64);
            for (const auto& k : where)
            {
                const int upTo = k.position + width + 200;
                stage.push (x.data() + pushed, upTo - pushed);
                pushed = upTo;
                const int start = k.position - 1, end = k.position + width + 1;
                ASSERT_TRUE (stage.interpolateGap (start, end, values.data())) << fs << " Hz, " << k.position;
                for (int i = k.position - 4; i < k.position + width + 4; ++i)
                {
                    const float out = (i >= start && i <= end) ? values[(size_t) (i - start)] : x[(size_t) i];
                    const double err = (double) out - clean[(size_t) i];
                    clickEnergy += (double) c[(size_t) i] * c[(size_t) i];
                    leftEnergy += err * err;
                }
            }
            const double downDb = 10.0 * std::log10 (clickEnergy / leftEnergy);
            EXPECT_GT (downDb, 33.0) << fs << " Hz, " << width << "-sample clicks";
        }
}

TEST (StageRepair, AboveSixtyKilohertzOnlyTheClickInsideAnEventIsInterpolated)
{
    // Every sample interpolated costs programme detail, so above 60 kHz an event wider than its
    // click is interpolated only where the input breaks the gap's model: the click's samples, and
    // at most one more a side. An event with no click in it is not repaired at all; at 48 kHz
    // the whole event is interpolated, as it always was.
    for (double fs : { 48000.0, 96000.0, 192000.0 })
        for (int width : { 1, 3, 7 })
        {
            const int m = makeRateConfig (fs).rateMultiplier;
            const ClickedTones signal (fs, (int) (fs / 2), 3000 * m, -40, width, (uint32_t) (5 + width));
            const auto& [clean, where, c, x] = signal;

            RepairStage stage;
            stage.prepare (makeRateConfig (fs));
            int pushed = 0;
            std::vector<float> values (256);
            double clickEnergy = 0.0, leftEnergy = 0.0;
            for (const auto& k : where)
            {
                const int upTo = k.position + 1000 * m;
                stage.push (x.data() + pushed, upTo - pushed);
                pushed = upTo;
                const int start = k.position - 6 * m, end = k.position + width - 1 + 6 * m;
                ASSERT_TRUE (stage.interpolateGap (start, end, values.data())) << fs << " " << k.position;
                int changedBefore = 0, changedAfter = 0;
                for (int i = start; i <= end; ++i)
                {
                    const bool changed = values[(size_t) (i - start)] != x[(size_t) i];
                    changedBefore += changed && i < k.position;
                    changedAfter += changed && i >= k.position + width;
                    const double err = (double) values[(size_t) (i - start)] - clean[(size_t) i];
                    clickEnergy += (double) c[(size_t) i] * c[(size_t) i];
                    leftEnergy += err * err;
                }
                if (m > 1)
                {
                    EXPECT_LE (changedBefore, 1) << fs << " Hz, " << width << " samples at " << k.position;
                    EXPECT_LE (changedAfter, 1) << fs << " Hz, " << width << " samples at " << k.position;
                }
                else
                {
                    EXPECT_EQ (changedBefore + changedAfter, 12) << fs << " Hz at " << k.position;
                }

                const int quiet = k.position + (int) (fs / 40); // halfway to the next click
                EXPECT_EQ (stage.interpolateGap (quiet, quiet + 8 * m, values.data()), m == 1) << fs << " " << quiet;
            }
            const double downDb = 10.0 * std::log10 (clickEnergy / leftEnergy);
            std::printf ("  %.1f kHz, %d-sample clicks in events %d samples wider: %.1f dB down\n", fs / 1000.0, width, 12 * m, downDb);
            if (m > 1) // 20 to 26 dB; the whole event interpolated at 48 kHz: 8 to 15 dB
            {
                EXPECT_GT (downDb, 20.0) << fs << " Hz, " << width << "-sample clicks";
            }
        }
}

TEST (StageRepair, CappedHandOverReleasesTheSameSamplesOverSeveralCalls)
{
    // A stage releases a predictor block at once; a capped hand-over gives the same samples in the
    // same order, at most the cap per call.
    const auto x = ostrel::test::tonesOverNoise (6000, 48000, -12, -60);
    RepairStage whole, capped;
    for (auto* s : { &whole, &capped })
    {
        s->prepare (makeRateConfig (48000));
        s->push (x.data(), 3000);
        s->advance (12.0, 14.0);
    }
    std::vector<float> all, parts;
    whole.emitSafe ([&] (float v) { all.push_back (v); });
    ASSERT_GT (all.size(), 500u);
    for (size_t calls = 0; parts.size() < all.size(); ++calls)
    {
        const size_t before = parts.size();
        capped.emitSafe ([&] (float v) { parts.push_back (v); }, 128);
        ASSERT_LE (parts.size() - before, 128u);
        ASSERT_GT (parts.size(), before) << "stalled after " << calls << " calls";
    }
    EXPECT_EQ (parts, all);
    EXPECT_EQ (capped.getEmitted(), whole.getEmitted());
}
} // namespace
