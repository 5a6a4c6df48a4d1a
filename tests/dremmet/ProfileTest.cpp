// The noise profile: its grid and bin forms, the default, the profile equalizer, one-frame
// learning and extraction, the adaptive tracker on silence, and the gain rule.
#include "effects/dremmet/dsp/NoiseProfile.h"
#include "effects/dremmet/dsp/SpectralUnit.h"
#include "tests/dremmet/EngineRuns.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{
using namespace dremmet::dsp;

/** P(X <= x) for X ~ Gamma(n, scale 1/n): 1 - e^-nx sum_{k<n} (nx)^k / k!. */
long double gammaCdf (int n, long double x)
{
    // term holds y^k / k! and is added before it advances, so the loop sums exactly the n terms k
    // = 0 to n - 1. For n = 1 the sum is 1 and the result is 1 - e^-x.
    long double term = 1.0L, sum = 0.0L;
    const long double y = n * x;
    for (int k = 0; k < n; ++k)
    {
        sum += term;
        term *= y / (k + 1);
    }
    return 1.0L - std::exp (-y) * sum;
}

TEST (DremmetProfile, PercentileBiasIsTheInverseTwentiethPercentileOfTheMeanOfExponentials)
{
    for (int n = 1; n <= 8; ++n)
    {
        // The upper end of 1 is enough, since the 20th percentile lies below the mean, which is 1.
        long double lo = 0.0L, hi = 1.0L;
        for (int i = 0; i < 200; ++i)
        {
            // The distribution rises with x, so mid replaces lo while the probability is under 0.2
            // and hi otherwise. For n = 1 this closes in on -ln 0.8 = 0.2231, whose inverse is
            // 4.4814.
            const long double mid = 0.5L * (lo + hi);
            (gammaCdf (n, mid) < 0.2L ? lo : hi) = mid;
        }
        EXPECT_NEAR (percentileBias[(size_t) n - 1], (double) (1.0L / lo), 2e-15) << n;
    }
}

TEST (DremmetProfile, GainRuleMatchesThePlainModel)
{
    struct Row
    {
        double level, reduction, knee;
        int mode;
        double expectedDb, tolerance;
    };
    // With a reduction of 24, the attenuation grows from almost nothing at level 20 to 22.79 dB at
    // -40, still short of the full 24. The row with no reduction has a tolerance of 0, so its
    // result must be exactly 0.
    const Row rows[] = {
        { 20.0, 24.0, 25.0, 1, 0.0061, 0.0001 }, { 0.6878, 24.0, 25.0, 1, 6.372, 0.001 }, { -40.0, 24.0, 25.0, 1, 22.79, 0.01 },
        { -10.0, 24.0, 40.0, 1, 19.94, 0.01 },   { 0.0, 24.0, 25.0, 2, 8.449, 0.001 },    { -40.0, 0.0, 25.0, 1, 0.0, 0.0 },
    };
    for (const auto& r : rows)
        EXPECT_NEAR (attenuationDb (r.level, r.reduction, r.knee, modeOffsetDb[(size_t) r.mode]), r.expectedDb, r.tolerance)
            << r.level << " dB, knee " << r.knee << ", mode " << r.mode;
}

TEST (DremmetProfile, DefaultDensityFollowsTheRate)
{
    std::vector<double> grid ((size_t) gridPoints);
    fillDefaultProfile (grid.data(), 48000.0);
    // The default spreads a power of -24 dB evenly from 0 Hz to half the rate, so the density is
    // 10^-2.4 divided by 24000 at 48 kHz. At 96 kHz the same power covers 48000 Hz and the density
    // halves.
    EXPECT_DOUBLE_EQ (grid[0], std::pow (10.0, -2.4) / 24000.0);
    EXPECT_DOUBLE_EQ (grid[8192], std::pow (10.0, -2.4) / 24000.0);

    Engine engine;
    engine.prepare (96000.0, 2);
    EXPECT_TRUE (engine.isGridDefault());
    EXPECT_DOUBLE_EQ (engine.getGrid (1)[4000], std::pow (10.0, -2.4) / 48000.0);

    Engine unprepared;
    unprepared.prepare (0.0, 2); // a rate that is not above 0 is taken as 48 kHz
    EXPECT_DOUBLE_EQ (unprepared.getGrid (0)[10], std::pow (10.0, -2.4) / 24000.0);
    EXPECT_EQ (unprepared.getSampleRate(), 48000.0);
}

TEST (DremmetProfile, GridAndBinsRoundTripAndPointsAboveNyquistRepeatTheLastBin)
{
    const int n = 4096;
    const double fs = 48000.0;
    std::vector<double> grid ((size_t) gridPoints, 3e-7), bins ((size_t) n / 2 + 1), back ((size_t) gridPoints);
    // A flat grid must give flat bins, which differ from it only by the factor binDensityScale;
    // going back divides that factor out again.
    gridToBins (grid.data(), n, fs, bins.data());
    for (const double b : bins)
        ASSERT_NEAR (b, 3e-7 * binDensityScale (n, fs), 1e-18);
    binsToGrid (bins.data(), n, fs, back.data());
    for (const double g : back)
        ASSERT_NEAR (g, 3e-7, 1e-20);

    // A ramp from 1 to 2049 gives each bin its own value, so a grid point past the end that took
    // any bin but the last would show.
    for (size_t j = 0; j < bins.size(); ++j)
        bins[j] = (double) j + 1.0;
    binsToGrid (bins.data(), n, fs, back.data());
    const double last = bins.back() / binDensityScale (n, fs);
    // The ceiling picks the first grid point at or above 24000 Hz, half the rate.
    for (int g = (int) std::ceil (24000.0 / gridSpacingHz); g < gridPoints; ++g)
        ASSERT_DOUBLE_EQ (back[(size_t) g], last) << g;
}

