/*
 * Builds and checks a table of gain corrections indexed by knee, range and level. fitSurface comes
 * first: it fits a Warp to each of three reference rows, then searches for the fade power, and the
 * Surface it returns carries the result onward. warpAt blends those fits into a warp for a given
 * knee and range, and buildTable turns such warps into entries. checkTable needs the Surface as
 * well as the finished table, because it also compares reads between grid points with the model.
 * The search uses fixed starts and iteration counts and no random numbers.
 */
#include "KneeModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tavrik_knee
{
const std::array<double, numKnees> kneeGrid { 0,      0.0625, 0.125, 0.1875, 0.25, 0.3125, 0.375,
                                              0.4375, 0.5,    0.5625, 0.625, 0.65, 0.6563, 0.67,
                                              0.6875, 0.7,    0.7188, 0.73,  0.74, 0.75 };
// There is no 0 dB range, because entry divides by the range.
const std::array<double, numRanges> rangeGrid { -24, -18, -12, -8, -4, -2, -1, 1, 2, 4, 8, 12, 18 };

// The reference rows: the values at level columns 0, 5, ..., 80.
const std::array<ReferenceRow, 3> referenceRows { {
    { 0.5, -8, { -0.0096, -0.0161, -0.0262, -0.0400, -0.0551, -0.0646, -0.0586, -0.0338, -0.0008, 0.0234, 0.0313,
                 0.0275, 0.0198, 0.0128, 0.0078, 0.0046, 0.0027 } },
    { 0.75, -8, { -0.0101, -0.0178, -0.0312, -0.0541, -0.0899, -0.1019, -0.0892, -0.0496, -0.0011, 0.0323, 0.0421,
                  0.0364, 0.0260, 0.0167, 0.0101, 0.0060, 0.0034 } },
    { 0.75, 18, { -0.0113, -0.0200, -0.0351, -0.0604, -0.1015, -0.1644, -0.2082, -0.1114, -0.0022, 0.0636, 0.0811,
                  0.0702, 0.0506, 0.0329, 0.0201, 0.0118, 0.0068 } },
} };

// Columns are 1 dB apart: column 0 is about -40.12 dB, column 40 about -0.12 dB and column 80
// about 39.88 dB.
double levelAt (int column)
{
    return -40.12172925379791 + column;
}

// e is a linear level, not decibels. The gain is 0 dB at e = 0, half the range at e = 1 and nears
// the full range as e grows: with a range of -8 dB, e = 1 gives -4 dB.
double staticGainDb (double e, double rangeDb)
{
    const double root = std::pow (10.0, rangeDb / 40.0);
    return 20.0 * std::log10 ((1.0 + e * root) / (1.0 + e / root));
}

// Up to the onset the level is silenced, and far above it the result approaches factor * e. In
// between, at a distance of exactly scale past the onset, the bracket is one half, so the level is
// factor * e * 0.5^rise.
double warpLevel (const Warp& w, double e)
{
    const double d = e - w.onset;
    if (d <= 0)
        return 0;
    const double dp = std::pow (d, w.sharpness);
    return w.factor * e * std::pow (dp / (dp + std::pow (w.scale, w.sharpness)), w.rise);
}

// The change in static gain as a fraction of the range. Dividing by the signed range gives cuts
// and boosts the same sign: a lowered level is negative in both. Silencing e = 1 entirely gives
// -0.5. rangeDb must not be 0.
double entry (const Warp& w, double rangeDb, double e)
{
    return (staticGainDb (warpLevel (w, e), rangeDb) - staticGainDb (e, rangeDb)) / rangeDb;
}

namespace
{
constexpr int numFitParameters = 5;
using Vector = std::array<double, numFitParameters>;
// The onset coordinate is shifted so the search can put the onset at or below 0 (no onset).
constexpr double onsetShift = 0.01;

// Fit coordinates are logarithms, so every point of the search is a valid warp.
Warp fromCoordinates (const Vector& x)
{
    Warp w;
    w.scale = std::exp (x[0]);
    w.factor = std::exp (x[1]);
    w.onset = std::exp (x[2]) - onsetShift;
    w.sharpness = std::exp (x[3]);
    w.rise = std::exp (x[4]);
    return w;
}

// The order must mirror fromCoordinates. The logarithms need a positive scale, factor, sharpness
// and rise, and an onset above -0.01.
Vector toCoordinates (const Warp& w)
{
    return { std::log (w.scale), std::log (w.factor), std::log (w.onset + onsetShift), std::log (w.sharpness),
             std::log (w.rise) };
}

double rowResidual (const Warp& w, const ReferenceRow& row, double* worst)
{
    double sum = 0, maximum = 0;
    for (int i = 0; i < 17; ++i)
    {
        // The reference values lie five columns apart, so i = 16 reads column 80.
        const double e = std::pow (10.0, levelAt (5 * i) / 20.0);
        const double r = entry (w, row.rangeDb, e) - row.values[(size_t) i];
        sum += r * r;
        maximum = std::max (maximum, std::abs (r));
    }
    if (worst != nullptr)
        *worst = maximum;
    return sum;
}

// Downhill simplex search over six points in five dimensions. It runs the full number of
// iterations with no convergence test, and values[i] is kept equal to the cost of simplex[i]
// throughout.
template <typename Cost>
Vector nelderMead (Vector start, double step, int iterations, Cost cost)
{
    std::array<Vector, numFitParameters + 1> simplex;
    std::array<double, numFitParameters + 1> values {};
    // Point 0 is the start and each other point moves one coordinate. As coordinates are
    // logarithms, a step of 0.5 multiplies that parameter by about 1.65, apart from the onset's
    // shift.
    for (size_t i = 0; i < simplex.size(); ++i)
    {
        simplex[i] = start;
        if (i > 0)
            simplex[i][i - 1] += step;
        values[i] = cost (simplex[i]);
    }

    for (int it = 0; it < iterations; ++it)
    {
        std::array<size_t, numFitParameters + 1> order {};
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // Only indices are sorted, the points stay in place. The stable sort settles equal costs
        // by the order of the indices.
        std::stable_sort (order.begin(), order.end(), [&] (size_t a, size_t b) { return values[a] < values[b]; });
        const size_t best = order.front(), worst = order.back(), second = order[order.size() - 2];

        // The mean of the points other than the worst. Five are left, which is why the divisor is
        // the number of parameters.
        Vector centroid {};
        for (size_t i : order)
            if (i != worst)
                for (int d = 0; d < numFitParameters; ++d)
                    centroid[(size_t) d] += simplex[i][(size_t) d] / numFitParameters;

        // t places a point on the line through the centroid and the worst point: 1 is the worst
        // point, 0 the centroid, -1 its mirror image and -2 twice as far out.
        const auto along = [&] (double t)
        {
            Vector v;
            for (int d = 0; d < numFitParameters; ++d)
                v[(size_t) d] = centroid[(size_t) d] + t * (simplex[worst][(size_t) d] - centroid[(size_t) d]);
            return v;
        };

        const Vector reflected = along (-1.0);
        const double fr = cost (reflected);
        if (fr < values[best])
        {
            const Vector expanded = along (-2.0);
            const double fe = cost (expanded);
            if (fe < fr)
                simplex[worst] = expanded, values[worst] = fe;
            else
                simplex[worst] = reflected, values[worst] = fr;
        }
        else if (fr < values[second])
        {
            simplex[worst] = reflected, values[worst] = fr;
        }
        else
        {
            // If the reflected point at least beat the worst one, the trial stays on its side of
            // the centroid; otherwise it falls back towards the worst point.
            const Vector contracted = along (fr < values[worst] ? -0.5 : 0.5);
            const double fc = cost (contracted);
            if (fc < std::min (fr, values[worst]))
            {
                simplex[worst] = contracted, values[worst] = fc;
            }
            else
            {
                // No trial helped, so the other points move halfway towards the best one. The best
                // is skipped, so the lowest cost found is kept.
                for (size_t i = 0; i < simplex.size(); ++i)
                {
                    if (i == best)
                        continue;
                    for (int d = 0; d < numFitParameters; ++d)
                        simplex[i][(size_t) d] = simplex[best][(size_t) d]
                                                 + 0.5 * (simplex[i][(size_t) d] - simplex[best][(size_t) d]);
                    values[i] = cost (simplex[i]);
                }
            }
        }
    }
    // The last iteration may have replaced a point after sorting, so the best is looked up again.
    size_t best = 0;
    for (size_t i = 1; i < values.size(); ++i)
        if (values[i] < values[best])
            best = i;
    return simplex[best];
}

constexpr double centreLevel = 0.98608; // column 40: -0.1217 dB
constexpr double kneeStepPower = 2.5;
constexpr double scaleFadeRatio = 1.3;
constexpr double rangeStepDb = 8.0;


/** The warp's level ratio e'/e at the centre column. */
double centreRatio (const Warp& w)
{
    return warpLevel (w, centreLevel) / centreLevel;
}

/** The factor that gives the warp the centre ratio asked. */
double factorFor (Warp w, double ratio)
{
    // The warped level is proportional to the factor, so one division is exact: if a factor of 1
    // gives a ratio of 0.4 and 1 is asked, the answer is 2.5. The onset must lie below the centre
    // level, or the divisor is 0.
    w.factor = 1.0;
    return ratio / centreRatio (w);
}

// Starting from 0 means a row without negative entries returns 0.
double rowMinimum (const Warp& w, double rangeDb)
{
    double m = 0;
    for (int l = 0; l < numLevels; ++l)
        m = std::min (m, entry (w, rangeDb, std::pow (10.0, levelAt (l) / 20.0)));
    return m;
}
} // namespace

// The search minimises the sum of squares, but the result reports the largest single error, and
// that is what fitSurface compares.
FitResult fitRow (const ReferenceRow& row, const Warp& start)
{
    const auto cost = [&row] (const Vector& x)
    {
        const double r = rowResidual (fromCoordinates (x), row, nullptr);
        // A NaN would break the ordering the simplex sorts by, so a cost that is not finite
        // becomes a very poor but comparable one.
        return std::isfinite (r) ? r : 1e30;
    };
    Vector x = toCoordinates (start);
    // Restarts from the best point shake the simplex out of early collapse.
    for (double step : { 0.5, 0.2, 0.05, 0.01, 0.002 })
        x = nelderMead (x, step, 3000, cost);

    FitResult result;
    result.warp = fromCoordinates (x);
    rowResidual (result.warp, row, &result.maxResidual);
    return result;
}

// The order matters: the rows are fitted first because the fade search calls warpAt, which reads
// all three fits.
Surface fitSurface()
{
    Surface s;
    // A small fixed grid of starts per row; the best fit wins (ties to the earlier start).
    for (size_t i = 0; i < referenceRows.size(); ++i)
    {
        bool first = true;
        for (double onset : { 0.001, 0.05, 0.1, 0.2, 0.3 })
            for (double scale : { 0.1, 0.2, 0.3 })
            {
                Warp start;
                start.scale = scale;
                start.factor = 1.5;
                start.onset = onset;
                start.sharpness = 0.75;
                start.rise = 1.5;
                const FitResult fit = fitRow (referenceRows[i], start);
                // The first fit is taken unconditionally, so the choice does not depend on what
                // the result held before.
                if (first || fit.maxResidual < s.fits[i].maxResidual)
                    s.fits[i] = fit;
                first = false;
            }
    }

    // Below knee 0.5 the warp fades out as knee^power; the power puts the first knee's deepest
    // entry at range -8 near -0.004 of the range.
    double low = 0.1, high = 8.0;
    // Bisection, on the premise that a larger power gives a shallower minimum. The first knee is
    // 0.125 of 0.5, so a power of 1 fades to 0.125 and a power of 2 to about 0.016. The midpoint
    // is stored in s because warpAt reads it from there.
    for (int i = 0; i < 60; ++i)
    {
        s.fadePower = 0.5 * (low + high);
        if (rowMinimum (warpAt (s, kneeGrid[1], -8.0), -8.0) < firstKneeMinimum)
            low = s.fadePower;
        else
            high = s.fadePower;
    }
    return s;
}

// Passes through the three fits: knee 0.5 at range -8 gives the first, knee 0.75 at -8 the second
// and 0.75 at 18 the third. Knee 0 returns a default Warp, whose entries checkTable requires to be
// within 3e-5 of 0.
Warp warpAt (const Surface& s, double knee, double rangeDb)
{
    if (knee <= 0)
        return {};
    // These indices follow the order of referenceRows, so reordering the rows would mix up the
    // blend.
    const Warp& a = s.fits[0].warp;
    const Warp& b = s.fits[1].warp;
    const Warp& c = s.fits[2].warp;

    // Range -8: from the knee 0.5 row to the knee 0.75 row along t^2.5, so most of the move falls
    // where the knee grid is dense; below 0.5 sharpness, scale and centre ratio fade as knee powers.
    const double tl = (std::min (knee, 0.75) - 0.5) / 0.25;
    // Knee 0.625 is halfway but gives t of about 0.18, and 0.7 gives about 0.57. The guard matters
    // because a negative base with a fractional power is NaN.
    const double t = tl > 0 ? std::pow (tl, kneeStepPower) : 0.0;
    const double fade = knee < 0.5 ? std::pow (knee / 0.5, s.fadePower) : 1.0;
    const auto along = [t] (double x, double y) { return x + (y - x) * t; };

    Warp w;
    w.scale = along (a.scale, b.scale) * std::pow (fade, scaleFadeRatio);
    w.sharpness = along (a.sharpness, b.sharpness) * fade;
    w.rise = along (a.rise, b.rise);
    const double onset = along (a.onset, b.onset);
    // Blending logarithms means that fading to 0 brings the ratio to 1, where the warp leaves the
    // centre level unchanged.
    double logRatio = along (std::log (centreRatio (a)), std::log (centreRatio (b))) * fade;

    // Range: from the range -8 row's warp (cuts) to the range 18 row's (boosts) along a logistic
    // step centred at 0 dB, where the range grid is dense (shape 0 at -8, 1 at 18), weighted by
    // (knee / 0.75)^3. Towards -24 the onset eases out: full silence below an onset there would
    // cut more than the lowest level allows.
    const auto logistic = [] (double r) { return 1.0 / (1.0 + std::exp (-r / rangeStepDb)); };
    // Ranges below -8 give negative values, about -0.35 at -24, so the blend there continues past
    // the -8 row, away from the 18 row.
    const double sr = (logistic (rangeDb) - logistic (-8.0)) / (logistic (18.0) - logistic (-8.0));
    const double weight = std::pow (knee / 0.75, 3.0);
    // 0 at -24, 0.75 at -12 and 1 from -8 upwards.
    const double ease = std::clamp ((rangeDb + 24.0) / 16.0, 0.0, 1.0);
    w.scale += (c.scale - b.scale) * sr * weight;
    w.onset = (onset + (c.onset - b.onset) * sr * weight) * ease;
    // Sharpness and rise are scaled by powers of a ratio, which keeps them positive even where sr
    // is negative.
    w.sharpness *= std::pow (c.sharpness / b.sharpness, sr);
    w.rise *= std::pow (c.rise / b.rise, sr);
    logRatio += (std::log (centreRatio (c)) - std::log (centreRatio (b))) * sr * fade * t;
    // The factor comes last because it depends on the final scale, onset, sharpness and rise.
    w.factor = factorFor (w, std::exp (logRatio));
    return w;
}

// Level varies fastest, then range, then knee. With 13 ranges and 81 levels, knee 1, range 2,
// level 3 lands at (1 * 13 + 2) * 81 + 3 = 1218. The reader in checkTable uses the same formula.
std::vector<double> buildTable (const Surface& s)
{
    std::vector<double> table ((size_t) tableSize, 0.0);
    for (int k = 0; k < numKnees; ++k)
        for (int r = 0; r < numRanges; ++r)
        {
            const Warp w = warpAt (s, kneeGrid[(size_t) k], rangeGrid[(size_t) r]);
            for (int l = 0; l < numLevels; ++l)
                table[(size_t) ((k * numRanges + r) * numLevels + l)] =
                    entry (w, rangeGrid[(size_t) r], std::pow (10.0, levelAt (l) / 20.0));
        }
    return table;
}

namespace
{
std::string describe (const char* what, int k, int r, int l, double value)
{
    char text[200];
    std::snprintf (text, sizeof text, "%s: knee %d range %d level %d value %.6f", what, k, r, l, value);
    return text;
}
} // namespace

// An empty result means the table passed. Tolerance tests are written as "not within the limit" so
// that a NaN fails them.
std::vector<std::string> checkTable (const std::vector<double>& table, const Surface& s)
{
    std::vector<std::string> failures;
    const auto at = [&table] (int k, int r, int l) { return table[(size_t) ((k * numRanges + r) * numLevels + l)]; };

    // The printed rows.
    for (const auto& row : referenceRows)
    {
        // Exact comparison works because the rows and the grids write these numbers as the same
        // literals. A reference row off the grid would yield an index past the end.
        const int k = (int) (std::find (kneeGrid.begin(), kneeGrid.end(), row.knee) - kneeGrid.begin());
        const int r = (int) (std::find (rangeGrid.begin(), rangeGrid.end(), row.rangeDb) - rangeGrid.begin());
        for (int i = 0; i < 17; ++i)
            if (! (std::abs (at (k, r, 5 * i) - row.values[(size_t) i]) <= 5e-4))
                failures.push_back (describe ("printed value missed", k, r, 5 * i, at (k, r, 5 * i)));
    }

    for (int r = 0; r < numRanges; ++r)
    {
        const double range = rangeGrid[(size_t) r];
        double previousMin = 0, previousMax = 0;
        for (int k = 0; k < numKnees; ++k)
        {
            // The extremes start on the wrong side of the permitted values, so the first entries
            // replace them.
            double rowMin = 1, rowMax = -1, previousGain = 0;
            for (int l = 0; l < numLevels; ++l)
            {
                const double v = at (k, r, l);
                rowMin = std::min (rowMin, v);
                rowMax = std::max (rowMax, v);
                if (k == 0)
                {
                    if (! (std::abs (v) <= 3e-5))
                        failures.push_back (describe ("knee 0 entry not near 0", k, r, l, v));
                    continue;
                }
                // The warp lowers levels below the centre column and raises those above it, so the
                // sign must change at column 40, where only a small remainder is allowed.
                if (! std::isfinite (v) || (l < 40 && v >= 0) || (l == 40 && std::abs (v) > 0.003) || (l > 40 && v <= 0))
                    failures.push_back (describe ("sign", k, r, l, v));

                // Corrected gain change: grows with level, stays within 0..range.
                const double e = std::pow (10.0, levelAt (l) / 20.0);
                // Adding range * v back to the static gain recovers the warped gain. Dividing by
                // the range makes it run from 0 to 1 for cuts and boosts alike, and 1e-12 absorbs
                // rounding.
                const double gain = (staticGainDb (e, range) + range * v) / range;
                if (gain < -1e-12 || gain > 1 + 1e-12 || (l > 0 && gain < previousGain - 1e-12))
                    failures.push_back (describe ("corrected curve", k, r, l, gain));
                previousGain = gain;
            }
            if (k == 0)
                continue;
            const double first = at (k, r, 0), last = at (k, r, numLevels - 1);
            if (first < -0.013 || first > -0.0005)
                failures.push_back (describe ("lowest level", k, r, 0, first));
            if (last < 0.0003 || last > 0.007)
                failures.push_back (describe ("highest level", k, r, 80, last));
            if (rowMax > 0.085)
                failures.push_back (describe ("maximum too high", k, r, -1, rowMax));
            if (rowMin < -0.23)
                failures.push_back (describe ("minimum too deep", k, r, -1, rowMin));
            // Comparison starts at the third knee, since knee 0 leaves no extremes to compare
            // with. A level of -1 in these messages stands for the row as a whole.
            if (k > 1 && (rowMin > previousMin + extremeSlack || rowMax < previousMax - extremeSlack))
                failures.push_back (describe ("extremes do not grow with knee", k, r, -1, rowMin));
            previousMin = rowMin;
            previousMax = rowMax;
        }
    }

    // Bilinear reads between grid points against the model itself (the ±1 dB gap holds no model
    // point: the engine interpolates straight across it).
    for (int k = 0; k + 1 < numKnees; ++k)
        for (int r = 0; r + 1 < numRanges; ++r)
        {
            if (rangeGrid[(size_t) r] < 0 && rangeGrid[(size_t) r + 1] > 0)
                continue;
            const double knee = 0.5 * (kneeGrid[(size_t) k] + kneeGrid[(size_t) k + 1]);
            const double range = 0.5 * (rangeGrid[(size_t) r] + rangeGrid[(size_t) r + 1]);
            const Warp w = warpAt (s, knee, range);
            for (int l = 0; l < numLevels; ++l)
            {
                // At the centre of a cell, bilinear interpolation is the plain mean of the four
                // corners.
                const double read = 0.25 * (at (k, r, l) + at (k + 1, r, l) + at (k, r + 1, l) + at (k + 1, r + 1, l));
                const double model = entry (w, range, std::pow (10.0, levelAt (l) / 20.0));
                if (! (std::abs (read - model) <= midGridTolerance))
                    failures.push_back (describe ("mid-grid read", k, r, l, read - model));
            }
        }
    return failures;
}

// Hashes raw bytes, so for a table of doubles the result depends on the platform's byte order as
// well as on the last bit of each value.
unsigned long long fnv1a64 (const void* data, std::size_t size)
{
    unsigned long long hash = 14695981039346656037ull;
    const auto* bytes = static_cast<const unsigned char*> (data);
    for (std::size_t i = 0; i < size; ++i)
    {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}
} // namespace tavrik_knee
