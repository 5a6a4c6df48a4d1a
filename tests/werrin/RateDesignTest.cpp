// The rate design: which rates take the base, stored or fitted design, the cache shared between
// threads, fresh fits against the printed rows and the embedded tables, and the saturation table.
#include "effects/werrin/dsp/Engine.h"
#include "effects/werrin/dsp/RateDesign.h"
#include "effects/werrin/dsp/Saturation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace werrin::dsp;

const RateDesign& stored (double rate)
{
    for (const auto& s : storedDesigns)
        if (s.rate == rate)
            return s.design;
    throw std::runtime_error ("no stored design");
}

std::string digits (double v, int n)
{
    char text[64];
    std::snprintf (text, sizeof (text), "%.*g", n, v);
    return text;
}

TEST (WerrinRateDesign, RatesNearTheBaseAndStoredRatesNeedNoFit)
{
    const auto& base = designFor (48000.0);
    EXPECT_EQ (&designFor (48000.4), &base);
    EXPECT_EQ (&designFor (47999.6), &base);
    EXPECT_EQ (base.p0, 114.3);
    EXPECT_EQ (base.zeroFrequency[14], 13131.2);
    EXPECT_EQ (base.zeroFrequency[40], 13034.0);
    EXPECT_EQ (&designFor (44100.49), &stored (44100.0));
    EXPECT_EQ (&designFor (191999.6), &stored (192000.0));
}

TEST (WerrinRateDesign, AnotherRateIsFittedOnceUnderItsOwnKey)
{
    const int before = fitsRun();
    const auto& fitted = designFor (44100.5);
    EXPECT_NE (&fitted, &stored (44100.0));
    EXPECT_EQ (fitsRun(), before + 1);
    EXPECT_EQ (&designFor (44100.5004), &fitted) << "the same thousandth of a hertz";
    EXPECT_EQ (fitsRun(), before + 1);
    EXPECT_NEAR (fitted.p0, stored (44100.0).p0, 0.01);
}

TEST (WerrinRateDesign, TwoThreadsAtANewRateShareOneFit)
{
    const int before = fitsRun();
    const RateDesign* seen[2] {};
    std::thread a ([&] { seen[0] = &designFor (50000.0); });
    std::thread b ([&] { seen[1] = &designFor (50000.0); });
    a.join();
    b.join();
    EXPECT_EQ (seen[0], seen[1]);
    EXPECT_EQ (fitsRun(), before + 1);
}

// Fresh fits reproduce the printed rows to seven digits, and the embedded level tables exactly.
TEST (WerrinRateDesign, FreshFitsGiveThePrintedRowsAndTheEmbeddedTables)
{
    struct Row
    {
        double rate, p[6];
    };
    const Row rows[] { { 44100, { 114.4981227, 7990.403812, 1.033253271, 21818.4454, 1.086511492, 5471.047785 } },
                       { 96000, { 113.273663, 6382.105978, 0.8357980213, 13477.37162, 0.6844728886, 6764.296044 } } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.rate);
        const auto fit = makeRateDesign (row.rate);
        const double values[6] { fit.p0, fit.p1, fit.p2, fit.p3, fit.p4, fit.fO };
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ (digits (values[i], 7), digits (row.p[i], 7)) << "value " << i;
        const auto& embedded = stored (row.rate);
        for (int i = 0; i < levelEntries; ++i)
        {
            EXPECT_NEAR (fit.zeroFrequency[(size_t) i] / embedded.zeroFrequency[(size_t) i], 1.0, 1e-9);
            EXPECT_NEAR (fit.poleFrequency[(size_t) i] / embedded.poleFrequency[(size_t) i], 1.0, 1e-9);
        }
    }
    EXPECT_EQ (digits (stored (44100.0).zeroFrequency[1], 6), "73437.7");
    EXPECT_EQ (digits (stored (44100.0).poleFrequency[1], 6), "100684");
}

