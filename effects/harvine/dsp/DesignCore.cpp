/*
 * Computes the biquad coefficients of every band type from gain, frequency, q and sample rate.
 * designBand selects the type; bells and plain shelves look up a correction in the tables and feed
 * it to a closed formula, cuts take their damping from a table, and resonant shelves need none.
 * The formulas that take the correction as an argument also work without tables. No state is kept
 * between calls.
 */
#include "effects/harvine/dsp/DesignCore.h"

#include "effects/harvine/dsp/BandTypes.h"

#include <algorithm>
#include <cmath>

namespace harvine::dsp
{
namespace
{
constexpr double pi = M_PI;
constexpr double shelfQMin = 0.7071067811865476, shelfQMax = 1.4142135623730951;

// A NaN q ends at the lower limit, because std::max returns its first argument when the comparison
// fails.
double limitShelfQ (double q) noexcept { return std::min (shelfQMax, std::max (shelfQMin, q)); }

// The grid point at or below v (upper-bound search) and the fraction to the next; the ends clamp.
// A repeated point gives fraction 1 (its upper value), never a division by a zero width.
void gridPosition (const double* grid, size_t n, double v, size_t& index, double& fraction) noexcept
{
    // Written as a negated comparison so that a NaN also lands in the first cell.
    if (! (v > grid[0]))
    {
        index = 0;
        fraction = 0.0;
        return;
    }
    if (v >= grid[n - 1])
    {
        // The last cell with fraction 1 yields the last value while index + 1 stays inside the
        // grid; callers read both points.
        index = n - 2;
        fraction = 1.0;
        return;
    }
    // In a grid 1, 2, 4 the value 3 finds 4 as the first larger point, so index is 1 and the
    // fraction (3 - 2) / 2 = 0.5.
    const auto* upper = std::upper_bound (grid, grid + n, v);
    index = (size_t) (upper - grid) - 1;
    if (index > n - 2)
        index = n - 2;
    const double width = grid[index + 1] - grid[index];
    fraction = width > 0.0 ? (v - grid[index]) / width : 1.0;
}

// The curve passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the slopes there.
double catmullRom (double p0, double p1, double p2, double p3, double t) noexcept
{
    return p1 + t / 2.0 * (p2 - p0 + t * (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3 + t * (3.0 * (p1 - p2) + p3 - p0)));
}
} // namespace

// Maps (B2 s^2 + B1 s + B0) / (A2 s^2 + A1 s + A0), with s relative to fc, to a digital section
// whose response at fc matches exactly. For a low-pass with all A at 1 and fc = fs / 4, K is 1 and
// r is 3: b = 1/3, 2/3, 1/3, a1 = 0, a2 = 1/3, which gives gain 1 at zero frequency.
Biquad bilinearPrewarped (double B2, double B1, double B0, double A2, double A1, double A0, double fc, double fs) noexcept
{
    Biquad s;
    // From half the sample rate on, the tangent is no longer usable, so the section becomes the
    // constant gain it would have at zero frequency.
    if (fc >= fs / 2.0)
    {
        s.b0 = B0 / A0;
        s.b1 = s.b2 = s.a1 = s.a2 = 0.0;
        return s;
    }
    const double K = 1.0 / std::tan (pi * fc / fs);
    const double m = K * K * B2, o = K * K * A2, r = o + K * A1 + A0;
    s.b0 = (m + K * B1 + B0) / r;
    s.b1 = 2.0 * (B0 - m) / r;
    s.b2 = (m - K * B1 + B0) / r;
    s.a1 = 2.0 * (A0 - o) / r;
    s.a2 = (o - K * A1 + A0) / r;
    return s;
}

Biquad bellForFactor (double gainDb, double f0, double q, double fs, double k) noexcept
{
    // Besides being the identity, 0 dB would make G00 and F zero, and both are divisors below.
    if (gainDb == 0.0)
        return {};
    const double G = std::pow (10.0, gainDb / 20.0);
    // Squared gains at the centre and at the band edges: a gain of 2 gives G2 = 4 and GB2 = 2.5,
    // halfway between 1 and 4.
    const double G2 = G * G, GB2 = (G2 + 1.0) / 2.0;
    const double w0 = 2.0 * pi * f0 / fs;
    const double nyquist = fs / 2.0;
    const double x = q * (nyquist / f0 - f0 / nyquist);
    // The analogue bell's amplitude at half the sample rate, which the digital bell is made to
    // reach there.
    const double G1 = std::sqrt ((x * x + G2) / (x * x + 1.0));

    const double F = std::abs (G2 - GB2), G00 = std::abs (G2 - 1.0), F00 = std::abs (GB2 - 1.0);
    // At x = 1 the squared Nyquist gain equals GB2 and this difference vanishes; the floor keeps
    // F00 / F11 finite.
    const double F01 = std::abs (GB2 - G1), F11 = std::max (F * 1e-12, std::abs (GB2 - G1 * G1));
    const double G01 = std::abs (G2 - G1), G11 = std::abs (G2 - G1 * G1);

    const double t0 = std::tan (w0 / 2.0);
    const double W2 = std::sqrt (G11 / G00) * t0 * t0;
    // The only place k enters: 1 leaves the nominal bandwidth w0 / q, smaller values narrow the
    // bell.
    const double dw = k * w0 / q;
    const double DW = (1.0 + std::sqrt (F00 / F11) * W2) * std::tan (dw / 2.0);
    const double C = F11 * DW * DW - 2.0 * W2 * (F01 - std::sqrt (F00 * F11));
    const double D = 2.0 * W2 * (G01 - std::sqrt (G00 * G11));
    const double A = std::sqrt ((C + D) / F), B = std::sqrt ((G2 * C + GB2 * D) / F);

    const double n = 1.0 + W2 + A;
    Biquad s;
    // Setting z to 1 gives 4 W2 / n above and below, hence gain 1 at zero frequency; setting z to
    // -1 gives 4 G1 / n over 4 / n, hence G1 at half the rate.
    s.b0 = (G1 + W2 + B) / n;
    s.b1 = -2.0 * (G1 - W2) / n;
    s.b2 = (G1 - B + W2) / n;
    s.a1 = -2.0 * (1.0 - W2) / n;
    s.a2 = (1.0 + W2 - A) / n;
    return s;
}

Biquad shelfFor (bool high, double gainDb, double f0, double m, double qe, double fs) noexcept
{
    if (gainDb == 0.0)
        return {};
    // S is the square root of the shelf's amplitude, since numerator and denominator each carry
    // one factor: S = 2 gives 2 / 0.5 = 4 on the shelf, about 12 dB. The correction m moves the
    // corner in opposite directions for high and low shelves.
    const double S = std::pow (10.0, gainDb / 40.0);
    if (high)
        return bilinearPrewarped (S, 1.0 / qe, 1.0, 1.0 / S, 1.0 / qe, 1.0, f0 / m, fs);
    return bilinearPrewarped (1.0, 1.0 / qe, S, 1.0, 1.0 / qe, 1.0 / S, f0 * m, fs);
}

Biquad designResonantShelf (bool high, double gainDb, double f0, double q, double fs) noexcept
{
    if (gainDb == 0.0)
        return {};
    // With these terms the gain at f0 is S, half the shelf's dB value, whatever q is.
    const double S = std::pow (10.0, gainDb / 40.0), r = std::sqrt (S);
    q = limitShelfQ (q);
    if (high)
        return bilinearPrewarped (S * S, S * r / q, S, 1.0, r / q, S, f0, fs);
    return bilinearPrewarped (S, S * r / q, S * S, S, r / q, 1.0, f0, fs);
}

BiquadPair cutFor (bool high, double f0, double v, double fs) noexcept
{
    BiquadPair p;
    // The first-order half of the cut, prewarped like the second. At f0 = fs / 4, K is 1 and the
    // high cut becomes b0 = b1 = 0.5 with a1 = 0, which is 3 dB down at f0.
    const double K = 1.0 / std::tan (pi * f0 / fs);
    if (high)
        p.first.b0 = p.first.b1 = 1.0 / (K + 1.0);
    else
    {
        p.first.b0 = K / (K + 1.0);
        p.first.b1 = -K / (K + 1.0);
    }
    p.first.b2 = 0.0;
    p.first.a1 = (1.0 - K) / (K + 1.0);
    p.first.a2 = 0.0;
    // A true second-order low-pass (high-pass) with damping l = 1 / v: at v = 1 the pair is the
    // third-order Butterworth cut, and any other v only shapes the corner, the slope staying 18 dB
    // per octave (a numerator term in 1 - l would leave the section flat beyond the corner).
    const double l = 1.0 / v;
    p.second = high ? bilinearPrewarped (0.0, 0.0, 1.0, 1.0, l, 1.0, f0, fs) : bilinearPrewarped (1.0, 0.0, 0.0, 1.0, l, 1.0, f0, fs);
    return p;
}

double analogueBellSquared (double gainDb, double w0, double q, double w) noexcept
{
    const double G2 = std::pow (10.0, gainDb / 10.0);
    // u is zero at w0, where the result is the full G2, and grows to both sides, where the result
    // falls back to 1.
    const double u = q * (w / w0 - w0 / w);
    return (u * u + G2) / (u * u + 1.0);
}

// The inverse of xForQ. x is the same quantity bellForFactor computes for the Nyquist gain: at w0
// = pi / 2 it is 1.5 q. It needs w0 below pi, where the divisor is positive.
double qForX (double x, double w0) noexcept { return x * pi * w0 / (pi * pi - w0 * w0); }
double xForQ (double q, double w0) noexcept { return q * (pi * pi - w0 * w0) / (pi * w0); }

// ---- over tables

double bellTableLookup (const DesignTables& t, const double* table, size_t columns, double range, double w0, double l) noexcept
{
    using namespace tableShape;
    size_t row = 0;
    double rowFraction = 0.0;
    if (w0 >= bellRowLast)
    {
        row = bellRows - 2;
        rowFraction = 1.0;
    }
    else if (w0 > bellRowFirst)
        gridPosition (t.bellRows, bellRows, w0, row, rowFraction);

    // Columns are evenly spaced in l, so the position is computed rather than searched. Capping
    // the column at the last but one lets the final column be reached with fraction 1.
    const double g = std::min ((double) (columns - 1), std::max (0.0, l / range * (double) (columns - 1)));
    const auto c = std::min (columns - 2, (size_t) g);
    const double cf = g - (double) c;
    auto at = [&] (size_t r) { return table[r * columns + c] + (table[r * columns + c + 1] - table[r * columns + c]) * cf; };
    const double a = at (row), b = at (row + 1);
    return a + (b - a) * rowFraction;
}

double bellQThreshold (const DesignTables& t, double w0) noexcept
{
    using namespace tableShape;
    // Below the grid the threshold of 0 makes bellBandwidthFactor skip the tables for practically
    // any q; above it the huge value makes it use them.
    if (w0 < thresholdFirst)
        return 0.0;
    if (w0 > thresholdLast)
        return 1e9;
    size_t i = 0;
    double f = 0.0;
    gridPosition (t.thresholdGrid, thresholdPoints, w0, i, f);
    return t.thresholds[i] + (t.thresholds[i + 1] - t.thresholds[i]) * f;
}

double cutCorrection (const DesignTables& t, double gainDb, double w0, double x) noexcept
{
    using namespace tableShape;
    // The extra correction applies only to negative gains with x below 1 at high enough w0; the
    // negated tests also send NaN to 0.
    if (! (gainDb < 0.0) || ! (x < 1.0) || w0 < cutRowFirst)
        return 0.0;
    const double A = std::max (-18.0, gainDb);
    const double P = std::pow (10.0, A / 10.0), M = (P + 1.0) / 2.0;
    // E, the root of C, is the x at which the bell's Nyquist amplitude equals M. For P = 0.25, M
    // is 0.625, C about 0.231 and E about 0.48; at or beyond E there is no correction.
    const double C = (M * M - P) / (1.0 - M * M);
    if (! (C > 0.0))
        return 0.0;
    const double E = std::sqrt (C);
    if (! (E > x))
        return 0.0;

    size_t row = 0, gain = 0;
    double rf = 0.0, gf = 0.0;
    gridPosition (t.cutRows, cutRows, std::min (w0, bellRowLast), row, rf);
    gridPosition (t.cutGains, cutGains, std::min (A, -1.0), gain, gf);
    // The ratio x / E is divided into 25 steps: x = 0.24 with E = 0.48 gives 12.5, halfway between
    // entries 12 and 13.
    const double position = 25.0 * x / E;
    const auto r = std::min ((size_t) 24, (size_t) std::max (0.0, position));
    const double ratioFraction = position - (double) r;

    auto cell = [&] (size_t ro, size_t ga, size_t ra) { return t.cutCorrection[(ro * cutGains + ga) * cutRatios + ra]; };
    auto alongRatio = [&] (size_t ro, size_t ga) { return cell (ro, ga, r) + (cell (ro, ga, r + 1) - cell (ro, ga, r)) * ratioFraction; };
    // Interpolation nests along ratio, then gain, then row, so eight table cells contribute.
    auto alongGain = [&] (size_t ro) { return alongRatio (ro, gain) + (alongRatio (ro, gain + 1) - alongRatio (ro, gain)) * gf; };
    double value = alongGain (row) + (alongGain (row + 1) - alongGain (row)) * rf;
    // Gains between -1 and 0 dB use the value at -1 dB scaled down, so -0.5 dB gets half of it and
    // the correction fades out towards 0 dB.
    if (A > -1.0)
        value *= -A;
    return value;
}

double bellBandwidthFactor (const DesignTables& t, double gainDb, double w0, double q) noexcept
{
    using namespace tableShape;
    // Above the threshold the nominal bandwidth is kept and no table is read.
    if (q >= bellQThreshold (t, w0) + 0.005)
        return 1.0;
    const double v = std::min (bellRowLast, std::max (bellRowFirst, w0));
    const double x = xForQ (q, w0);
    double k;
    // The tables meet at x = 1 and are indexed by the root of the distance from it, which puts
    // their points closest together there: x = 0.75 and x = 1.25 both give l = 0.5. From l = 0.8,
    // x about 1.64, the factor is 1.
    if (x < 1.0)
        k = bellTableLookup (t, t.firstBell, firstColumns, firstRange, v, std::sqrt (1.0 - x));
    else
    {
        const double l = std::sqrt (x - 1.0);
        k = l >= 0.8 ? 1.0 : bellTableLookup (t, t.secondBell, secondColumns, secondRange, v, l);
    }
    return k + cutCorrection (t, gainDb, w0, x);
}

ShelfCorrection shelfCorrection (const DesignTables& t, double gainDb, double q) noexcept
{
    using namespace tableShape;
    q = limitShelfQ (q);
    size_t row = 0;
    double rf = 0.0;
    gridPosition (t.shelfQGrid, shelfQs, q, row, rf);

    // The gain axis has half-dB steps from -18 to 18 dB: 3.25 dB gives a = 42.5, so i = 42, f =
    // 0.5 and the curve uses points 41 to 44.
    const double a = std::min (72.0, std::max (0.0, 2.0 * (gainDb + 18.0)));
    const auto whole = (size_t) a;
    const auto i = std::min ((size_t) 71, whole);
    const double f = a - (double) i;
    // At either end the missing outer neighbour is replaced by the edge point, so the curve never
    // reads outside its row.
    const size_t i0 = i > 0 ? i - 1 : 0, i3 = whole >= 71 ? 72 : i + 2;

    auto along = [&] (const double* table, size_t r)
    {
        const double* p = table + r * shelfGains;
        return catmullRom (p[i0], p[i], p[i + 1], p[i3], f);
    };
    auto between = [&] (const double* table) { return along (table, row) + (along (table, row + 1) - along (table, row)) * rf; };
    return { between (t.shelfM), between (t.shelfQe) };
}

double cutV (const DesignTables& t, double q) noexcept
{
    using namespace tableShape;
    size_t i = 0;
    double f = 0.0;
    gridPosition (t.cutQGrid, cutQs, limitShelfQ (q), i, f);
    return t.cutTable[i] + (t.cutTable[i + 1] - t.cutTable[i]) * f;
}

Biquad designBell (const DesignTables& t, double gainDb, double f0, double q, double fs) noexcept
{
    if (gainDb == 0.0)
        return {};
    return bellForFactor (gainDb, f0, q, fs, bellBandwidthFactor (t, gainDb, 2.0 * pi * f0 / fs, q));
}

Biquad designShelf (const DesignTables& t, bool high, double gainDb, double f0, double q, double fs) noexcept
{
    if (gainDb == 0.0)
        return {};
    const auto c = shelfCorrection (t, gainDb, q);
    return shelfFor (high, gainDb, f0, c.m, c.qe, fs);
}

BiquadPair designCut (const DesignTables& t, bool high, double f0, double q, double fs) noexcept
{
    // cutV limits q to the shelf range, so a wider or narrower q gives the same cut as the nearest
    // limit.
    return cutFor (high, f0, cutV (t, q), fs);
}

BiquadPair designBand (const DesignTables& t, int type, double gainDb, double freq, double q, double fs) noexcept
{
    // Starts as two identities: single-section types leave the second untouched, and an unknown
    // type passes the signal unchanged. Cuts ignore the gain.
    BiquadPair p;
    switch (type)
    {
        case bell: p.first = designBell (t, gainDb, freq, q, fs); break;
        case lowShelf: p.first = designShelf (t, false, gainDb, freq, q, fs); break;
        case highShelf: p.first = designShelf (t, true, gainDb, freq, q, fs); break;
        case lowShelfRes: p.first = designResonantShelf (false, gainDb, freq, q, fs); break;
        case highShelfRes: p.first = designResonantShelf (true, gainDb, freq, q, fs); break;
        case lowCut: p = designCut (t, false, freq, q, fs); break;
        case highCut: p = designCut (t, true, freq, q, fs); break;
        default: break;
    }
    return p;
}
} // namespace harvine::dsp
