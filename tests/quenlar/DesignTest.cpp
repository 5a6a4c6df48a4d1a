// The band designs: the committed fit tables (shape, axes, sums and spot values as the fits
// printed them), the high-pass corners, the shelves' end gains, the peaking designs' exact gains
// at the centre, DC and Nyquist, the variant crossfade and the Nyquist clamp.
#include "effects/quenlar/dsp/BandDesign.h"
#include "effects/quenlar/dsp/FitTables.h"
#include "tests/quenlar/Response.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
using namespace quenlar::dsp;
using quenlar::test::decibels;
using quenlar::test::magnitude;

template <typename Table>
double sumOf (const Table& t)
{
    double sum = 0.0;
    for (const auto& row : t)
        for (const double v : row.values)
            sum += v;
    return sum;
}

// The axis needs at least as many entries as the table has rows, since r indexes both. Comparisons
// are exact because nothing is computed from the stored values.
template <typename Table, size_t N>
void expectRowsOnAxis (const Table& t, const std::array<double, N>& axis, bool zeroRowIsZero)
{
    for (size_t r = 0; r < t.size(); ++r)
    {
        EXPECT_EQ (t[r].gainDb, axis[r]);
        if (zeroRowIsZero && axis[r] == 0.0)
        {
            for (const double v : t[r].values)
            {
                EXPECT_EQ (v, 0.0);
            }
        }
    }
}

TEST (QuenlarTables, ShapesAxesSumsAndSpotValues)
{
    namespace t = tables;
    // Each row holds its gain beside the values, hence 5 and 10 doubles per row; padding or a lost
    // column would break the build.
    static_assert (sizeof (t::lowShelfF) / sizeof (double) == 5 * 5, "a shelf table is 5 rows of gain and 4 values");
    static_assert (sizeof (t::lowMid0F) / sizeof (double) == 5 * 10, "a mid table is 5 rows of gain and 9 values");

    // offset marks the tables whose 0 dB row must be all zeros. For z that row makes a shelf's end
    // gain, 1 + z, exactly 1, so no boost or cut remains.
    const struct
    {
        const char* name;
        const t::ShelfTable* table;
        double sum;
        bool offset;
    } shelves[] = {
        { "low F", &t::lowShelfF, 25719.956171, false },  { "low y", &t::lowShelfY, 72.095135, false },
        { "low z", &t::lowShelfZ, 26.629797, true },      { "high F", &t::highShelfF, 26975.005157, false },
        { "high y", &t::highShelfY, 43.314683, false },   { "high z", &t::highShelfZ, 30.810000, true },
    };
    for (const auto& s : shelves)
    {
        SCOPED_TRACE (s.name);
        // The totals carry six decimals, so the tolerance covers their rounding yet catches a
        // single value that is off by more than that.
        EXPECT_NEAR (sumOf (*s.table), s.sum, 1e-6);
        expectRowsOnAxis (*s.table, t::shelfGainAxis, s.offset);
    }

    const struct
    {
        const char* name;
        const t::MidTable* table;
        double sum;
        bool offset;
    } mids[] = {
        { "low mid v0 F", &t::lowMid0F, 45082.924236, false },   { "low mid v0 G", &t::lowMid0G, 99.435387, true },
        { "low mid v0 B", &t::lowMid0B, 128.351380, false },     { "low mid v1 F", &t::lowMid1F, 10878.302307, false },
        { "low mid v1 G", &t::lowMid1G, 102.595223, true },      { "low mid v1 B", &t::lowMid1B, 126.748884, false },
        { "high mid v0 F", &t::highMid0F, 138867.050363, false }, { "high mid v0 G", &t::highMid0G, 92.375770, true },
        { "high mid v0 B", &t::highMid0B, 127.449867, false },   { "high mid v1 F", &t::highMid1F, 402362.845980, false },
        { "high mid v1 G", &t::highMid1G, 93.352939, true },     { "high mid v1 B", &t::highMid1B, 129.072913, false },
    };
    for (const auto& m : mids)
    {
        SCOPED_TRACE (m.name);
        EXPECT_NEAR (sumOf (*m.table), m.sum, 1e-6);
        expectRowsOnAxis (*m.table, t::midGainAxis, m.offset);
    }

    // A table corner is read as it stands; halfway between rows and columns is the plain mean.
    const auto corner = lowShelfFit (17.0, 30.0);
    // No tolerance here: interpolation at a corner must return the stored value unchanged, without
    // rounding.
    EXPECT_EQ (corner.F, 249.971787);
    EXPECT_EQ (corner.y, 9.9988028);
    EXPECT_EQ (corner.z, 7.79983705);
    const auto half = lowShelfFit (3.4, 65.0);
    EXPECT_NEAR (half.F, 844.9984845, 1e-9);
    EXPECT_NEAR (half.y, 4.16785988, 1e-9);
    EXPECT_NEAR (half.z, 0.30000092375, 1e-12);
}

