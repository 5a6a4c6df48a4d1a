// The band designs as a listener measures them: magnitudes at the frequencies the tables were set
// for, measured on the designs the engine runs (over the embedded tables), and the embedded tables
// themselves against the generator's checks and the committed checksum.
#include "effects/harvine/dsp/BandDesigns.h"
#include "effects/harvine/dsp/BandTypes.h"
#include "effects/harvine/dsp/BellFit.h"
#include "effects/harvine/dsp/TableChecks.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cmath>

namespace
{
using namespace harvine;
using namespace harvine::dsp;

double dbAt (const BiquadPair& p, double hz, double fs) { return gainDbAt (p, hz, fs); }
double dbAt (const Biquad& s, double hz, double fs) { return gainDbAt ({ s, {} }, hz, fs); }

double analogueDb (double gain, double f0, double q, double hz, double fs)
{
    return 10.0 * std::log10 (analogueBellSquared (gain, 2.0 * M_PI * f0 / fs, q, 2.0 * M_PI * hz / fs));
}

// The worst distance from the analogue bell on 400 log-spaced frequencies from `fromHz` up.
double worstBellDistance (const Biquad& s, double gain, double f0, double q, double fs, double fromHz, double toHz)
{
    double worst = 0.0;
    for (int i = 0; i < 400; ++i)
    {
        const double hz = fromHz * std::pow (toHz / fromHz, i / 399.0);
        worst = std::max (worst, std::abs (dbAt (s, hz, fs) - analogueDb (gain, f0, q, hz, fs)));
    }
    return worst;
}
} // namespace

TEST (HarvineTables, EmbeddedBytesAreTheCommittedTablesAndPassTheirChecks)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (designTables().shelfQGrid);
    const size_t size = tableShape::totalDoubles * sizeof (double);
    EXPECT_EQ (size, 817592u);
    unsigned long long hash = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i)
    {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    const auto committed = juce::File (HARVINE_TABLES_CHECKSUM_FILE).loadFileAsString().trim();
    EXPECT_EQ (juce::String::toHexString ((juce::int64) hash).paddedLeft ('0', 16), committed);

    for (const auto& failure : checkDesignTables (designTables()))
        ADD_FAILURE() << failure;
}

TEST (HarvineDesigns, BellAtMidFrequencies)
{
    const auto s = designBell (6.0, 1000.0, 0.8, 48000.0);
    EXPECT_NEAR (dbAt (s, 1000.0, 48000.0), 6.0, 5e-4);
    // The edges at the analogue bandwidth's gain, the mean of the squares.
    EXPECT_NEAR (dbAt (s, 553.9, 48000.0), 3.96, 0.01);
    EXPECT_NEAR (dbAt (s, 1803.9, 48000.0), 3.96, 0.01);
    EXPECT_NEAR (dbAt (s, 23999.9, 48000.0), analogueDb (6.0, 1000.0, 0.8, 24000.0, 48000.0), 0.01);
    EXPECT_TRUE (isIdentity (BiquadPair { designBell (0.0, 1000.0, 0.8, 48000.0), {} }));
    EXPECT_TRUE (isIdentity (designBand (bell, 0.0, 1000.0, 0.8, 48000.0)));
}

TEST (HarvineDesigns, BellsNearNyquistStayCloseToTheAnalogueBell)
{
    struct Row
    {
        double fs, f0, q, gain, fromHz, corrected, uncorrectedAtLeast;
    };
    const Row rows[] = { { 48000.0, 16000.0, 0.5, 12.0, 4000.0, 1.5, 2.0 }, { 44100.0, 18000.0, 1.0, -12.0, 4500.0, 1.5, 6.0 } };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.f0);
        const double top = 0.4979 * r.fs;
        EXPECT_LE (worstBellDistance (designBell (r.gain, r.f0, r.q, r.fs), r.gain, r.f0, r.q, r.fs, r.fromHz, top), r.corrected);
        const auto plain = bellForFactor (r.gain, r.f0, r.q, r.fs, 1.0);
        EXPECT_GE (worstBellDistance (plain, r.gain, r.f0, r.q, r.fs, r.fromHz, top), r.uncorrectedAtLeast);
    }
}

