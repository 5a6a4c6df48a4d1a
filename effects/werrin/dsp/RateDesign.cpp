/*
 * Gives the filter constants for a sample rate so that the responses stay as they are at 48 kHz.
 * At 48 kHz the constants are returned directly; at another rate three independent fits run, for
 * the detector's filters, the output corner and the shelf corner of each whole dB of reduction.
 * Each fit takes the 48 kHz response in dB on a log-spaced grid as its reference and searches for
 * the corners whose response at the new rate has the smallest summed squared difference. The
 * candidates are evaluated with the same coefficient formulas as the reference, so a changed
 * formula moves both sides.
 */
#include "effects/werrin/dsp/RateDesign.h"

#include <cmath>
#include <limits>

namespace werrin::dsp
{
namespace
{
constexpr double pi = 3.14159265358979323846;
// gridFrequency divides by 39.0, this count less one, so that the last point lands exactly on the
// top; the two must change together.
constexpr int gridPoints = 40;

// The emphasis breakpoints (0, 25, 50, 75, 100 %): weights and gains the engine interpolates.
constexpr double emphasisWeight[5] { 0.0, 2.2214, 5.526, 5.4792, 5.1584 };
constexpr double emphasisGainDb[5] { 0.0, -3.25, -6.58, -9.55, -12.33 };

// Indexed by reduction in whole dB, with the tail value from 15 dB on. Entry 0 equals the pole, so
// zero and pole cancel and the shelf is flat. The falling values open the top: at 10 dB the zero
// sits at 14774 Hz, where the analogue curve is only about 7 dB down.
constexpr double baseZero[15] { 150000.0, 89291.6, 47848.2, 33428.2, 26353.3, 22218.5, 19556.4, 17755.1,
                                16439.1,  15466.7, 14774.1, 14251.7, 13776.9, 13391.0, 13131.2 };
constexpr double baseZeroTail = 13034.0;
constexpr double shelfPole = 150000.0;

// Rates within half a hertz count as 48 kHz, so 48000.4 takes the unfitted constants.
bool isBaseRate (double rate) noexcept { return std::abs (rate - 48000.0) < 0.5; }

// The unit delay at frequency f: 1 at 0 Hz, -1 at half the rate.
Complex zInverse (double f, double r) noexcept { return std::polar (1.0, -2.0 * pi * f / r); }

// Log-spaced grid from `from` to the fit's top, 40 points.
double gridFrequency (double from, double top, int k) noexcept { return from * std::pow (top / from, k / 39.0); }
} // namespace

RateDesign baseDesign()
{
    RateDesign d;
    for (int i = 0; i < levelEntries; ++i)
    {
        d.zeroFrequency[(size_t) i] = i < 15 ? baseZero[i] : baseZeroTail;
        d.poleFrequency[(size_t) i] = shelfPole;
    }
    return d;
}

// Multiplies by the conjugate of b over its squared magnitude. A zero or overflowing denominator
// gives NaN, which decibels() turns into its floor, so a bad candidate in a fit scores a large
// error instead of stopping the search.
Complex divide (Complex a, Complex b) noexcept
{
    const double den = b.real() * b.real() + b.imag() * b.imag();
    if (! std::isfinite (den) || den == 0.0)
        return { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN() };
    return { (a.real() * b.real() + a.imag() * b.imag()) / den, (a.imag() * b.real() - a.real() * b.imag()) / den };
}

namespace
{
// The responses at a precomputed z^-1, so a fit evaluates no trigonometry per candidate.
Complex lowPassAt (double a, Complex zi) noexcept { return divide ({ a, 0.0 }, 1.0 - (1.0 - a) * zi); }
// Zero at 0 Hz, because the numerator vanishes when the delay is 1; the low-pass above is exactly
// 1 there.
Complex highPassAt (double a, Complex zi) noexcept { return divide (a * (1.0 - zi), 1.0 - a * zi); }
Complex shelfAt (const ShelfCoefficients& c, Complex zi) noexcept { return divide (c.b0 + c.b1 * zi, 1.0 - c.p * zi); }

/** The detector's filters for one candidate at one rate, with its normaliser at 1 kHz. */
struct DetectorFilters
{
    // Members are initialised in this order, and norm's initialiser calls base(), which reads aL,
    // aP and p2; norm must therefore stay after them.
    double aL, aP, aE, p2, p4, norm;

    DetectorFilters (const double (&p)[5], double r) noexcept
        : aL (lowPassCoefficient (p[0], r)), aP (highPassCoefficient (p[1], r)), aE (highPassCoefficient (p[3], r)), p2 (p[2]), p4 (p[4]),
          norm (1.0 / std::abs (base (zInverse (1000.0, r))))
    {
    }

