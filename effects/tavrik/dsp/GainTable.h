#pragma once

#include <array>
#include <cstddef>
#include <limits>

namespace tavrik::dsp
{
/** The knee correction table: 20 knees x 13 ranges x 81 levels, knee-major; an entry is the
    fraction of the band's range (dB) added to the static curve's gain change. The data is made
    and checked at build time by tools/tavrik_knee and embedded; read-only, any thread. */
class GainTable
{
public:
    static constexpr int numKnees = 20;
    static constexpr int numRanges = 13;
    static constexpr int numLevels = 81;
    static constexpr int size = numKnees * numRanges * numLevels;

    static const std::array<double, numKnees> kneeGrid;
    static const std::array<double, numRanges> rangeGrid;
    /** Level of column i: -40.12172925379791 + i dB, relative to twice the threshold. */
    static double levelAt (int column) noexcept { return firstLevel + column; }
    static constexpr double firstLevel = -40.12172925379791;

    static double at (int knee, int range, int level) noexcept
    {
        return data()[(std::size_t) ((knee * numRanges + range) * numLevels + level)];
    }

    /** The embedded entries (checked for size once). */
    static const double* data() noexcept;
};

/** Where a knee and range fall in the table: the lower grid indexes and the fractions towards the
    next points. */
struct GainCell
{
    int kneeIndex = 0, rangeIndex = 0;
    double kneeFraction = 0, rangeFraction = 0;
    /** The bilinear values of the four surrounding rows, per level column, worked out once when
        a settled cell is made. A cell made while knee or range glide (a new cell every sample)
        has no row and reads its two columns from the table, by the same sum. */
    std::array<double, GainTable::numLevels> row {};
    bool hasRow = false;
    /** The knee and range (clamped) the indexes and fractions were found for; NaN before. */
    double placedKnee = std::numeric_limits<double>::quiet_NaN(), placedRange = std::numeric_limits<double>::quiet_NaN();

    /** The bilinear table value at a level column 0..80. */
    double valueAt (int level) const noexcept { return hasRow ? row[(std::size_t) level] : bilinearAt (level); }
    /** The bilinear value read from the table. */
    double bilinearAt (int level) const noexcept
    {
        const int k = kneeIndex, r = rangeIndex;
        const double kf = kneeFraction, rf = rangeFraction;
        return ((1 - rf) * GainTable::at (k, r, level) + rf * GainTable::at (k, r + 1, level)) * (1 - kf)
               + ((1 - rf) * GainTable::at (k + 1, r, level) + rf * GainTable::at (k + 1, r + 1, level)) * kf;
    }
    /** The table value at any level (dB), linear between columns, held beyond the ends. */
    double interpolate (double levelDb) const noexcept;
};

/** The cell of a knee (clamped 0..0.75) and range (clamped -24..18). */
GainCell gainCell (double knee, double range) noexcept;
/** Moves a cell in place; withRow false leaves out the row (a cell that is used for one sample). */
void placeGainCell (GainCell& cell, double knee, double range, bool withRow) noexcept;

/** Bytes handed over by the embedding library. */
struct EmbeddedTable
{
    const char* bytes;
    unsigned size;
};
EmbeddedTable embeddedGainTable() noexcept;
} // namespace tavrik::dsp