TEST (HarvineDesigns, CutsAreButterworthAtQOneAndPowerComplementary)
{
    for (double fs : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const double f0 = 1000.0;
        const auto low = designCut (false, f0, 1.0, fs), high = designCut (true, f0, 1.0, fs);
        EXPECT_NEAR (dbAt (low, f0, fs), -3.0103, 1e-3) << fs;
        EXPECT_NEAR (dbAt (high, f0, fs), -3.0103, 1e-3) << fs;
        for (double hz : { 30.0, 300.0, 900.0, 3000.0, 15000.0 })
        {
            const double w = 2.0 * M_PI * hz / fs;
            EXPECT_NEAR (magnitudeSquaredAt (low, w) + magnitudeSquaredAt (high, w), 1.0, 1e-9) << hz;
        }
    }
    // Third-order Butterworth an octave below the corner (-18.06 dB analogue; the prewarped
    // bilinear transform squeezes the octave a little).
    EXPECT_NEAR (dbAt (designCut (false, 1000.0, 1.0, 48000.0), 500.0, 48000.0), -18.1, 0.06);
}

TEST (HarvineDesigns, CutsFallEighteenDbPerOctaveAtEveryQAndQShapesTheCorner)
{
    // Far from the corner every Q falls at 18 dB per octave and keeps falling (a cut that goes
    // flat below the corner, as one at Q 0.71 that takes only 29 dB off at f0 / 16, fails here).
    const double f0 = 1000.0;
    double lastLowCorner = -1.0e9, lastHighCorner = -1.0e9;
    for (double q : { 0.7071067811865476, 0.9, 1.0, 1.2, 1.4142135623730951 })
    {
        SCOPED_TRACE (q);
        for (double fs : { 48000.0, 192000.0 })
        {
            const auto low = designCut (false, f0, q, fs);
            EXPECT_NEAR (dbAt (low, f0 / 8.0, fs) - dbAt (low, f0 / 16.0, fs), 18.06, 0.3) << fs;
            EXPECT_NEAR (dbAt (low, f0 / 4.0, fs) - dbAt (low, f0 / 8.0, fs), 18.06, 0.6) << fs;
            EXPECT_LT (dbAt (low, f0 / 16.0, fs), -65.0) << fs;
        }
        // The high cut an octave and more above 1 kHz, where 192 kHz keeps the bilinear warp small.
        const auto high = designCut (true, f0, q, 192000.0);
        EXPECT_NEAR (dbAt (high, 8.0 * f0, 192000.0) - dbAt (high, 16.0 * f0, 192000.0), 18.06, 0.5);
        EXPECT_LT (dbAt (high, 16.0 * f0, 192000.0), -65.0);

        // A higher Q lifts the corner.
        const double lowCorner = dbAt (designCut (false, f0, q, 48000.0), f0, 48000.0);
        const double highCorner = dbAt (high, f0, 192000.0);
        EXPECT_GT (lowCorner, lastLowCorner);
        EXPECT_GT (highCorner, lastHighCorner);
        lastLowCorner = lowCorner;
        lastHighCorner = highCorner;
    }
}

TEST (HarvineDesigns, ResonantShelvesHalfTheirGainAtTheCorner)
{
    for (double gain : { -12.0, 6.0, 18.0 })
        for (double q : { 0.7071067811865476, 1.0, 1.4142135623730951 })
        {
            const auto low = designResonantShelf (false, gain, 500.0, q, 48000.0);
            const auto high = designResonantShelf (true, gain, 500.0, q, 48000.0);
            EXPECT_NEAR (dbAt (low, 500.0, 48000.0), gain / 2.0, 1e-6);
            EXPECT_NEAR (dbAt (high, 500.0, 48000.0), gain / 2.0, 1e-6);
            EXPECT_NEAR (dbAt (low, 0.0, 48000.0), gain, 1e-9);
            EXPECT_NEAR (dbAt (high, 24000.0, 48000.0), gain, 1e-6);
        }
}