    // The path without emphasis. At 0 Hz it is 1 + 0.825 = 1.825 before the normaliser, as the
    // high-pass term is gone.
    Complex base (Complex zi) const noexcept { return 1.0 + 0.825 * lowPassAt (aL, zi) + 1.499 * p2 * highPassAt (aP, zi); }

    Complex response (int breakpoint, Complex zi) const noexcept
    {
        // The gain scales the emphasis term as well as the base: at the last breakpoint -12.33 dB
        // is a factor of about 0.242, so the weight 5.1584 acts as about 1.25. Breakpoint 0 has
        // weight 0 and gain 1, hence exactly 0 dB at 1 kHz.
        const double g = std::pow (10.0, emphasisGainDb[breakpoint] / 20.0);
        return g * (norm * base (zi) + emphasisWeight[breakpoint] * p4 * highPassAt (aE, zi));
    }
};
} // namespace

Complex lowPassResponse (double a, double f, double r) noexcept { return lowPassAt (a, zInverse (f, r)); }
Complex highPassResponse (double a, double f, double r) noexcept { return highPassAt (a, zInverse (f, r)); }

double lowPassCoefficient (double corner, double r) noexcept { return 1.0 - std::exp (-2.0 * pi * corner / r); }
// A different mapping from the low-pass: a 20 kHz corner at 48 kHz gives 1 / (1 + 2.618), about
// 0.276. It stays between 0 and 1 for a positive corner, however far above half the rate.
double highPassCoefficient (double corner, double r) noexcept { return 1.0 / (1.0 + 2.0 * pi * corner / r); }

Complex detectorBaseResponse (double p0, double p1, double p2, double f, double r) noexcept
{
    return 1.0 + 0.825 * lowPassResponse (lowPassCoefficient (p0, r), f, r)
           + 1.499 * p2 * highPassResponse (highPassCoefficient (p1, r), f, r);
}

Complex detectorResponse (const double (&p)[5], int breakpoint, double f, double r) noexcept
{
    return DetectorFilters (p, r).response (breakpoint, zInverse (f, r));
}

Complex outputResponse (double corner, double f, double r) noexcept
{
    const auto l = lowPassResponse (lowPassCoefficient (corner, r), f, r);
    // Unity at 0 Hz, falling towards 0.9112, about -0.8 dB, as the low-pass dies away.
    return l + 0.9112 * (1.0 - l);
}

// Matches the analogue shelf at two points: the response is gain at 0 Hz and gain * m at half the
// rate, m being the analogue magnitude ratio there. With gain 0.5, m 1.4 and p 0, b0 is 0.6 and b1
// is -0.1: their sum is 0.5 and their difference 0.7. Zero and pole must be above 0, as both are
// divided by.
ShelfCoefficients shelfCoefficients (double gain, double zero, double pole, double r) noexcept
{
    const double p = std::exp (-2.0 * pi * pole / r);
    const double zr = (r / 2.0) / zero, pr = (r / 2.0) / pole;
    const double m = std::sqrt ((zr * zr + 1.0) / (pr * pr + 1.0));
    return { gain * ((1.0 - p) + m * (1.0 + p)) / 2.0, gain * ((1.0 - p) - m * (1.0 + p)) / 2.0, p };
}

Complex shelfResponse (const ShelfCoefficients& c, double f, double r) noexcept { return shelfAt (c, zInverse (f, r)); }

// The floor of 1e-12 is -240 dB. It must be the first argument: std::max returns its first when
// the comparison with NaN is false, so NaN becomes the floor too.
double decibels (Complex h) noexcept { return 20.0 * std::log10 (std::max (1e-12, std::abs (h))); }

// Simplex search without derivatives over n + 1 points. It runs a fixed number of iterations with
// no tolerance test, and the best point is never replaced by a worse one. `start` must not be
// empty, `steps` needs an entry for each coordinate, and a zero step would leave that coordinate
// unexplored.
std::vector<double> nelderMead (const std::function<double (const std::vector<double>&)>& error, const std::vector<double>& start,
                                const std::vector<double>& steps, int iterations)
{
    const size_t n = start.size();
    std::vector<std::vector<double>> x (n + 1, start);
    std::vector<double> v (n + 1);
    for (size_t k = 1; k <= n; ++k)
        x[k][k - 1] += steps[k - 1];
    for (size_t k = 0; k <= n; ++k)
        v[k] = error (x[k]);

    std::vector<double> c (n), d (n), trial (n);
    // Returns a copy of the buffer, so xr survives the later call that makes xe or xc. With
    // centroid 2 and worst point 5, d is 3: t = -1 reflects to -1, -2 expands to -4, and -0.5 and
    // 0.5 contract to 0.5 and 3.5.
    const auto along = [&] (double t)
    {
        for (size_t j = 0; j < n; ++j)
            trial[j] = c[j] + t * d[j];
        return trial;
    };

    for (int iteration = 0; iteration < iterations; ++iteration)
    {
        // Each pass brings the smallest remaining value to its position; equal values stay put.
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j <= n; ++j)
                if (v[j] < v[i])
                {
                    std::swap (v[i], v[j]);
                    std::swap (x[i], x[j]);
                }

        for (size_t j = 0; j < n; ++j)
        {
            double sum = 0.0;
            // Stops before n: the worst point, sorted last, stays out of the centroid it is
            // reflected through.
            for (size_t k = 0; k < n; ++k)
                sum += x[k][j];
            c[j] = sum / (double) n;
            d[j] = x[n][j] - c[j];
        }

        const auto xr = along (-1.0);
        const double fr = error (xr);
        if (fr < v[0])
        {
            const auto xe = along (-2.0);
            const double fe = error (xe);
            if (fe < fr)
                x[n] = xe, v[n] = fe;
            else
                x[n] = xr, v[n] = fr;
            continue;
        }
        if (fr < v[n - 1])
        {
            x[n] = xr, v[n] = fr;
            continue;
        }
        // Contracts on the reflected side if the reflection at least beat the worst point,
        // otherwise on the worst point's own side.
        const auto xc = along (fr < v[n] ? -0.5 : 0.5);
        const double fc = error (xc);
        if (fc < v[n] && fc < fr)
        {
            x[n] = xc, v[n] = fc;
            continue;
        }
        // Nothing along the line helped, so every point but the best moves halfway towards the
        // best and is evaluated again.
        for (size_t k = 1; k <= n; ++k)
        {
            for (size_t j = 0; j < n; ++j)
                x[k][j] = x[0][j] + 0.5 * (x[k][j] - x[0][j]);
            v[k] = error (x[k]);
        }
    }

