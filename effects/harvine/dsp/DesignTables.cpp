/*
 * Lays a typed view over one flat run of doubles and builds the grids that index the tables in it.
 * The view slices the caller's memory, while the grid functions compute their points afresh in
 * ascending order. Both rely on the tableShape counts, so a changed grid must keep its count or
 * change it there too.
 */
#include "effects/harvine/dsp/DesignTables.h"

#include <cmath>

namespace harvine::dsp
{
using tableShape::thresholdPoints;
using tableShape::thresholdFirst;
using tableShape::thresholdLast;
using tableShape::bellRowLast;

// Copies nothing: values must outlive the view and hold at least tableShape::totalDoubles numbers.
DesignTables DesignTables::over (const double* values) noexcept
{
    DesignTables t;
    const double* p = values;
    // Returns the current position, then steps past count values, so the order of the calls below
    // is the layout itself.
    auto take = [&p] (size_t count)
    {
        const double* start = p;
        p += count;
        return start;
    };
    t.shelfQGrid = take (tableShape::shelfQs);
    t.shelfM = take (tableShape::shelfQs * tableShape::shelfGains);
    t.shelfQe = take (tableShape::shelfQs * tableShape::shelfGains);
    t.cutQGrid = take (tableShape::cutQs);
    t.cutTable = take (tableShape::cutQs);
    t.thresholdGrid = take (tableShape::thresholdPoints);
    t.thresholds = take (tableShape::thresholdPoints);
    t.bellRows = take (tableShape::bellRows);
    t.firstBell = take (tableShape::bellRows * tableShape::firstColumns);
    t.secondBell = take (tableShape::bellRows * tableShape::secondColumns);
    t.cutGains = take (tableShape::cutGains);
    t.cutRows = take (tableShape::cutRows);
    t.cutCorrection = take (tableShape::cutRows * tableShape::cutGains * tableShape::cutRatios);
    return t;
}

namespace
{
// 0.7071 (or 1/sqrt 2), 0.71 .. 1.41 in hundredths, 1.4142 (or sqrt 2).
std::vector<double> qGrid (double first, double last)
{
    std::vector<double> g { first };
    for (int i = 71; i <= 141; ++i)
        g.push_back (i / 100.0);
    g.push_back (last);
    return g;
}
} // namespace

std::vector<double> shelfQGridPoints() { return qGrid (0.7071, 1.4142); }
std::vector<double> cutQGridPoints() { return qGrid (0.7071067811865476, 1.4142135623730951); }

std::vector<double> bellRowPoints()
{
    std::vector<double> g;
    // 201 points pi/960 apart up to 40 pi/96, 52 points pi/96 apart, then 28 up to bellRowLast:
    // 281 rows.
    for (int i = 0; i <= 200; ++i)
        g.push_back (20.0 * M_PI / 96.0 + i * M_PI / 960.0);
    for (int i = 41; i <= 92; ++i)
        g.push_back (i * M_PI / 96.0);
    const double start = 92.0 * M_PI / 96.0;
    for (int i = 1; i <= 28; ++i)
        g.push_back (i == 28 ? bellRowLast : start + (bellRowLast - start) * i / 28.0);
    return g;
}

std::vector<double> cutRowPoints()
{
    std::vector<double> g;
    // 56 rows, then a midpoint and bellRowLast, give the 58 of cutRows.
    for (int i = 37; i <= 92; ++i)
        g.push_back (i * M_PI / 96.0);
    g.push_back (0.5 * (92.0 * M_PI / 96.0 + bellRowLast));
    g.push_back (bellRowLast);
    return g;
}

std::vector<double> thresholdGridPoints()
{
    std::vector<double> g;
    // The last point is the constant itself, so rounding in the formula cannot move the grid's
    // end.
    for (size_t i = 0; i < thresholdPoints; ++i)
        g.push_back (i + 1 == thresholdPoints ? thresholdLast
                                              : thresholdFirst + (thresholdLast - thresholdFirst) * (double) i / (double) (thresholdPoints - 1));
    return g;
}

std::vector<double> cutGainPoints() { return { -18, -16, -14, -12, -10, -8, -7, -6, -5, -4, -3, -2.5, -2, -1.5, -1 }; }
} // namespace harvine::dsp