// Low rates: the grids end at 0.45 of the rate; at 8 kHz the emphasis corner wanders far above
// the audio band, yet the engine stays finite and quiet input stays quiet.
TEST (WerrinRateDesign, LowRatesWanderButTheEngineStaysFinite)
{
    EXPECT_EQ (fitTop (32000.0), 14400.0);
    EXPECT_EQ (fitTop (8000.0), 3600.0);
    EXPECT_EQ (fitTop (96000.0), 16000.0);

    const auto& low = designFor (8000.0);
    EXPECT_GT (low.p3, 1e20);
    Engine engine;
    engine.prepare (8000.0, 2);
    Settings s;
    s.peak = 100.0;
    s.gainDb = 24.0;
    s.emphasis = 100.0;
    engine.setSettings (s);
    std::vector<float> l (8000), r (8000);
    for (size_t i = 0; i < l.size(); ++i)
        l[i] = r[i] = (float) std::sin (0.3 * (double) i);
    float* io[2] { l.data(), r.data() };
    engine.process (io, (int) l.size());
    for (size_t i = 0; i < l.size(); ++i)
        ASSERT_TRUE (std::isfinite (l[i]) && std::abs (l[i]) < 20.0f) << i;
    EXPECT_GT (engine.gainReduction, 20.0);
}

// The response helpers on known values: the shelf's DC and half-rate gains, NaN for a null divisor.
TEST (WerrinRateDesign, ShelfAndDivisionEdges)
{
    const auto c = shelfCoefficients (0.5, 13034.0, 150000.0, 48000.0);
    EXPECT_NEAR (std::abs (shelfResponse (c, 0.0, 48000.0)), 0.5, 1e-12);
    const double m = std::sqrt ((std::pow (24000.0 / 13034.0, 2) + 1.0) / (std::pow (24000.0 / 150000.0, 2) + 1.0));
    EXPECT_NEAR (std::abs (shelfResponse (c, 24000.0, 48000.0)), 0.5 * m, 1e-9);
    EXPECT_TRUE (std::isnan (divide ({ 1.0, 0.0 }, { 0.0, 0.0 }).real()));
    EXPECT_TRUE (std::isnan (divide ({ 1.0, 0.0 }, { INFINITY, 0.0 }).imag()));
}

// The table from the generator, checked here from its definition: rows, outer lines, zero.
TEST (WerrinSaturation, TableRowsEndsAndLookup)
{
    const auto& t = saturationTable;
    EXPECT_EQ (t[1], -0.5003901445779079);
    EXPECT_EQ (t[511], 2.0996590825248114);
    EXPECT_EQ (t[256], 0.0);
    EXPECT_EQ (t[448], 0.121103);
    EXPECT_NEAR (t[0], -0.522496, 5e-7);
    EXPECT_NEAR (t[512], 2.19242, 5e-6);
    EXPECT_EQ (saturationResidual (t, 0.0), 0.0);
    // On the grid the lookup returns the entry.
    for (const int k : { 64, 128, 300, 416 })
        EXPECT_NEAR (saturationResidual (t, saturation::amplitudeOf (k)), t[(size_t) k], 1e-9 * std::abs (t[(size_t) k]) + 1e-15) << k;
    // Small signals: both sides push outward, the positive side about four times more.
    const double u = 0.001;
    EXPECT_NEAR (saturationResidual (t, u) / (u * u), 0.067, 0.001);
    EXPECT_NEAR (saturationResidual (t, -u) / (u * u), -0.017, 0.001);
    // Far out the residual is straight.
    EXPECT_NEAR (saturationResidual (t, 100.0) - saturationResidual (t, 90.0), 10.0 * saturation::slopeHigh, 1e-12);
    EXPECT_NEAR (saturationResidual (t, -90.0) - saturationResidual (t, -100.0), 10.0 * saturation::slopeLow, 1e-12);
}
} // namespace