TEST (DremmetProfile, EqualizerBellNotchAndClampedBands)
{
    const double fs = 48000.0;
    auto bands = defaultBands();
    EXPECT_EQ (profileEqResponseDb (1000.0, fs, bands), 0.0) << "no band on";

    bands[2] = { true, 2, 1000.0, 6.0, 1.0 };
    EXPECT_NEAR (profileEqResponseDb (1000.0, fs, bands), 6.0, 0.005);
    // Octave offset at which the response falls to half its peak, in dB.
    const auto halfWidth = [&] (const std::array<BandPoint, numBands>& b)
    {
        // Bisection over 0 to 4 octaves above 1000 Hz: lo stays where the response is still above
        // 3 dB, half of the 6 dB peak. It relies on the response falling through 3 dB once in that
        // span.
        double lo = 0.0, hi = 4.0;
        for (int i = 0; i < 60; ++i)
        {
            const double mid = 0.5 * (lo + hi);
            (profileEqResponseDb (1000.0 * std::pow (2.0, mid), fs, b) > 3.0 ? lo : hi) = mid;
        }
        return lo;
    };
    const double bell = halfWidth (bands);
    // Only the type changes, so the peak must stay at 6 dB while the width shrinks to about an
    // eighth.
    bands[2].type = 1;
    EXPECT_NEAR (profileEqResponseDb (1000.0, fs, bands), 6.0, 0.005);
    EXPECT_NEAR (bell / halfWidth (bands), 8.0, 0.4);

    auto high = defaultBands();
    // 30000 Hz is above half the rate, so the band must act as if it were set to 0.49 * 48000 =
    // 23520 Hz.
    high[4] = { true, 2, 30000.0, 6.0, 1.0 };
    auto clamped = high;
    clamped[4].freq = 0.49 * fs;
    for (const double f : { 1000.0, 10000.0, 20000.0 })
        EXPECT_DOUBLE_EQ (profileEqResponseDb (f, fs, high), profileEqResponseDb (f, fs, clamped)) << f;
}

/** One Norm unit at 48 kHz fed `frame` as its newest hop (the rest of its window silent). */
struct OneFrame
{
    // Four hops fill one window, and a real signal of 4096 samples has 2049 distinct bins, from 0
    // Hz to half the rate.
    static constexpr int n = 4096, hop = 1024, bins = n / 2 + 1;
    SpectralUnit unit;
    TransientDetector detector;
    ProfileLearner learner;
    std::vector<double> grid = std::vector<double> ((size_t) gridPoints);
    std::vector<float> frame = qmtest::noise ((size_t) hop, 12u, -20.0);
    std::int64_t position = 0;

    // The grid is filled and the unit, detector and learner are prepared before restart, which is
    // handed all of them.
    OneFrame()
    {
        fillDefaultProfile (grid.data(), 48000.0);
        unit.prepare (n, 48000.0, 1);
        detector.prepare (256, std::exp (-1.0 / 32.0));
        learner.prepare (bins);
        unit.restart (grid.data(), EngineSettings {}, detector, learner);
    }

    bool feed (const std::vector<float>& hopSamples, const EngineSettings& s)
    {
        // The flag starts false for every hop and is passed to each push, so a caller learns of a
        // profile change by the hop in which it was reported. The position carries on across
        // calls, the first sample being 1.
        bool changed = false;
        for (const float x : hopSamples)
            unit.push (x, ++position, s, detector, learner, changed);
        return changed;
    }

    /** The plain DFT power of the frame as the unit saw it: Hann window, silence before. */
    std::vector<double> referencePower() const
    {
        std::vector<double> p ((size_t) bins);
        for (int j = 0; j < bins; ++j)
        {
            std::complex<double> sum;
            for (int k = 0; k < hop; ++k)
            {
                // The frame occupies the last quarter of the window, t = 3072 to 4095. The silent
                // samples before it add nothing to the sum and are left out.
                const int t = n - hop + k;
                // Dividing by n rather than n - 1 gives the periodic form of the Hann window.
                const double w = 0.5 - 0.5 * std::cos (2.0 * M_PI * t / n);
                sum += (double) frame[(size_t) k] * w * std::polar (1.0, -2.0 * M_PI * j * t / n);
            }
            p[(size_t) j] = std::norm (sum);
        }
        return p;
    }
};