TEST (QuenlarDesigns, HighPassCornersAndSlope)
{
    // Knob settings of 5 and 900 lie outside the range and must give the end corners, 24.16 and
    // 410 Hz.
    const struct
    {
        double knob, corner;
    } cases[] = { { 16, 24.16 }, { 70, 49 }, { 120, 115 }, { 350, 410 }, { 5, 24.16 }, { 900, 410 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.knob);
        EXPECT_DOUBLE_EQ (highPassCorner (c.knob), c.corner);
        const auto design = designBand (highPassBand, 0.0, c.knob, 1.0, 0.0, 48000.0);
        // The high-pass has no gain control, so the 0.0 passed here must not turn it into an
        // identity as it does for the other bands.
        EXPECT_FALSE (isIdentity (design));
        EXPECT_NEAR (decibels (magnitude (design, c.corner, 48000.0)), -3.01, 0.02);
        // An octave below the corner a third-order Butterworth response is down 10 log10 (1 + 2^6)
        // = 18.1 dB. This fixes the slope; the level at the corner alone would not tell one order
        // from another.
        EXPECT_NEAR (decibels (magnitude (design, c.corner / 2.0, 48000.0)), -18.1, 0.1);
        EXPECT_NEAR (decibels (magnitude (design, 10000.0, 48000.0)), 0.0, 0.01);
    }
    EXPECT_DOUBLE_EQ (highPassCorner (250.0), 200.0);
}

TEST (QuenlarDesigns, ZeroGainIsIdentityAndShelvesReachTheirEndGains)
{
    // A variant of 0.5 blends two designs, so this also checks that the blend of two identities is
    // an identity.
    for (const int band : { lowShelfBand, lowMidBand, highMidBand, highShelfBand })
        for (const double variant : { 0.0, 0.5, 1.0 })
            EXPECT_TRUE (isIdentity (designBand (band, 0.0, 1000.0, 1.0, variant, 48000.0))) << band << " " << variant;

    const auto low = designBand (lowShelfBand, 17.0, 30.0, 1.0, 0.0, 48000.0);
    // At DC the shelf's gain is 1 + z: 1 + 7.79983705 = 8.7998, or 18.89 dB, not the 17 dB on the
    // knob.
    EXPECT_NEAR (magnitude (low, 0.0, 48000.0), 1.0 + 7.79983705, 1e-9);
    EXPECT_NEAR (decibels (magnitude (low, 0.0, 48000.0)), 18.89, 0.005);
    EXPECT_NEAR (magnitude (low, 24000.0, 48000.0), 1.0, 1e-9);

    const auto fit = highShelfFit (-6.8, 10000.0);
    const auto high = designBand (highShelfBand, -6.8, 10000.0, 1.0, 0.0, 48000.0);
    EXPECT_NEAR (magnitude (high, 24000.0, 48000.0), 1.0 + fit.z, 1e-9);
    EXPECT_NEAR (magnitude (high, 0.0, 48000.0), 1.0, 1e-9);
}

