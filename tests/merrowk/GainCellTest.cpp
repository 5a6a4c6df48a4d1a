/*
 * Feeds the optimised GainCell and a plain reference the same generated samples, one frame at a
 * time, and compares output and gain reduction. In the reference, a frame takes its gain from the
 * detector state left by earlier frames, then its own peak after that gain updates the detector,
 * and finally the channels are coloured separately. Detector state is shared between the channels
 * while filter state is per channel, so frames must arrive in order and a fresh pair of cells is
 * needed for each case.
 */
#include "effects/merrowk/dsp/GainCell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace merrowk::dsp;

namespace
{
/** The gain cell written plainly, step by step as the model is described, with std::pow for the
    attack law and the soft clip and a logarithm for every blend: the reference the optimised cell
    (two-lane colouration, square-root knee, logarithmic attack law) must match. */
struct PlainCell
{
    int ratio = 0, revision = 1;
    bool compression = true;
    double fast = 0, reservoir = 0, slow = 0, attackIncrement = 0;
    double lowpass[2] {}, highpass[2] {}, dc[2] {}, bump1[2] {}, bump2[2] {}, squareHighpass[2] {}, follower[2] {};
    double gainReduction = 0;

    // Decaying states are cut to exact zero below 1e-30, so they never linger as slow denormal
    // numbers.
    static double flush (double x) { return std::abs (x) < 1e-30 ? 0.0 : x; }

    void process (const double* x, int n, double inputGain, const Ballistics& b, const FilterSet& f, double* out)
    {
        struct Colour
        {
            // start and end are follower levels in dB between which the even term changes over;
            // negative and positive are the clip limits for each polarity.
            double start, end, negative, positive, even, odd, knee;
        };
        const Colour colours[2] { { -0.4, 5.051645057189397, 0.6303883903413486, 5.975689413946666, 0.04321580066871535,
                                    0.04352801253471311, 8.707780590445477 },
                                  { -0.4, 9.0, 0.65, 6.0, 0.0448, 0.0467, 8.0 } };
        const auto& curve = Curves::get().gainReduction[(size_t) Curves::gainReductionIndex (revision, ratio)];
        const auto offset = Curves::offset (revision, ratio);

        double staged[2] {}, filtered[2] {};
        for (int j = 0; j < n; ++j)
        {
            // First-order lowpass with one stored state per channel. Only the audio path uses v;
            // the detector below reads the unfiltered staged samples.
            const auto v = f.lowpassA * x[j] + lowpass[j];
            lowpass[j] = flush (f.lowpassA * x[j] - f.lowpassC * v);
            staged[j] = x[j] * inputGain;
            filtered[j] = v * inputGain;
        }
        double g = 1.0;
        gainReduction = 0.0;
        // The weights sum to 1. Both states start at zero, so the first frame passes at unity
        // gain.
        const auto level = 0.29613433172622283 * fast + 0.7038656682737772 * slow;
        if (compression && level > 0.0)
        {
            // The curve has four steps per dB from -40 dB: a sum of 0.1 is -20 dB, giving position
            // 80. The detector stores level above the offset, hence adding it back here.
            const auto position = 4.0 * (20.0 * std::log10 (level + offset) + 40.0);
            gainReduction = std::max (0.0, Curves::gainReductionAt (curve, position));
            g = std::pow (10.0, -gainReduction / 20.0);
        }
        if (compression)
        {
            // The louder channel drives the one shared gain, which keeps the stereo image steady.
            double peak = 0.0;
            for (int j = 0; j < n; ++j)
                peak = std::max (peak, std::abs (g * staged[j]));
            // The old slow value is kept because the reservoir line still needs it after slow is
            // overwritten.
            const auto s = slow;
            slow = b.m11 * s + b.m12 * reservoir;
            reservoir = b.m21 * s + b.m22 * reservoir;
            const auto rel = peak - offset;
            // Pulls fast and slow towards their weighted mean without moving that mean. With fast
            // 1, slow 0 and relaxation 0.5, h is 0.277 and they become 0.638 and 0.138.
            const auto h = (0.3830987211438458 * fast + slow) / 1.383098721143846;
            fast = h + (fast - h) * f.relaxation;
            slow = h + (slow - h) * f.relaxation;
            const auto diff = rel - fast;
            double w = 0.0;
            // With diff and rel both 0.1 the powers are 1 and w is 0.1 times attackStep. The cap
            // at diff keeps a large step from aiming past the target.
            if (diff > 0.0)
                w = std::min (diff, diff * b.attackStep * std::pow (diff / 0.1, 0.6189307314052839)
                                        * std::pow (rel / 0.1, -0.7024769618491206));
            attackIncrement += (w - attackIncrement) * b.attackSmoothing;
            if (attackIncrement > 0.0)
                fast += attackIncrement;
            fast = flush (fast);
            reservoir = flush (reservoir);
            slow = flush (slow);
            attackIncrement = flush (attackIncrement);
        }
        else
        {
            // Clearing the detector means compression switched back on starts from unity gain.
            fast = reservoir = slow = attackIncrement = 0.0;
        }
        const auto r = revision;
        const auto& c = colours[r];
        for (int j = 0; j < n; ++j)
        {
            const auto u = g * filtered[j];
            const auto a = f.highpassK[r] * u + highpass[j];
            highpass[j] = flush (-f.highpassK[r] * u - f.highpassP[r] * a);
            const auto bb = f.squareHighpassK[r] * u * u + squareHighpass[j];
            squareHighpass[j] = flush (-f.squareHighpassK[r] * u * u - f.squareHighpassP[r] * bb);
            follower[j] = std::abs (u) > f.peakRelease[r] * follower[j] ? std::abs (u) : flush (f.peakRelease[r] * follower[j]);
            // In revision 1 a follower level of 4.3 dB gives beta 0.5. The 1e-30 avoids the
            // logarithm of zero.
            const auto beta = std::clamp ((20.0 * std::log10 (follower[j] + 1e-30) - c.start) / (c.end - c.start), 0.0, 1.0);
            const auto shaped = u + c.odd * u * std::abs (u) + c.even * ((1.0 - beta) * a * a + beta * bb);
            const auto limit = shaped < 0.0 ? c.negative : c.positive;
            // Magnitude stays within limit: with limit 6 and knee 8, an input of 6 gives about
            // 5.5.
            const auto y = shaped / std::pow (1.0 + std::pow (std::abs (shaped) / limit, c.knee), 1.0 / c.knee);
            // DC blocker, needed because the even term and unequal clip limits can shift the mean.
            const auto z = y + dc[j];
            dc[j] = flush (0.99995 * z - y);
            out[j] = f.bumpB0 * z + bump1[j];
            // Must run before bump2 is updated, since it takes the previous sample's value.
            bump1[j] = flush (f.bumpB1 * z - f.bumpA1 * out[j] + bump2[j]);
            bump2[j] = flush (f.bumpB2 * z - f.bumpA2 * out[j]);
        }
    }
};
} // namespace