    // The last iteration may have put a new best at any position after its sort, so x[0] cannot be
    // assumed to be the best.
    size_t best = 0;
    for (size_t k = 1; k <= n; ++k)
        if (v[k] < v[best])
            best = k;
    return x[best];
}

// Keeps the grid below half the rate: 32 kHz fits up to 14.4 kHz, while rates from about 35.6 kHz
// up share 16 kHz.
double fitTop (double rate) noexcept { return std::min (0.45 * rate, 16000.0); }

std::array<double, 5> fitDetector (double rate)
{
    const auto base = baseDesign();
    const double p48[5] { base.p0, base.p1, base.p2, base.p3, base.p4 };
    if (isBaseRate (rate))
        return { p48[0], p48[1], p48[2], p48[3], p48[4] };

    const double top = fitTop (rate);
    double reference[5][gridPoints];
    Complex zi[gridPoints];
    const DetectorFilters base48 (p48, 48000.0);
    for (int j = 0; j < gridPoints; ++j)
    {
        const double f = gridFrequency (50.0, top, j);
        zi[j] = zInverse (f, rate);
        for (int i = 0; i < 5; ++i)
            reference[i][j] = decibels (base48.response (i, zInverse (f, 48000.0)));
    }
    const auto error = [&] (const std::vector<double>& x)
    {
        // The search runs on logarithms, so every candidate is positive and a step is a ratio: 0.1
        // is about 10 %. The start value 0 for the third and fifth stands for 1.
        const double p[5] { std::exp (x[0]), std::exp (x[1]), std::exp (x[2]), std::exp (x[3]), std::exp (x[4]) };
        const DetectorFilters filters (p, rate);
        double sum = 0.0;
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < gridPoints; ++j)
            {
                const double e = decibels (filters.response (i, zi[j])) - reference[i][j];
                sum += e * e;
            }
        return sum;
    };
    const auto x = nelderMead (error, { std::log (114.3), std::log (7716.1), 0.0, std::log (20000.0), 0.0 }, { 0.1, 0.15, 0.1, 0.15, 0.1 }, 1500);
    return { std::exp (x[0]), std::exp (x[1]), std::exp (x[2]), std::exp (x[3]), std::exp (x[4]) };
}

double fitOutputCorner (double rate)
{
    const double base = baseDesign().fO;
    if (isBaseRate (rate))
        return base;

    const double top = fitTop (rate);
    double f[gridPoints], reference[gridPoints];
    for (int i = 0; i < gridPoints; ++i)
    {
        f[i] = gridFrequency (20.0, top, i);
        reference[i] = decibels (outputResponse (base, f[i], 48000.0));
    }
    const auto error = [&] (double corner)
    {
        double sum = 0.0;
        for (int i = 0; i < gridPoints; ++i)
        {
            const double e = decibels (outputResponse (corner, f[i], rate)) - reference[i];
            sum += e * e;
        }
        return sum;
    };

    // Golden-section search, which relies on a single minimum between 1 and 30 kHz. As ratio
    // squared equals 1 - ratio, one inner point carries over and each step costs one evaluation:
    // with b cut from 30000 to 18923, the new x2 is 12077, the old x1. After 80 steps the bracket
    // is down to rounding.
    constexpr double ratio = 0.6180339887498949;
    double a = 1000.0, b = 30000.0;
    double x1 = b - ratio * (b - a), x2 = a + ratio * (b - a);
    double e1 = error (x1), e2 = error (x2);
    for (int k = 0; k < 80; ++k)
    {
        if (e2 > e1)
        {
            b = x2;
            // The old x1 and its error must be handed over before x1 is recomputed.
            x2 = x1, e2 = e1;
            x1 = b - ratio * (b - a);
            e1 = error (x1);
        }
        else
        {
            a = x1;
            x1 = x2, e1 = e2;
            x2 = a + ratio * (b - a);
            e2 = error (x2);
        }
    }
    return (a + b) / 2.0;
}