// The peaking section is exactly G at its centre, 1 at DC and the prototype's gain at Nyquist;
// the published listener figures of the low mid at 1 kHz, Q 1.5 follow.
TEST (QuenlarDesigns, PeakingGainsAtCentreDcAndNyquist)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const int band : { lowMidBand, highMidBand })
            for (const int variant : { 0, 1 })
                for (const double gain : { -20.0, -8.0, 3.0, 8.0, 20.0 })
                {
                    const auto fit = band == lowMidBand ? lowMidFit (gain, 1000.0, 1.5, variant) : highMidFit (gain, 3000.0, 0.7, variant);
                    const auto s = peakingFromFit (fit.F, fit.G, fit.B, rate);
                    // Repeats the design's clamp: a centre above 0.499 of the rate is held there,
                    // so the expected values must use the same fc.
                    const double fc = std::min (0.499 * rate, fit.F);
                    EXPECT_NEAR (magnitude (s, fc, rate), fit.G, 1e-9 * fit.G);
                    EXPECT_NEAR (magnitude (s, 0.0, rate), 1.0, 1e-9);
                    // The prototype's gain at Nyquist: (s^2 + B sqrt(G) s + 1) / (s^2 + B / sqrt(G) s + 1) at s = j fs/2 / fc.
                    const double w = rate / 2.0;
                    // At f = fc, s = j and s^2 + 1 vanishes, leaving B sqrt(G) / (B / sqrt(G)) =
                    // G, so the bandwidth does not affect the centre gain. At Nyquist both terms
                    // matter, and a plain bilinear transform would give 1 there.
                    const auto analogue = [&] (double f)
                    {
                        const std::complex<double> s1 (0.0, f / fc);
                        return std::abs ((s1 * s1 + fit.B * std::sqrt (fit.G) * s1 + 1.0) / (s1 * s1 + fit.B / std::sqrt (fit.G) * s1 + 1.0));
                    };
                    EXPECT_NEAR (magnitude (s, w, rate), analogue (w), 1e-9);
                }

    // The peaks lie off the knob settings: 8 dB at 1000 Hz on the knobs gives 8.46 dB at 891.25
    // Hz. Going through designBand checks the fit and the section together.
    const struct
    {
        double gain, hz, expectedDb;
    } peaks[] = { { 8.0, 891.25, 8.46 }, { 20.0, 1052.0, 21.20 }, { -8.0, 916.2, -6.96 } };
    for (const auto& p : peaks)
    {
        const auto design = designBand (lowMidBand, p.gain, 1000.0, 1.5, 0.0, 48000.0);
        EXPECT_NEAR (decibels (magnitude (design, p.hz, 48000.0)), p.expectedDb, 0.01) << p.gain;
    }
}

TEST (QuenlarDesigns, VariantCrossfadeAndNyquistClamp)
{
    const auto a = designMid (lowMidBand, 6.0, 700.0, 1.2, 0, 48000.0).first;
    const auto b = designMid (lowMidBand, 6.0, 700.0, 1.2, 1, 48000.0).first;
    const auto half = designBand (lowMidBand, 6.0, 700.0, 1.2, 0.5, 48000.0).first;
    // The blend is on the coefficients, not the fit parameters, so half is not the design for
    // averaged F, G and B. Exact equality relies on the same arithmetic, a + (b - a) * 0.5.
    EXPECT_EQ (half.b0, a.b0 + (b.b0 - a.b0) * 0.5);
    EXPECT_EQ (half.b1, a.b1 + (b.b1 - a.b1) * 0.5);
    EXPECT_EQ (half.b2, a.b2 + (b.b2 - a.b2) * 0.5);
    EXPECT_EQ (half.a1, a.a1 + (b.a1 - a.a1) * 0.5);
    EXPECT_EQ (half.a2, a.a2 + (b.a2 - a.a2) * 0.5);

    // A times-3 cut at 7 kHz centres near 19 kHz, above 0.499 of 32 kHz: the dip sits at 15968 Hz.
    const auto fit = highMidFit (-20.0, 7000.0, 1.5, 1);
    // Without a fit above 15968 Hz the clamp would not be reached, and the checks below would
    // prove nothing about it.
    ASSERT_GT (fit.F, 0.499 * 32000.0);
    const auto design = designBand (highMidBand, -20.0, 7000.0, 1.5, 1.0, 32000.0);
    EXPECT_TRUE (coefficientsAreFinite (design));
    EXPECT_NEAR (magnitude (design, 0.499 * 32000.0, 32000.0), fit.G, 1e-9 * fit.G);
}

TEST (QuenlarDesigns, FiniteTestLooksAtAllTenValues)
{
    Coefficients c;
    EXPECT_TRUE (coefficientsAreFinite (c));
    // k below 5 picks a field of the first section, the rest one of the second; even k plants a
    // NaN and odd k an infinity. So k = 7 makes second.b2 infinite. One bad value among the ten
    // must be enough to fail.
    for (int k = 0; k < 10; ++k)
    {
        Coefficients bad;
        auto& s = k < 5 ? bad.first : bad.second;
        double* fields[] { &s.b0, &s.b1, &s.b2, &s.a1, &s.a2 };
        *fields[k % 5] = k % 2 == 0 ? std::nan ("") : INFINITY;
        EXPECT_FALSE (coefficientsAreFinite (bad)) << k;
    }
}
} // namespace
