#include "effects/merrowk/dsp/Curves.h"
#include "effects/merrowk/dsp/ShapePreservingCubic.h"

#include <gtest/gtest.h>

#include <cmath>

using merrowk::dsp::Curves;
using merrowk::dsp::ShapePreservingCubic;

// The staging tables hold every measured row exactly, the input curves silence at -60 dB.
TEST (Curves, StagingTablesHoldTheMeasuredRows)
{
    const auto& curves = Curves::get();
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < Curves::measuredStagingCount; ++k)
        {
            const auto entry = (size_t) (Curves::measuredStagingSettings[(size_t) k] + 60.0);
            EXPECT_EQ (curves.staging[(size_t) c][entry], Curves::measuredStaging[(size_t) c][(size_t) k])
                << "curve " << c << " at " << Curves::measuredStagingSettings[(size_t) k] << " dB";
        }
    EXPECT_EQ (curves.staging[Curves::inputEarly][0], -300.0);
    EXPECT_EQ (curves.staging[Curves::inputLate][0], -300.0);
}

// All four rise with the setting; the output curves are flat from -3 dB up and only there.
TEST (Curves, StagingTablesRiseAndTheOutputCurvesHaveAFlatTop)
{
    const auto& curves = Curves::get();
    for (int c = 0; c < 4; ++c)
    {
        const bool output = c == Curves::outputEarly || c == Curves::outputLate;
        for (int i = 1; i < Curves::stagingSize; ++i)
        {
            const auto a = curves.staging[(size_t) c][(size_t) i - 1];
            const auto b = curves.staging[(size_t) c][(size_t) i];
            if (output && i > 57)
                EXPECT_EQ (b, a) << "flat top of curve " << c << " at entry " << i;
            else
                EXPECT_GT (b, a) << "curve " << c << " at entry " << i;
        }
    }
}

// The gain-reduction tables: the measured values at their levels, zero at the offset entry,
// strictly rising above it, constant below it, and the printed slope at the +20 dB end.
TEST (Curves, GainReductionTablesFollowTheMeasurements)
{
    const auto& curves = Curves::get();
    for (size_t k = 0; k < curves.gainReduction.size(); ++k)
    {
        SCOPED_TRACE ("curve " + std::to_string (k));
        const auto& table = curves.gainReduction[k];
        const auto& measured = Curves::measuredGainReduction[k];
        EXPECT_NEAR (20.0 * std::log10 (measured.offset), measured.offsetDb, 1e-9);

        const auto offsetEntry = (int) std::lround (Curves::positionOfDb (measured.offsetDb));
        EXPECT_EQ (table[(size_t) offsetEntry], 0.0);
        for (int i = 1; i < offsetEntry; ++i)
            EXPECT_EQ (table[(size_t) i], table[0]);
        EXPECT_LT (table[0], 0.0);
        for (int i = offsetEntry + 1; i < Curves::gainReductionSize; ++i)
            EXPECT_GT (table[(size_t) i], table[(size_t) i - 1]) << "entry " << i;

        for (int m = 0; m < Curves::measuredGainLevelCount; ++m)
        {
            const auto level = Curves::measuredGainLevelsDb[(size_t) m];
            if (level <= measured.offsetDb)
                continue;
            EXPECT_NEAR (table[(size_t) Curves::positionOfDb (level)], measured.values[(size_t) m], 0.0005)
                << "at " << level << " dB";
        }
        EXPECT_NEAR (4.0 * (table[240] - table[239]), measured.endSlope, 0.001);
    }
}

// The lookup: 0 at a zero detector level for every curve, straight on past +20 dB.
TEST (Curves, LookupIsZeroAtTheOffsetAndExtendsTheLastSegment)
{
    const auto& curves = Curves::get();
    for (int revision = 0; revision < 2; ++revision)
        for (int ratio = 0; ratio < Curves::numRatios; ++ratio)
        {
            const auto& table = curves.gainReduction[(size_t) Curves::gainReductionIndex (revision, ratio)];
            const auto offset = Curves::offset (revision, ratio);
            EXPECT_NEAR (Curves::gainReductionAt (table, 4.0 * (20.0 * std::log10 (offset) + 40.0)), 0.0, 1e-9);
            const auto last = table[240], step = table[240] - table[239];
            EXPECT_DOUBLE_EQ (Curves::gainReductionAt (table, 260.0), last + 20.0 * step);
            EXPECT_EQ (Curves::gainReductionAt (table, -5.0), table[0]);
        }
}

// Staging lookups between the 1 dB entries are linear and hold the ends.
TEST (Curves, StagingLookupInterpolatesAndHoldsTheEnds)
{
    const auto& c = Curves::get().staging[Curves::inputEarly];
    EXPECT_EQ (Curves::stagingAt (c, -70.0), -300.0);
    EXPECT_EQ (Curves::stagingAt (c, 3.0), c[60]);
    EXPECT_DOUBLE_EQ (Curves::stagingAt (c, -29.75), c[30] + 0.25 * (c[31] - c[30]));
}

// The shape-preserving cubic against data that breaks an ordinary spline: a step and a plateau.
TEST (ShapePreservingCubic, NeitherOvershootsNorLeavesAPlateau)
{
    const ShapePreservingCubic cubic ({ { 0, 0 }, { 1, 0 }, { 2, 10 }, { 3, 10 }, { 4, 11 } });
    double previous = -1.0;
    for (double x = 0.0; x <= 4.0; x += 0.01)
    {
        const auto y = cubic (x);
        EXPECT_GE (y, previous - 1e-12) << x;
        EXPECT_GE (y, 0.0);
        EXPECT_LE (y, 11.0);
        if (x <= 1.0 || (x >= 2.0 && x <= 3.0))
        {
            EXPECT_NEAR (y, x <= 1.0 ? 0.0 : 10.0, 1e-12) << x;
        }
        previous = y;
    }
    const double slope = 2.0;
    const ShapePreservingCubic line ({ { 0, 0 }, { 1, 2 }, { 2, 4 } }, &slope);
    EXPECT_NEAR (line (0.37), 0.74, 1e-12);
}