TEST (HarvineDesigns, TableShelvesMatchTheirTellingShapes)
{
    // {gain, q, dB at f0, ratio to f0 where half the gain is reached (0: not checked), ratio of the
    // overshoot, its dB}
    struct Row
    {
        double gain, q, atF0, halfRatio, dipRatio, dipDb;
    };
    const Row rows[] = { { 18.0, 0.71, 11.70, 1.30, 3.7, -3.93 }, { -18.0, 0.71, -11.67, 1.32, 3.7, 3.61 }, { 18.0, 1.41, 11.19, 0.0, 2.15, -8.02 } };
    const double fs = 48000.0, f0 = 200.0;
    for (const auto& r : rows)
    {
        SCOPED_TRACE (juce::String (r.gain) + " dB, q " + juce::String (r.q));
        const auto shelf = designShelf (false, r.gain, f0, r.q, fs);
        auto at = [&] (double ratio) { return dbAt (shelf, f0 * ratio, fs); };
        EXPECT_NEAR (at (1.0), r.atF0, 0.05);
        EXPECT_NEAR (dbAt (shelf, 0.0, fs), r.gain, 1e-9);
        if (r.halfRatio > 0.0)
        {
            EXPECT_NEAR (at (r.halfRatio), r.gain / 2.0, 0.1);
        }
        double extreme = 0.0;
        for (double ratio = r.dipRatio / 1.5; ratio < r.dipRatio * 1.5; ratio *= 1.002)
            extreme = r.gain > 0.0 ? std::min (extreme, at (ratio)) : std::max (extreme, at (ratio));
        EXPECT_NEAR (extreme, r.dipDb, 0.05);

        // The high shelf is the low one mirrored about f0 (measured where the bilinear warp is small).
        const auto low = designShelf (false, r.gain, 1000.0, r.q, 192000.0), high = designShelf (true, r.gain, 1000.0, r.q, 192000.0);
        for (double ratio : { 0.25, 0.5, 1.0, 1.3, 2.15, 3.7 })
            EXPECT_NEAR (dbAt (high, 1000.0 / ratio, 192000.0), dbAt (low, 1000.0 * ratio, 192000.0), 0.05) << ratio;
    }
}

TEST (HarvineDesigns, ReachableDesignsStayFiniteAndStableAtEveryType)
{
    for (double fs : { 44100.0, 96000.0, 192000.0 })
        for (int type = 0; type < numBandTypes; ++type)
            for (double f : { 16.0, 1000.0, 21357.0 })
            {
                const auto p = designBand (type, -18.0, std::min (f, 0.49 * fs), 6.5, fs);
                EXPECT_TRUE (coefficientsAreFinite (p) && isStable (p.first) && isStable (p.second)) << type << " " << f;
            }
}

TEST (HarvineTables, RepeatedThresholdPointsTakeTheUpperValue)
{
    // A copy of the tables whose threshold grid repeats a point: the lookup there gives the
    // upper of the two values and never divides by the zero width.
    const auto& t = designTables();
    std::vector<double> copy (t.shelfQGrid, t.shelfQGrid + tableShape::totalDoubles);
    auto view = DesignTables::over (copy.data());
    auto* grid = const_cast<double*> (view.thresholdGrid);
    auto* values = const_cast<double*> (view.thresholds);
    grid[41] = grid[40];
    values[40] = 1.0;
    values[41] = 2.0;
    EXPECT_EQ (bellQThreshold (view, grid[40]), 2.0);
    const double between = 0.5 * (grid[41] + grid[42]);
    EXPECT_NEAR (bellQThreshold (view, between), 0.5 * (2.0 + values[42]), 1e-12);
    EXPECT_EQ (bellQThreshold (view, 0.5), 0.0);
    EXPECT_EQ (bellQThreshold (view, 3.0), 1e9);
}
