/*
 * Runs cheap checks on a design table set first and an exhaustive sweep of filter designs last,
 * turning each failure into one line of text. A Failures object gathers those lines across the
 * whole run, so one bad table does not hide faults in the next. The stored grids are compared
 * before the values that are indexed by them. The final sweep gives each sample rate its own
 * thread; the threads only read the shared tables, write to separate counters and are joined
 * before the counters are reported.
 */
#include "effects/harvine/dsp/TableChecks.h"

#include "effects/harvine/dsp/BandTypes.h"
#include "effects/harvine/dsp/DesignCore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>

namespace harvine::dsp
{
namespace
{
using namespace tableShape;

struct Failures
{
    std::vector<std::string> list;

    void add (const char* format, double a = 0.0, double b = 0.0, double c = 0.0)
    {
        // The arguments are doubles, so formats must use %g or %f and callers cast their indices.
        // Surplus arguments are ignored, and text beyond 255 characters is cut.
        char text[256];
        std::snprintf (text, sizeof (text), format, a, b, c);
        list.emplace_back (text);
    }

    // `value` must round to `printed` at its last printed digit (`unit`).
    void printed (const char* what, double value, double printedValue, double unit)
    {
        // Written as a negated "less than" so that NaN fails too. With printedValue 2.0395 and
        // unit 1e-4 the value must lie within 0.00005 of 2.0395.
        if (! (std::abs (value - printedValue) < unit / 2.0))
        {
            char text[256];
            std::snprintf (text, sizeof (text), "%s: %.6f does not print as %.4f", what, value, printedValue);
            list.emplace_back (text);
        }
    }
};

void compareGrid (Failures& f, const char* name, const double* table, const std::vector<double>& grid)
{
    // Exact comparison on purpose: lookups depend on these positions. Only the first difference is
    // reported, since one wrong formula would shift many points.
    for (size_t i = 0; i < grid.size(); ++i)
        if (table[i] != grid[i])
        {
            f.add ("grid point %g differs: %.17g", (double) i, table[i]);
            f.list.back().insert (0, std::string (name) + " ");
            return;
        }
}

// Every reachable design at one rate: finite, poles inside the unit circle.
size_t unstableDesigns (const DesignTables& t, double fs)
{
    size_t bad = 0;
    // At 44100 Hz 0.49 * fs is 21609, so 21357 is the limit at the six rates checked here; the
    // Nyquist term matters only below about 43.6 kHz.
    const double top = std::min (21357.0, 0.49 * fs);
    std::vector<double> qs;
    // 25 q values in equal ratios, from 0.26 to 0.26 * 25 = 6.5.
    for (int i = 0; i <= 24; ++i)
        qs.push_back (0.26 * std::pow (25.0, i / 24.0));
    // The ends of the cut q table, 1/sqrt 2 and sqrt 2, fall between the values above and are
    // added by hand.
    qs.push_back (0.7071067811865476);
    qs.push_back (1.4142135623730951);
    for (double f = 16.0; f <= top * 1.0000001; f *= std::pow (2.0, 1.0 / 12.0))
        for (double q : qs)
            for (int g = -18; g <= 18; ++g)
                for (int type = 0; type < numBandTypes; ++type)
                {
                    // A design counts once even if both of its sections fail.
                    const auto p = designBand (t, type, g, f, q, fs);
                    if (! coefficientsAreFinite (p) || ! isStable (p.first) || ! isStable (p.second))
                        ++bad;
                }
    return bad;
}
} // namespace

std::vector<std::string> checkDesignTables (const DesignTables& t)
{
    Failures f;
    compareGrid (f, "shelf Q", t.shelfQGrid, shelfQGridPoints());
    compareGrid (f, "cut Q", t.cutQGrid, cutQGridPoints());
    compareGrid (f, "bell rows", t.bellRows, bellRowPoints());
    compareGrid (f, "cut rows", t.cutRows, cutRowPoints());
    compareGrid (f, "cut gains", t.cutGains, cutGainPoints());
    compareGrid (f, "threshold", t.thresholdGrid, thresholdGridPoints());
    // The seam sweep below computes its frequencies from these two constants, so the grid must
    // start and end exactly on them.
    if (t.thresholdGrid[0] != thresholdFirst || t.thresholdGrid[thresholdPoints - 1] != thresholdLast)
        f.add ("threshold grid ends");

    // Shelf: telling values (gain column 0 is -18 dB, 36 is 0 dB, 72 is +18 dB).
    auto m = [&t] (size_t row, size_t column) { return t.shelfM[row * shelfGains + column]; };
    auto qe = [&t] (size_t row, size_t column) { return t.shelfQe[row * shelfGains + column]; };
    f.printed ("m row 0 -18 dB", m (0, 0), 2.0395, 1e-4);
    f.printed ("m row 0 0 dB", m (0, 36), 2.0061, 1e-4);
    f.printed ("m row 0 +18 dB", m (0, 72), 1.9166, 1e-4);
    f.printed ("m row 72 -18 dB", m (72, 0), 1.2663, 1e-4);
    f.printed ("m row 72 +18 dB", m (72, 72), 1.2295, 1e-4);
    f.printed ("qe row 0 -18 dB", qe (0, 0), 0.7144, 1e-4);
    f.printed ("qe row 0 +18 dB", qe (0, 72), 0.7669, 1e-4);
    f.printed ("qe row 29 -18 dB", qe (29, 0), 1.0002, 1e-4);
    f.printed ("qe row 29 +18 dB", qe (29, 72), 1.0737, 1e-4);
    f.printed ("qe row 72 -18 dB", qe (72, 0), 1.4287, 1e-4);
    f.printed ("qe row 72 +18 dB", qe (72, 72), 1.5337, 1e-4);
    // The negated comparisons also catch NaN. Equal neighbours fail as well: both curves must be
    // strictly monotonic.
    for (size_t c = 0; c < shelfGains; ++c)
        for (size_t r = 1; r < shelfQs; ++r)
            if (! (m (r, c) < m (r - 1, c)) || ! (qe (r, c) > qe (r - 1, c)))
            {
                f.add ("shelf column %g: m must fall and qe rise with q (row %g)", (double) c, (double) r);
                // Ends the row loop for this column only, giving at most one message per gain.
                r = shelfQs;
            }

    // Cut v.
    f.printed ("v at 1/sqrt 2", t.cutTable[0], 0.65, 1e-2);
    f.printed ("v at 1", t.cutTable[30], 1.0, 1e-9);
    f.printed ("v at sqrt 2", t.cutTable[cutQs - 1], 1.47, 1e-2);

    // Bell tables.
    auto first = [&t] (size_t row, size_t column) { return t.firstBell[row * firstColumns + column]; };
    auto second = [&t] (size_t row, size_t column) { return t.secondBell[row * secondColumns + column]; };
    // Row 0 is one constant across all columns, compared exactly rather than to printed precision.
    for (size_t c = 0; c < firstColumns; ++c)
        if (first (0, c) != 1.0117)
            f.add ("first bell table row 0 column %g is %.6f", (double) c, first (0, c));
    f.printed ("first bell table row 200 column 0", first (200, 0), 1.0455, 1e-4);
    f.printed ("first bell table row 200 last column", first (200, firstColumns - 1), 0.079, 1e-3);
    double lowest = 1e9, highest = -1e9;
    for (size_t i = 0; i < bellRows * firstColumns; ++i)
        lowest = std::min (lowest, t.firstBell[i]), highest = std::max (highest, t.firstBell[i]);
    for (size_t i = 0; i < bellRows * secondColumns; ++i)
        lowest = std::min (lowest, t.secondBell[i]), highest = std::max (highest, t.secondBell[i]);
    // The limits are widened by half a unit of their third decimal, to 0.0355 and 1.0775.
    if (! (lowest >= 0.036 - 5e-4 && highest <= 1.077 + 5e-4))
        f.add ("bell values span %.5f .. %.5f, outside 0.036 .. 1.077", lowest, highest);
    // The two tables meet at x = 1, where both sqrt (1 - x) and sqrt (x - 1) are 0. A difference
    // in column 0 would make k jump there.
    for (size_t r = 0; r < bellRows; ++r)
        if (second (r, 0) != first (r, 0))
            f.add ("second bell table row %g column 0 is not the first table's", (double) r);

    // Cut correction.
    for (size_t i = 0; i < cutRows * cutGains * cutRatios; ++i)
    {
        const double v = t.cutCorrection[i];
        if (! (v >= -0.0062 && v <= 0.0772))
            f.add ("cut correction %.6f out of range", v);
        // The ratio is the fastest index, so this picks the end of each ratio run. It must be
        // exactly 0 for the correction to vanish at the table's edge.
        if (i % cutRatios == cutRatios - 1 && v != 0.0)
            f.add ("cut correction last ratio column %.6f is not 0", v);
    }

    // Thresholds and the seam above them: q at or above t + 0.005 needs no correction.
    f.printed ("first threshold", t.thresholds[0], 0.265, 1e-3);
    f.printed ("last threshold", t.thresholds[thresholdPoints - 1], 5.685, 1e-3);
    for (size_t i = 1; i < thresholdPoints; ++i)
        if (t.thresholds[i] < t.thresholds[i - 1])
            f.add ("thresholds fall at point %g", (double) i);
    double worstSeam = 0.0;
    for (int i = 0; i <= 400; ++i)
    {
        // 401 evenly spaced frequencies, so interpolated thresholds are tested as well as stored
        // ones.
        const double w0 = thresholdFirst + (thresholdLast - thresholdFirst) * i / 400.0;
        const double threshold = bellQThreshold (t, w0);
        for (double q = threshold + 0.005; q < threshold + 0.5 && q <= 6.5; q += 0.01)
        {
            const double x = xForQ (q, w0);
            // Computed before the table is chosen, so x below 1 is clamped to keep the root real.
            // For x = 0.75 the first table is read at 0.5, for x = 1.25 the second at 0.5, and for
            // x = 2 l is 1, past 0.8, so k is 1.
            const double l = std::sqrt (std::max (0.0, x - 1.0));
            const double k = x < 1.0 ? bellTableLookup (t, t.firstBell, firstColumns, firstRange, w0, std::sqrt (1.0 - x))
                                     : (l >= 0.8 ? 1.0 : bellTableLookup (t, t.secondBell, secondColumns, secondRange, w0, l));
            worstSeam = std::max (worstSeam, std::abs (k - 1.0));
        }
    }
    if (worstSeam > 5e-4)
        f.add ("above the threshold the tables give k off 1 by %.6f", worstSeam);

    // Every reachable design, one rate per thread.
    const double rates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
    size_t bad[6] {};
    {
        std::vector<std::thread> threads;
        // i is captured by value because the loop changes it while threads run. The rest is
        // captured by reference and outlives them thanks to the joins below.
        for (size_t i = 0; i < 6; ++i)
            threads.emplace_back ([&, i] { bad[i] = unstableDesigns (t, rates[i]); });
        for (auto& thread : threads)
            thread.join();
    }
    for (size_t i = 0; i < 6; ++i)
        if (bad[i] != 0)
            f.add ("%g designs at %g Hz are not finite or not stable", (double) bad[i], rates[i]);
    return f.list;
}
} // namespace harvine::dsp
