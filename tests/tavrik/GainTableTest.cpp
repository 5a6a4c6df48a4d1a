/*
 * These tests check the gain table from its raw bytes up to the values the compressor reads. The
 * bytes are hashed against a committed checksum, and single entries are compared with printed
 * numbers. Then gainCell turns a knee and a range into a pair of indices with fractions, from
 * which valueAt blends one level column and interpolate reads between columns.
 */
#include "effects/tavrik/dsp/GainTable.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cmath>

namespace tavrik::test
{
TEST (GainTable, EmbeddedBytesAreTheCommittedTable)
{
    const auto embedded = dsp::embeddedGainTable();
    // The size is 20 knees by 13 ranges by 81 levels at 8 bytes each. A mismatch stops the test
    // before any hashing.
    ASSERT_EQ (embedded.size, 168480u);
    // This is 64-bit FNV-1a: each byte is mixed in by exclusive or before the multiplication, and
    // overflow wraps as the algorithm intends.
    unsigned long long hash = 14695981039346656037ull;
    for (unsigned i = 0; i < embedded.size; ++i)
    {
        // Without the cast, a negative char would be sign-extended and flip the upper bits of the
        // hash too.
        hash ^= (unsigned char) embedded.bytes[i];
        hash *= 1099511628211ull;
    }
    const auto committed = juce::File (TAVRIK_KNEE_CHECKSUM_FILE).loadFileAsString().trim();
    // The hex conversion drops leading zeros, so the text is padded to the 16 digits of a 64-bit
    // value.
    EXPECT_EQ (juce::String::toHexString ((juce::int64) hash).paddedLeft ('0', 16), committed);
}

TEST (GainTable, PrintedRowsAndKneeZero)
{
    struct Row
    {
        int knee, range;
        std::array<double, 17> values;
    };
    const Row rows[] = {
        { 8, 3, { -0.0096, -0.0161, -0.0262, -0.0400, -0.0551, -0.0646, -0.0586, -0.0338, -0.0008, 0.0234, 0.0313,
                  0.0275, 0.0198, 0.0128, 0.0078, 0.0046, 0.0027 } },
        { 19, 3, { -0.0101, -0.0178, -0.0312, -0.0541, -0.0899, -0.1019, -0.0892, -0.0496, -0.0011, 0.0323, 0.0421,
                   0.0364, 0.0260, 0.0167, 0.0101, 0.0060, 0.0034 } },
        { 19, 12, { -0.0113, -0.0200, -0.0351, -0.0604, -0.1015, -0.1644, -0.2082, -0.1114, -0.0022, 0.0636, 0.0811,
                    0.0702, 0.0506, 0.0329, 0.0201, 0.0118, 0.0068 } },
    };
    // The printed rows hold every fifth level, from column 0 to column 80.
    for (const auto& row : rows)
        for (int i = 0; i < 17; ++i)
            EXPECT_NEAR (dsp::GainTable::at (row.knee, row.range, 5 * i), row.values[(size_t) i], 5e-4);
    for (int r = 0; r < dsp::GainTable::numRanges; ++r)
        for (int l = 0; l < dsp::GainTable::numLevels; ++l)
            EXPECT_NEAR (dsp::GainTable::at (0, r, l), 0.0, 3e-5);
}

// A setting exactly on a grid point belongs to the cell below it with fraction 1: knee 0.5 gives
// index 7 and fraction 1, not index 8 and 0. The upper neighbour thus always exists, even at the
// top, where 18 and 1 read row 19. Settings outside the grid are clamped to its ends.
TEST (GainTable, CellsLocateKneeAndRange)
{
    struct Row
    {
        double knee, range;
        int kneeIndex, rangeIndex;
        double kneeFraction, rangeFraction;
    };
    for (const Row& r : { Row { 0, -24, 0, 0, 0, 0 }, Row { 0.75, 18, 18, 11, 1, 1 }, Row { 0.5, -8, 7, 2, 1, 1 },
                          Row { 0.53125, 0, 8, 6, 0.5, 0.5 }, Row { 1.0, 30, 18, 11, 1, 1 },
                          Row { -1, -40, 0, 0, 0, 0 } })
    {
        const auto c = dsp::gainCell (r.knee, r.range);
        EXPECT_EQ (c.kneeIndex, r.kneeIndex) << r.knee;
        EXPECT_EQ (c.rangeIndex, r.rangeIndex) << r.range;
        EXPECT_NEAR (c.kneeFraction, r.kneeFraction, 1e-12);
        EXPECT_NEAR (c.rangeFraction, r.rangeFraction, 1e-12);
    }
    // Ranges between -1 and +1 interpolate the two columns.
    const auto mid = dsp::gainCell (0.75, 0);
    // Knee 0.75 has fraction 1 and so uses row 19 alone, which leaves just the average of the two
    // ranges.
    EXPECT_NEAR (mid.valueAt (30), 0.5 * (dsp::GainTable::at (19, 6, 30) + dsp::GainTable::at (19, 7, 30)), 1e-12);
}

TEST (GainTable, InterpolationIsLinearBetweenColumnsAndHeldOutside)
{
    const auto cell = dsp::gainCell (0.6, -10);
    EXPECT_EQ (cell.interpolate (-100), cell.valueAt (0));
    // NaN must land on the first column, as it would otherwise yield an unusable index.
    EXPECT_EQ (cell.interpolate (std::nan ("")), cell.valueAt (0));
    EXPECT_EQ (cell.interpolate (100), cell.valueAt (80));
    // The last start is 79, since the check also reads column b + 1 and 80 is the final one.
    for (int b : { 0, 17, 40, 79 })
    {
        EXPECT_DOUBLE_EQ (cell.interpolate (dsp::GainTable::levelAt (b)), cell.valueAt (b));
        EXPECT_NEAR (cell.interpolate (dsp::GainTable::levelAt (b) + 0.25), 0.75 * cell.valueAt (b) + 0.25 * cell.valueAt (b + 1), 1e-12);
    }
}

TEST (GainTable, ACellWithoutItsRowReadsTheSameValues)
{
    // A gliding band's cell reads its columns from the table by the row's own sum: bit for bit.
    dsp::GainCell moving;
    for (double knee : { 0.0, 0.3, 0.6563, 0.75 })
        for (double range : { -24.0, -9.5, 0.25, 18.0 })
        {
            const auto settled = dsp::gainCell (knee, range);
            // The same cell is placed again for each pair, so values left from an earlier
            // placement would show up as a difference.
            dsp::placeGainCell (moving, knee, range, false);
            EXPECT_FALSE (moving.hasRow);
            for (int l = 0; l < dsp::GainTable::numLevels; ++l)
                EXPECT_EQ (moving.valueAt (l), settled.valueAt (l)) << knee << ", " << range << ", " << l;
            for (double y : { -50.0, -12.3, 0.0, 7.7, 45.0 })
                EXPECT_EQ (moving.interpolate (y), settled.interpolate (y));
        }
}
} // namespace tavrik::test