TEST (DremmetProfile, LearningOneFrameGivesThatFramesPower)
{
    OneFrame f;
    EngineSettings learn;
    learn.learn = true;
    // The hop with learning on must report no change; the profile is replaced only in the next
    // hop, fed with learning off. That hop is silent, so the result can be held against the power
    // of the first frame alone.
    EXPECT_FALSE (f.feed (f.frame, learn));
    EXPECT_TRUE (f.feed (std::vector<float> ((size_t) OneFrame::hop, 0.0f), EngineSettings {}));
    const auto expected = f.referencePower();
    const auto& profile = f.unit.getProfile();
    // The relative part of the tolerance allows for float rounding, and the small fixed part
    // covers bins whose expected power is close to zero.
    for (int j = 1; j < OneFrame::bins - 1; ++j)
        ASSERT_NEAR (profile[(size_t) j], expected[(size_t) j], 1e-5 * expected[(size_t) j] + 1e-9) << j;
}

TEST (DremmetProfile, ExtractingOneFrameGivesItsCellLevelScaledToAMean)
{
    OneFrame f;
    EngineSettings extract;
    extract.extract = true;
    f.feed (f.frame, extract);
    EXPECT_TRUE (f.feed (std::vector<float> ((size_t) OneFrame::hop, 0.0f), EngineSettings {}));
    const auto p = f.referencePower();
    const auto& profile = f.unit.getProfile();
    int checked = 0;
    // The first and last bins are left out because the level averages each bin with both its
    // neighbours.
    for (int j = 1; j < OneFrame::bins - 1; ++j)
    {
        // The mean power of three bins in dB, shifted by 170 so that cells are 1 dB wide and start
        // at whole numbers. The 1e-30 keeps the logarithm finite at zero power.
        const double level = 10.0 * std::log10 ((p[(size_t) j - 1] + p[(size_t) j] + p[(size_t) j + 1]) / 3.0 + 1e-30) + 170.0;
        if (std::abs (level - std::round (level)) < 1e-3)
            continue; // too close to a cell edge for a float FFT
        const double l = std::floor (level);
        // The cell's lower edge plus 0.2 dB, less 1 dB, times the one-frame percentile bias
        // 4.4814, or 6.51 dB. A level of 150.6 falls in cell 150 and gives 150 - 170 + 0.2 - 1 +
        // 6.51 = -14.29 dB.
        const double expected = std::pow (10.0, (l - 170.0 + 0.2) / 10.0) * std::pow (10.0, -0.1) * 4.481420117724549;
        ASSERT_NEAR (profile[(size_t) j] / expected, 1.0, 1e-12) << j;
        ++checked;
    }
    // Guards against a loop that skips its way to a pass: of the 2047 bins visited, at most 46 may
    // lie too close to a cell edge.
    EXPECT_GT (checked, 2000);
}

TEST (DremmetProfile, LearnSwitchedOnAndOffWithoutAFrameChangesNothing)
{
    OneFrame f;
    const auto before = f.unit.getProfile();
    EngineSettings learn;
    learn.learn = true;
    // 100 samples are far fewer than a hop of 1024, so learning goes off again before a frame
    // completes. The silent hop that follows does complete one, and must neither report a change
    // nor alter the profile.
    std::vector<float> few (100, 0.5f);
    bool changed = false;
    for (const float x : few)
        f.unit.push (x, ++f.position, learn, f.detector, f.learner, changed);
    EXPECT_FALSE (f.feed (std::vector<float> ((size_t) OneFrame::hop, 0.0f), EngineSettings {}));
    EXPECT_EQ (f.unit.getProfile(), before);
}

TEST (DremmetProfile, AdaptiveTrackingLeavesTheProfileAloneOnSilence)
{
    Engine engine;
    EngineSettings s;
    s.adaptive = true;
    s.reduction = 20.0;
    engine.setSettings (s);
    engine.prepare (48000.0, 1);
    // auto makes a copy here, so the later comparisons are against the profile as it stood before
    // any audio.
    const auto before = engine.getUnit (0, 1).getProfile();
    dremmettest::runEngine (engine, s, std::vector<float> (48000 * 4, 0.0f));
    EXPECT_EQ (engine.getUnit (0, 1).getProfile(), before);

    // Noise well above the default profile pulls it up within a few seconds.
    dremmettest::runEngine (engine, s, qmtest::noise (48000 * 4, 8u, -6.0));
    // The profile holds power, so a factor of 10 means a rise of more than 10 dB in this bin.
    EXPECT_GT (engine.getUnit (0, 1).getProfile()[500], 10.0 * before[500]);
}

TEST (DremmetProfile, TransientsOffRaisesTheThresholdBy2Point3Decibels)
{
    for (const double transients : { 0.0, 5.0 })
    {
        Engine engine;
        EngineSettings s;
        s.threshold = -3.0;
        s.transients = transients;
        engine.setSettings (s);
        engine.prepare (48000.0, 1);
        // With transients at 0 the curve reads -3 + 2.3 = -0.7; at 5 it keeps the set -3. The
        // settings go in before prepare, and the curve is read without running any audio.
        EXPECT_NEAR (engine.getUnit (0, 1).getThresholdCurve()[300], transients > 0.0 ? -3.0 : -0.7, 1e-12);
    }
}
} // namespace