LevelTables fitLevelTables (double rate)
{
    const auto base = baseDesign();
    LevelTables t;
    t.zeroFrequency = base.zeroFrequency;
    t.poleFrequency = base.poleFrequency;
    if (isBaseRate (rate))
        return t;

    const double top = fitTop (rate);
    double f[gridPoints];
    Complex zi[gridPoints];
    for (int k = 0; k < gridPoints; ++k)
    {
        f[k] = gridFrequency (500.0, top, k);
        zi[k] = zInverse (f[k], rate);
    }

    // Entry 0 is skipped: at 0 dB zero and pole coincide, so the shelf is flat at any rate and the
    // copied values hold.
    for (int i = 1; i < levelEntries; ++i)
    {
        const double d = std::pow (10.0, -i / 20.0);
        const auto reference = shelfCoefficients (d, base.zeroFrequency[(size_t) i], base.poleFrequency[(size_t) i], 48000.0);
        double m[gridPoints], referenceDb[gridPoints];
        for (int k = 0; k < gridPoints; ++k)
        {
            m[k] = std::abs (shelfResponse (reference, f[k], 48000.0));
            referenceDb[k] = 20.0 * std::log10 (std::max (1e-12, m[k]));
        }

        // Start from the analogue shelf's least squares in u = 1/zero^2, v = 1/pole^2.
        double saa = 0.0, sab = 0.0, sbb = 0.0, sac = 0.0, sbc = 0.0;
        for (int k = 0; k < gridPoints; ++k)
        {
            const double f2 = f[k] * f[k], m2 = m[k] * m[k];
            // Setting the squared magnitude d^2 (1 + u f^2) / (1 + v f^2) equal to m^2 and
            // clearing the fraction gives ak * u + bk * v = ck, linear in u and v; the sums form
            // its normal equations.
            const double ak = d * d * f2, bk = -m2 * f2, ck = m2 - d * d;
            saa += ak * ak, sab += ak * bk, sbb += bk * bk, sac += ak * ck, sbc += bk * ck;
        }
        double zero0 = base.zeroFrequency[(size_t) i], pole0 = base.poleFrequency[(size_t) i];
        const double det = saa * sbb - sab * sab;
        if (det != 0.0)
        {
            const double u = (sac * sbb - sab * sbc) / det;
            const double v = (saa * sbc - sab * sac) / det;
            // A u or v that is not positive has no real corner frequency, so the 48 kHz value
            // remains the starting point.
            if (u > 0.0)
                zero0 = 1.0 / std::sqrt (u);
            if (v > 0.0)
                pole0 = 1.0 / std::sqrt (v);
        }

        const auto error = [&] (const std::vector<double>& x)
        {
            const auto c = shelfCoefficients (d, std::exp (x[0]), std::exp (x[1]), rate);
            double sum = 0.0;
            for (int k = 0; k < gridPoints; ++k)
            {
                const double e = decibels (shelfAt (c, zi[k])) - referenceDb[k];
                sum += e * e;
            }
            return sum;
        };
        const auto x = nelderMead (error, { std::log (zero0), std::log (pole0) }, { 0.05, 0.05 }, 400);
        t.zeroFrequency[(size_t) i] = std::exp (x[0]);
        t.poleFrequency[(size_t) i] = std::exp (x[1]);
    }
    return t;
}

// Costly away from 48 kHz: the detector search alone makes at least 1500 evaluations of 200
// responses, and the simplex searches allocate as they go.
RateDesign makeRateDesign (double rate)
{
    if (isBaseRate (rate))
        return baseDesign();
    RateDesign d;
    const auto p = fitDetector (rate);
    d.p0 = p[0], d.p1 = p[1], d.p2 = p[2], d.p3 = p[3], d.p4 = p[4];
    d.fO = fitOutputCorner (rate);
    const auto tables = fitLevelTables (rate);
    d.zeroFrequency = tables.zeroFrequency;
    d.poleFrequency = tables.poleFrequency;
    return d;
}
} // namespace werrin::dsp