// The optimised cell against the plain one: every ratio and revision, mono and stereo, quiet to
// hot input, compression on and off.
TEST (GainCell, MatchesThePlainModel)
{
    FilterSet filters;
    filters.design (48000.0);
    Ballistics ballistics;
    ballistics.design (48000.0, 5.5, 3.25);
    // One generator runs through all cases, so adding or reordering a case changes the noise of
    // those after it.
    std::mt19937 rng (12);
    std::normal_distribution<double> noise (0.0, 1.0);

    for (const int channels : { 1, 2 })
        for (int revision = 0; revision < 2; ++revision)
            for (int ratio = 0; ratio < 5; ++ratio)
                for (const bool compression : { true, false })
                    for (const double level : { 0.01, 0.3, 3.0 })
                    {
                        SCOPED_TRACE (testing::Message() << channels << " ch, revision " << revision << ", ratio " << ratio
                                                         << (compression ? "" : ", off") << ", level " << level);
                        GainCell cell;
                        cell.setModel (ratio, revision, compression);
                        PlainCell plain;
                        plain.ratio = ratio;
                        plain.revision = revision;
                        plain.compression = compression;
                        double worst = 0.0, largest = 0.0;
                        for (int i = 0; i < 6000; ++i)
                        {
                            // Alternates 1500 loud samples with 1500 at a twentieth of the level,
                            // so both attack and release are exercised twice.
                            const auto burst = (i / 1500) % 2 == 0 ? 1.0 : 0.05;
                            const double x[2] { level * burst * (0.7 * std::sin (0.05 * i) + 0.3 * noise (rng)),
                                                level * burst * 0.5 * noise (rng) };
                            double a[2] {}, b[2] {};
                            cell.process (x, channels, 1.7, ballistics, filters, a);
                            plain.process (x, channels, 1.7, ballistics, filters, b);
                            for (int j = 0; j < channels; ++j)
                            {
                                worst = std::max (worst, std::abs (a[j] - b[j]));
                                largest = std::max (largest, std::abs (b[j]));
                            }
                            // Stops at the first mismatch, because a detector error feeds into
                            // later frames. The added 1 keeps the tolerance usable at zero
                            // reduction.
                            ASSERT_NEAR (cell.gainReduction, plain.gainReduction, 1e-9 * (1.0 + plain.gainReduction)) << i;
                        }
                        EXPECT_LE (worst, 1e-9 * largest);
                        // Two silent outputs would pass the relative check above, so the reference
                        // must produce signal.
                        EXPECT_GT (largest, 0.0);
                    }
}
