/*
 * Looks up the knee correction in a three-dimensional table. placeGainCell turns a knee and range
 * into grid indexes and fractions, optionally blending the whole level row in advance, and
 * interpolate then reads that cell at a level. Table reads go through data(), which settles on the
 * embedded bytes or on zeros at its first call.
 */
#include "effects/tavrik/dsp/GainTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tavrik::dsp
{
const std::array<double, GainTable::numKnees> GainTable::kneeGrid { 0,      0.0625, 0.125, 0.1875, 0.25, 0.3125, 0.375,
                                                                    0.4375, 0.5,    0.5625, 0.625, 0.65, 0.6563, 0.67,
                                                                    0.6875, 0.7,    0.7188, 0.73,  0.74, 0.75 };
const std::array<double, GainTable::numRanges> GainTable::rangeGrid { -24, -18, -12, -8, -4, -2, -1, 1, 2, 4, 8, 12, 18 };

const double* GainTable::data() noexcept
{
    // The embedded bytes are 8-byte aligned doubles in the platform's order; a table of the wrong
    // size reads as zeros (no knee correction) rather than past its end.
    static const double* const table = []
    {
        static const std::array<double, size> zeros {};
        const auto embedded = embeddedGainTable();
        if (embedded.bytes == nullptr || embedded.size != size * sizeof (double))
            return zeros.data();
        return reinterpret_cast<const double*> (embedded.bytes);
    }();
    return table;
}

namespace
{
// Picks the interval whose upper end is the first grid point not below the value, so a value on a
// point gets the interval beneath it: range -8 gives index 2, fraction 1, and range 0 gives index
// 6, fraction 0.5. Clamping the index keeps index + 1 inside the grid at both ends.
template <std::size_t n>
void locate (const std::array<double, n>& grid, double value, int& index, double& fraction) noexcept
{
    const auto first = std::lower_bound (grid.begin(), grid.end(), value);
    index = std::clamp ((int) (first - grid.begin()) - 1, 0, (int) n - 2);
    fraction = (value - grid[(std::size_t) index]) / (grid[(std::size_t) index + 1] - grid[(std::size_t) index]);
}
} // namespace

void placeGainCell (GainCell& cell, double knee, double range, bool withRow) noexcept
{
    // While one of the two glides the other holds still: only the moving one is found again.
    const double k = std::clamp (knee, 0.0, 0.75), r = std::clamp (range, -24.0, 18.0);
    // The placed values start as NaN, which equals nothing, so a new cell locates both axes.
    if (! (k == cell.placedKnee))
    {
        locate (GainTable::kneeGrid, k, cell.kneeIndex, cell.kneeFraction);
        cell.placedKnee = k;
    }
    if (! (r == cell.placedRange))
    {
        locate (GainTable::rangeGrid, r, cell.rangeIndex, cell.rangeFraction);
        cell.placedRange = r;
    }
    // A row from the previous place would be stale, so it is dropped before valueAt can use it.
    cell.hasRow = false;
    if (withRow)
    {
        for (int l = 0; l < GainTable::numLevels; ++l)
            cell.row[(std::size_t) l] = cell.bilinearAt (l);
        cell.hasRow = true;
    }
}

GainCell gainCell (double knee, double range) noexcept
{
    GainCell cell;
    placeGainCell (cell, knee, range, true);
    return cell;
}

double GainCell::interpolate (double y) const noexcept
{
    constexpr int last = GainTable::numLevels - 1;
    // Written negated so that a NaN level also leaves here, before the cast to int.
    if (! (y >= GainTable::levelAt (0)))
        return valueAt (0);
    if (y >= GainTable::levelAt (last))
        return valueAt (last);
    // Rounding can put the floor one column off; the two loops settle b so that levelAt (b) <= y <
    // levelAt (b + 1).
    int b = std::clamp ((int) std::floor (y - GainTable::firstLevel), 0, last - 1);
    while (b > 0 && GainTable::levelAt (b) > y)
        --b;
    while (b < last - 1 && GainTable::levelAt (b + 1) <= y)
        ++b;
    const double lower = valueAt (b);
    if (y == GainTable::levelAt (b))
        return lower;
    return lower + (valueAt (b + 1) - lower) * (y - GainTable::levelAt (b));
}
} // namespace tavrik::dsp
