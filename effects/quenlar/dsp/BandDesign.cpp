/*
 * Turns one band's knob settings into filter coefficients for a given sample rate. designBand is
 * the entry that covers all the bands: shelves and mids look up fitted parameters by interpolating
 * tables over gain, frequency and, for the mids, Q, then build a section from them. The high-pass
 * filter only maps its knob to a corner frequency and uses two sections. Shelf and mid bands at
 * exactly 0 dB skip the tables and return default coefficients. No state is kept between calls.
 */
#include "effects/quenlar/dsp/BandDesign.h"

#include "effects/quenlar/dsp/FitTables.h"

#include <algorithm>
#include <cmath>

namespace quenlar::dsp
{
namespace
{
constexpr double pi = 3.141592653589793238;
// Stays just below pi because designPeaking takes the tangent of half the bandwidth, which has its
// pole at pi / 2.
constexpr double widestBand = 3.141278494324434; // pi x 0.9999

/** Segment and fraction of a value on an axis: the value is clamped to the ends; the segment is
    the number of inner breakpoints strictly below it, so the top end lands on the last segment
    with fraction 1. */
struct Position
{
    size_t index;
    double fraction;
};

// The axis must rise strictly, or the division could be by zero. On an axis of 1, 2, 4 the value 3
// gives index 1 and fraction 0.5, while 2 gives index 0 and fraction 1. The index never exceeds N
// - 2, so callers can read index + 1.
template <size_t N>
Position locate (const std::array<double, N>& axis, double value) noexcept
{
    const double v = std::clamp (value, axis.front(), axis.back());
    size_t index = 0;
    for (size_t k = 1; k + 1 < N; ++k)
        if (axis[k] < v)
            ++index;
    return { index, (v - axis[index]) / (axis[index + 1] - axis[index]) };
}

// Gain picks two neighbouring rows and frequency two columns. Each row is blended along frequency
// first, then the two results are blended along gain.
double bilinear (const tables::ShelfTable& t, Position g, Position f) noexcept
{
    const double u = f.fraction, w = g.fraction;
    const auto& lo = t[g.index].values;
    const auto& hi = t[g.index + 1].values;
    return ((1.0 - u) * lo[f.index] + u * lo[f.index + 1]) * (1.0 - w) + ((1.0 - u) * hi[f.index] + u * hi[f.index + 1]) * w;
}

double trilinear (const tables::MidTable& t, Position g, Position f, Position q) noexcept
{
    double sum = 0.0;
    for (size_t dg = 0; dg < 2; ++dg)
        for (size_t df = 0; df < 2; ++df)
            for (size_t dq = 0; dq < 2; ++dq)
            {
                // The eight weights sum to 1; with all three fractions at 0.5 each is 0.125.
                // Values are stored flat with three Qs per frequency, so frequency 2 and Q 1 are
                // at 2 * 3 + 1 = 7.
                const double weight = (df != 0 ? f.fraction : 1.0 - f.fraction) * (dg != 0 ? g.fraction : 1.0 - g.fraction)
                                      * (dq != 0 ? q.fraction : 1.0 - q.fraction);
                // A corner of weight 0 is not read.
                if (weight != 0.0)
                    sum += weight * t[g.index + dg].values[(f.index + df) * 3 + q.index + dq];
            }
    return sum;
}

ShelfFit shelfFit (const tables::ShelfTable& F, const tables::ShelfTable& y, const tables::ShelfTable& z,
                   const std::array<double, 4>& freqAxis, double gainDb, double frequency) noexcept
{
    // The position is found once and used for all three tables, so F, y and z come from the same
    // point.
    const auto g = locate (tables::shelfGainAxis, gainDb);
    const auto f = locate (freqAxis, frequency);
    return { bilinear (F, g, f), bilinear (y, g, f), bilinear (z, g, f) };
}

PeakFit midFit (const tables::MidTable& F, const tables::MidTable& G, const tables::MidTable& B,
                const std::array<double, 3>& freqAxis, double gainDb, double frequency, double q) noexcept
{
    const auto g = locate (tables::midGainAxis, gainDb);
    const auto f = locate (freqAxis, frequency);
    const auto r = locate (tables::midQAxis, q);
    // The G table stores gain minus one: an entry of 0 means unity and 0.5 means a linear gain of
    // 1.5.
    return { trilinear (F, g, f, r), 1.0 + trilinear (G, g, f, r), trilinear (B, g, f, r) };
}

// Bilinear transform (K = 2 fs, no prewarping) of (s^2 + y w s + (1 + z) w^2) / (s^2 + y w s + w^2).
Section lowShelf (const ShelfFit& fit, double fs) noexcept
{
    // At DC the transfer function reduces to 1 + z and at Nyquist to 1, so z = 1 doubles the lows,
    // about +6 dB. F is in hertz. Without prewarping the digital corner falls below F as F nears
    // Nyquist: 10 kHz at a 48 kHz rate lands near 8.85 kHz.
    const double K = 2.0 * fs, w = 2.0 * pi * fit.F;
    const double D = K * K + fit.y * w * K + w * w;
    const double A = (1.0 + fit.z) * w * w;
    return { (K * K + fit.y * w * K + A) / D, 2.0 * (A - K * K) / D, (K * K - fit.y * w * K + A) / D, 2.0 * (w * w - K * K) / D,
             (K * K - fit.y * w * K + w * w) / D };
}

// The same of ((1 + z) s^2 + y w s + w^2) / (s^2 + y w s + w^2).
Section highShelf (const ShelfFit& fit, double fs) noexcept
{
    // Mirror image of lowShelf: the 1 + z factor sits on the K squared term, so Nyquist gets the
    // shelf gain and DC stays at 1.
    const double K = 2.0 * fs, w = 2.0 * pi * fit.F;
    const double D = K * K + fit.y * w * K + w * w;
    const double A = (1.0 + fit.z) * K * K;
    return { (A + fit.y * w * K + w * w) / D, 2.0 * (w * w - A) / D, (A - fit.y * w * K + w * w) / D, 2.0 * (w * w - K * K) / D,
             (K * K - fit.y * w * K + w * w) / D };
}

// Fills the first section and leaves the second as constructed.
Coefficients single (const Section& s) noexcept
{
    Coefficients c;
    c.first = s;
    return c;
}
} // namespace

// The comparison is exact on purpose, so a section that merely comes close to passing the signal
// unchanged is not reported as an identity. NaN also fails it.
bool isIdentity (const Section& s) noexcept { return s.b0 == 1.0 && s.b1 == 0.0 && s.b2 == 0.0 && s.a1 == 0.0 && s.a2 == 0.0; }

bool isIdentity (const Coefficients& c) noexcept { return isIdentity (c.first) && isIdentity (c.second); }

bool coefficientsAreFinite (const Coefficients& c) noexcept
{
    // Checks all ten numbers, five per section, since one NaN or infinity would stay in a
    // recursive filter's state.
    for (const auto* s : { &c.first, &c.second })
        for (const double v : { s->b0, s->b1, s->b2, s->a1, s->a2 })
            if (! std::isfinite (v))
                return false;
    return true;
}

// Straight-line interpolation between table points; a knob value beyond either end gets that end's
// corner.
double highPassCorner (double knob) noexcept
{
    const auto p = locate (tables::highPassKnob, knob);
    return tables::highPassCorner[p.index] + p.fraction * (tables::highPassCorner[p.index + 1] - tables::highPassCorner[p.index]);
}

ShelfFit lowShelfFit (double gainDb, double frequency) noexcept
{
    return shelfFit (tables::lowShelfF, tables::lowShelfY, tables::lowShelfZ, tables::lowShelfFreqAxis, gainDb, frequency);
}

ShelfFit highShelfFit (double gainDb, double frequency) noexcept
{
    return shelfFit (tables::highShelfF, tables::highShelfY, tables::highShelfZ, tables::highShelfFreqAxis, gainDb, frequency);
}

// An integer selector: 0 takes the first table set and every other value the second. Fractional
// variants are blended in designBand.
PeakFit lowMidFit (double gainDb, double frequency, double q, int variant) noexcept
{
    return variant == 0 ? midFit (tables::lowMid0F, tables::lowMid0G, tables::lowMid0B, tables::lowMidFreqAxis, gainDb, frequency, q)
                        : midFit (tables::lowMid1F, tables::lowMid1G, tables::lowMid1B, tables::lowMidFreqAxis, gainDb, frequency, q);
}

PeakFit highMidFit (double gainDb, double frequency, double q, int variant) noexcept
{
    return variant == 0 ? midFit (tables::highMid0F, tables::highMid0G, tables::highMid0B, tables::highMidFreqAxis, gainDb, frequency, q)
                        : midFit (tables::highMid1F, tables::highMid1G, tables::highMid1B, tables::highMidFreqAxis, gainDb, frequency, q);
}

// Builds a peak from prescribed linear gains: G0 at DC, G at the centre w0, GB at the band edges
// and G1 at Nyquist. w0 and Dw are in radians per sample and must stay below pi.
Section designPeaking (double G0, double G, double GB, double w0, double Dw, double G1) noexcept
{
    // A peak no different from the DC gain would make F or G00 vanish, and both are divisors
    // below.
    if (std::abs (G - G0) < 1e-12)
        return {};
    const double F = std::abs (G * G - GB * GB);
    const double G00 = std::abs (G * G - G0 * G0);
    const double F00 = std::abs (GB * GB - G0 * G0);
    const double G11 = std::abs (G * G - G1 * G1);
    // The floor, relative to F, keeps F00 / F11 finite when the band-edge gain equals the Nyquist
    // gain.
    const double F11 = std::max (std::abs (GB * GB - G1 * G1), 1e-12 * F);
    const double G01 = std::abs (G * G - G0 * G1);
    const double F01 = std::abs (GB * GB - G0 * G1);

    const double t = std::tan (w0 / 2.0);
    // Squared centre frequency on the tangent scale, corrected for a Nyquist gain that differs
    // from the DC gain. When the two are equal the ratio is 1 and W2 is plain tan squared.
    const double W2 = std::sqrt (G11 / G00) * t * t;
    const double DW = (1.0 + std::sqrt (F00 / F11) * W2) * std::tan (Dw / 2.0);
    const double C = F11 * DW * DW - 2.0 * W2 * (F01 - std::sqrt (F00 * F11));
    const double Dd = 2.0 * W2 * (G01 - std::sqrt (G00 * G11));
    // Rounding can push the sum slightly below zero; the limit keeps the root from turning into
    // NaN.
    const double A = std::sqrt (std::max (0.0, (C + Dd) / F));
    // The numerator's bandwidth term pairs G^2 with C and GB^2 with Dd: then the gain is exactly G
    // at w0, G0 at DC and G1 at Nyquist.
    const double Bb = std::sqrt (std::max (0.0, (G * G * C + GB * GB * Dd) / F));
    const double norm = 1.0 + W2 + A;
    // At z = 1 the numerator sums to 4 G0 W2 and the denominator to 4 W2, leaving G0. At z = -1
    // they give 4 G1 and 4, leaving G1.
    return { (G1 + G0 * W2 + Bb) / norm, -2.0 * (G1 - G0 * W2) / norm, (G1 - Bb + G0 * W2) / norm, -2.0 * (1.0 - W2) / norm,
             (1.0 + W2 - A) / norm };
}

Section peakingFromFit (double F, double G, double B, double fs) noexcept
{
    // Unity gain needs no filter, and a gain or bandwidth of zero or less would break the roots
    // and divisions below.
    if (std::abs (G - 1.0) < 1e-6 || G <= 0.0 || B <= 0.0)
        return {};
    // Keeps the centre under Nyquist so that the tangent of w0 / 2 stays finite; at 48 kHz the cap
    // is 23952 Hz.
    const double fc = std::min (0.499 * fs, F);
    // Makes boost and cut mirror each other. With B = 1, gains of 4 and 0.25 both give D = 0.5,
    // and n and d below swap values, so the Nyquist gains are reciprocal.
    const double D = G >= 1.0 ? B / std::sqrt (G) : B * std::sqrt (G);
    const double r = 0.5 * fs / fc;
    const double h = (1.0 - r * r) * (1.0 - r * r);
    const double n = G >= 1.0 ? (r * G * D) * (r * G * D) : (r * D) * (r * D);
    const double d = G >= 1.0 ? (r * D) * (r * D) : (r * D / G) * (r * D / G);
    // The prototype's gain at Nyquist.
    const double GN = std::sqrt ((h + n) / (h + d));
    const double w0 = 2.0 * pi * fc / fs;
    // The geometric mean is halfway in decibels between the Nyquist and peak gains, so the band
    // edges lie between the two. For 1.58 and 4 it is about 2.51.
    const double GB = std::sqrt (GN * G);
    const double t = GB * GB;
    const double u = G >= 1.0 ? (G * G - t) / (t - 1.0) : (t / (G * G) - 1.0) / (1.0 - t);
    double delta = std::sqrt (u) * D;
    // The negated test also catches NaN, which arises when u is negative or is 0 / 0. The fitted
    // bandwidth then stands in unconverted.
    if (! std::isfinite (delta) || ! (delta > 0.0))
        delta = B;
    const double Dw = std::min (widestBand, delta * w0);
    return designPeaking (1.0, G, GB, w0, Dw, GN);
}

Coefficients designMid (int band, double gainDb, double frequency, double q, int variant, double fs) noexcept
{
    // Tests for exactly zero; a gain of 0.01 dB still goes through the tables.
    if (gainDb == 0.0)
        return {};
    const auto fit = band == lowMidBand ? lowMidFit (gainDb, frequency, q, variant) : highMidFit (gainDb, frequency, q, variant);
    return single (peakingFromFit (fit.F, fit.G, fit.B, fs));
}

Coefficients designBand (int band, double gainDb, double frequency, double q, double variant, double fs) noexcept
{
    const double K = 2.0 * fs;
    switch (band)
    {
        case highPassBand:
        {
            // Third-order Butterworth: a first-order section and a second-order one with Q = 1.
            const double w = 2.0 * pi * highPassCorner (frequency);
            // The gain, q and variant arguments play no part for this band, and `frequency` is the
            // knob value, not the corner itself.
            Coefficients c;
            c.first = { K / (w + K), -K / (w + K), 0.0, (w - K) / (w + K), 0.0 };
            const double D = K * K + w * K + w * w;
            // Both numerators sum to zero, so DC is blocked, and both sections reach a gain of 1
            // at Nyquist. The sections run at the same corner w.
            c.second = { K * K / D, -2.0 * K * K / D, K * K / D, 2.0 * (w * w - K * K) / D, (K * K - w * K + w * w) / D };
            return c;
        }
        case lowShelfBand: return gainDb == 0.0 ? Coefficients {} : single (lowShelf (lowShelfFit (gainDb, frequency), fs));
        case highShelfBand: return gainDb == 0.0 ? Coefficients {} : single (highShelf (highShelfFit (gainDb, frequency), fs));
        case lowMidBand:
        case highMidBand:
        {
            // At or beyond either end one design is enough, which saves the second table lookup
            // and the blend.
            if (variant <= 0.0)
                return designMid (band, gainDb, frequency, q, 0, fs);
            if (variant >= 1.0)
                return designMid (band, gainDb, frequency, q, 1, fs);
            const auto c0 = designMid (band, gainDb, frequency, q, 0, fs).first;
            const auto c1 = designMid (band, gainDb, frequency, q, 1, fs).first;
            const auto mix = [variant] (double a, double b) { return a + (b - a) * variant; };
            // Blends coefficient by coefficient: at variant 0.25, b0 values of 1 and 2 give 1.25.
            // The stable region for a1 and a2 is convex, so blending two stable sections gives a
            // stable one. Only `first` is needed because designMid puts the whole filter there.
            return single ({ mix (c0.b0, c1.b0), mix (c0.b1, c1.b1), mix (c0.b2, c1.b2), mix (c0.a1, c1.a1), mix (c0.a2, c1.a2) });
        }
        default: return {};
    }
}
} // namespace quenlar::dsp
