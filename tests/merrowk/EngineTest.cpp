#include "tests/merrowk/EngineTestHelpers.h"
#include "tests/support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

using namespace merrowktest;

namespace
{
const char* const ratioNames[] { "4:1", "8:1", "12:1", "20:1", "All" };
const char* const revisionNames[] { "Early", "Late" };

Settings with (int ratio, int revision)
{
    Settings s;
    s.ratio = ratio;
    s.revision = revision;
    return s;
}

struct StaticPoint
{
    double inputDbfs, outputDbfs, reductionDb;
};

// Steady state of a 1 kHz sine at one level: output RMS level (as dBFS of a sine peak, so
// unity gain reads the input level) and the gain reduction, both over the last 0.2 s of 1 s.
StaticPoint measureStatic (const Settings& s, double levelDbfs, double rate = 48000.0)
{
    auto engine = preparedEngine (s, rate, 1);
    const auto n = (size_t) rate;
    const auto r = run (*engine, s, sine (n, levelDbfs, 1000.0, rate));
    const auto from = n - (size_t) (0.2 * rate);
    double reduction = 0.0;
    for (size_t b = r.reduction.size() - 15; b < r.reduction.size(); ++b)
        reduction = std::max (reduction, (double) r.reduction[b]);
    return { levelDbfs, gainToDb (rms (r.left, from, n) * std::sqrt (2.0)), reduction };
}

// One engine prepared with `first` runs the signal in parts, each up to its end sample with its own
// settings (as a host's automation would change them between blocks); the left outputs joined.
std::vector<float> runInParts (const Settings& first, const std::vector<float>& x, const std::vector<std::pair<Settings, size_t>>& parts)
{
    auto e = preparedEngine (first);
    std::vector<float> y;
    size_t start = 0;
    for (const auto& [settings, end] : parts)
    {
        const auto r = run (*e, settings, std::vector<float> (x.begin() + (long) start, x.begin() + (long) end));
        y.insert (y.end(), r.left.begin(), r.left.end());
        start = end;
    }
    return y;
}
} // namespace

TEST (Engine, StagingGainsOfTheControls)
{
    Settings s;
    s.input = 0.0;
    auto engine = preparedEngine (s);
    EXPECT_NEAR (gainToDb (engine->getInputGain (0)), 26.54, 0.005);
    s.input = -30.0;
    engine = preparedEngine (s);
    EXPECT_NEAR (gainToDb (engine->getInputGain (0)), 2.83, 0.005);
    EXPECT_NEAR (gainToDb (engine->getInputGain (1)), 0.0, 1e-9);
    for (int revision = 0; revision < 2; ++revision)
        EXPECT_NEAR (gainToDb (engine->getOutputGain (revision)), 6.343442947857919, 1e-9);
    EXPECT_NEAR (gainToDb (engine->getOutputGainAll (0)), 6.99, 0.005);
    EXPECT_NEAR (gainToDb (engine->getOutputGainAll (1)), 7.54, 0.005);
    s.input = -60.0;
    engine = preparedEngine (s);
    EXPECT_NEAR (std::log10 (engine->getInputGain (0)), -306.343442947857919 / 20.0, 1e-9);
}

// Silence in with the hum off gives exact zeros out, for every model, at every rate.
TEST (Engine, SilenceGivesExactZeros)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (int revision = 0; revision < 2; ++revision)
            for (int ratio = 0; ratio < 5; ++ratio)
            {
                auto s = with (ratio, revision);
                s.input = 0.0;
                auto engine = preparedEngine (s, rate);
                const auto r = run (*engine, s, std::vector<float> ((size_t) (0.1 * rate), 0.0f));
                EXPECT_EQ (peak (r.left), 0.0);
                EXPECT_EQ (peak (r.right), 0.0);
                EXPECT_EQ (engine->gainReductionPeak.load(), 0.0f);
            }
}

// The measured static curves: no reduction at -30 dBFS with the controls at their defaults;
// above threshold the reduction grows with every dB, and per dB the faster the higher the ratio.
TEST (Engine, StaticCurvesOfEveryRatioAndRevision)
{
    for (int revision = 0; revision < 2; ++revision)
    {
        double slopes[5] {};
        for (int ratio = 0; ratio < 5; ++ratio)
        {
            const auto s = with (ratio, revision);
            std::vector<StaticPoint> curve;
            std::printf ("static curve %s %s (input -30, output -18): in dBFS -> out dBFS / GR dB\n",
                         revisionNames[revision], ratioNames[ratio]);
            for (double level = -60.0; level <= 0.0; level += 3.0)
            {
                curve.push_back (measureStatic (s, level));
                std::printf ("  %6.1f -> %7.2f / %6.2f\n", level, curve.back().outputDbfs, curve.back().reductionDb);
            }
            const auto at = [&] (double level) -> const StaticPoint&
            { return curve[(size_t) std::lround ((level + 60.0) / 3.0)]; };

            EXPECT_EQ (at (-30.0).reductionDb, 0.0) << ratioNames[ratio] << " " << revisionNames[revision];
            for (size_t i = 1; i < curve.size(); ++i)
            {
                EXPECT_GE (curve[i].reductionDb, curve[i - 1].reductionDb);
                if (curve[i - 1].reductionDb > 0.5)
                {
                    EXPECT_GT (curve[i].reductionDb, curve[i - 1].reductionDb + 0.5);
                }
                // Below threshold the level passes through with the staging's make-up.
                if (curve[i].reductionDb == 0.0)
                {
                    EXPECT_NEAR (curve[i].outputDbfs - curve[i].inputDbfs, curve[0].outputDbfs - curve[0].inputDbfs, 0.5);
                }
            }
            EXPECT_GT (at (0.0).reductionDb, 6.0) << "a full-scale sine is compressed hard";
            EXPECT_LT (at (0.0).outputDbfs, 0.0) << "no clipping";
            slopes[ratio] = (at (0.0).reductionDb - at (-9.0).reductionDb) / 9.0;
            EXPECT_LT (slopes[ratio], 1.0);
            EXPECT_GT (slopes[ratio], 0.5);
        }
        std::printf ("%s reduction per dB, top 9 dB: 4:1 %.3f, 8:1 %.3f, 12:1 %.3f, 20:1 %.3f, All %.3f\n",
                     revisionNames[revision], slopes[0], slopes[1], slopes[2], slopes[3], slopes[4]);
        EXPECT_LT (slopes[0], slopes[1]);
        EXPECT_LT (slopes[1], slopes[2]);
        EXPECT_LT (slopes[2], slopes[3]);
    }
}

// A fixed level compresses alike at every standard rate.
TEST (Engine, ReductionIsAlikeAtEveryRate)
{
    const auto s = with (0, 1);
    const auto reference = measureStatic (s, -6.0).reductionDb;
    ASSERT_GT (reference, 3.0);
    for (const double rate : { 44100.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        const auto p = measureStatic (s, -6.0, rate);
        EXPECT_NEAR (p.reductionDb, reference, 0.3) << rate;
    }
}

namespace
{
// Gain reduction per sample (blocks of one sample).
std::vector<float> reductionTrace (const Settings& s, const std::vector<float>& in)
{
    auto engine = preparedEngine (s, 48000.0, 1);
    return run (*engine, s, in, 1).reduction;
}

std::vector<float> levelStep (double beforeDbfs, double afterDbfs, size_t stepAt, size_t n)
{
    auto x = sine (n, afterDbfs);
    const auto quiet = dbToGain (beforeDbfs - afterDbfs);
    for (size_t i = 0; i < stepAt; ++i)
        x[i] *= (float) quiet;
    return x;
}
} // namespace

// Attack: after a 24 dB step the reduction reaches 63 % of its value 0.3 s on, sooner the higher
// the knob position, in the times measured at three positions (within 10 %, a sample at least).
TEST (Engine, AttackShortensFromPosition1To7)
{
    const size_t stepAt = 4800, n = stepAt + 14400;
    const double expectedMs[8] { 0.0, 2.917, 0.0, 0.0, 1.729, 0.0, 0.0, 0.208 };
    double previous = 1e9;
    std::printf ("attack, 24 dB step (-40 -> -16 dBFS, input -18), time to 63 %%:\n");
    for (int position = 1; position <= 7; ++position)
    {
        Settings s;
        s.input = -18.0;
        s.attack = position;
        const auto trace = reductionTrace (s, levelStep (-40.0, -16.0, stepAt, n));
        ASSERT_EQ (trace[stepAt - 1], 0.0f) << "no reduction before the step";
        const auto settled = trace[n - 1];
        ASSERT_GT (settled, 3.0f);
        size_t i = stepAt;
        while (i < n && trace[i] < 0.632f * settled)
            ++i;
        const auto ms = 1000.0 * (double) (i - stepAt) / 48000.0;
        std::printf ("  position %d: %.3f ms (settled %.2f dB)\n", position, ms, settled);
        EXPECT_LT (ms, previous) << "position " << position;
        if (expectedMs[position] > 0.0)
        {
            EXPECT_NEAR (ms, expectedMs[position], std::max (0.1 * expectedMs[position], 1000.0 / 48000.0)) << "position " << position;
        }
        previous = ms;
    }
}

// Release: the reduction left 0.5 s and 1 s into silence shrinks from position 1 to 7, and the time
// for it to halve is the one measured at three positions (within 10 %).
TEST (Engine, ReleaseShortensFromPosition1To7)
{
    const size_t loud = 48000, n = loud + 240000;
    const double expectedHalving[8] { 0.0, 3.897, 0.0, 0.0, 1.738, 0.0, 0.0, 0.400 };
    double previousHalf = 1e9, previousOne = 1e9;
    std::printf ("release after 1 s at -16 dBFS (input -18): reduction left 0.5 s / 1 s into silence:\n");
    for (int position = 1; position <= 7; ++position)
    {
        Settings s;
        s.input = -18.0;
        s.release = position;
        auto x = sine (n, -16.0);
        std::fill (x.begin() + (long) loud, x.end(), 0.0f);
        const auto trace = reductionTrace (s, x);
        const auto half = trace[loud + 24000], one = trace[loud + 48000];
        size_t i = loud;
        while (i < n && trace[i] > 0.5f * trace[loud - 1])
            ++i;
        const auto halving = (double) (i - loud) / 48000.0;
        std::printf ("  position %d: %.2f dB / %.2f dB (from %.2f dB), halved in %.3f s\n", position, half, one, trace[loud - 1], halving);
        if (expectedHalving[position] > 0.0)
        {
            EXPECT_NEAR (halving, expectedHalving[position], 0.1 * expectedHalving[position]) << "position " << position;
        }
        EXPECT_LT (half, previousHalf) << "position " << position;
        EXPECT_LT (one, previousOne) << "position " << position;
        previousHalf = half;
        previousOne = one;
    }
}

// The modelled hum: with silence in and the hum on, a mains tone at its measured level; the
// hiss at its measured density (scaled by the output staging, which it passes). The tone is read
// from one narrow bin of 32 s of the channels' mean (their hiss is independent, the hum common).
// The Late unit's coloured hiss lies only about 25 dB below its tone in that bin, so the Late
// tones are held to a wider tolerance than the Early ones.
TEST (Engine, HumAndHissAtTheirMeasuredLevels)
{
    struct Case
    {
        int hum, revision;
        double toneHz, toneDbfs, toleranceDb, whiteDensityLog10;
    };
    const Case cases[] { { 1, 0, 50.0, -91.11, 0.2, -13.890225198259921 }, { 2, 0, 60.0, -91.07, 0.2, -13.890225198259921 },
                         { 1, 1, 50.0, -109.29, 1.0, -13.458660478406827 }, { 2, 1, 60.0, -108.23, 1.0, -13.458660478406827 } };
    const size_t second = 48000, seconds = 32;
    for (const auto& c : cases)
    {
        Settings s;
        s.hum = c.hum;
        s.revision = c.revision;
        auto engine = preparedEngine (s, 48000.0, 2);
        const auto r = run (*engine, s, std::vector<float> (second * (seconds + 1), 0.0f), 4096);
        std::vector<float> common (r.left.size());
        for (size_t i = 0; i < common.size(); ++i)
            common[i] = 0.5f * (r.left[i] + r.right[i]);
        const auto tone = gainToDb (toneRms (common, second, common.size(), c.toneHz, 48000.0));
        EXPECT_NEAR (tone, c.toneDbfs, c.toleranceDb) << c.toneHz << " Hz " << revisionNames[c.revision];

        // First differences double the white hiss's power and leave the low-frequency parts out.
        std::vector<float> diff (2 * second);
        for (size_t i = 1; i < diff.size(); ++i)
            diff[i] = r.left[second + i] - r.left[second + i - 1];
        const auto white = rms (diff, 1, diff.size()) / std::sqrt (2.0);
        const auto expected = std::sqrt (std::pow (10.0, c.whiteDensityLog10) * 24000.0) * engine->getOutputGain (c.revision);
        EXPECT_NEAR (gainToDb (white), gainToDb (expected), 0.3) << revisionNames[c.revision];
        std::printf ("hum %s %g Hz: tone %.2f dBFS RMS, white hiss %.2f dBFS RMS, total %.2f dBFS RMS\n",
                     revisionNames[c.revision], c.toneHz, tone, gainToDb (white), gainToDb (rms (r.left, second, 3 * second)));
        EXPECT_NE (r.left[60000], r.right[60000]) << "independent hiss per channel";
    }
}

// Hum off: nothing at all is added; switched off it fades out in 50 ms and then leaves exact zeros.
TEST (Engine, HumOffAddsNothingAndFadesOutIn50Ms)
{
    Settings s;
    s.hum = 1;
    auto engine = preparedEngine (s);
    run (*engine, s, std::vector<float> (9600, 0.0f));
    s.hum = 0;
    const auto r = run (*engine, s, std::vector<float> (9600, 0.0f), 64);
    EXPECT_GT (peak (r.left, 0, 1200), 0.0);
    EXPECT_EQ (peak (r.left, 2401), 0.0);
    EXPECT_EQ (peak (r.right, 2401), 0.0);
}

// Mix 0 gives the dry input times the trim, bit for bit.
TEST (Engine, MixZeroGivesTheInputTimesTrim)
{
    Settings s;
    s.mix = 0.0;
    s.trim = 4.5;
    s.input = 0.0;
    auto engine = preparedEngine (s);
    const auto x = noise (4800, 7, -12.0);
    const auto r = run (*engine, s, x);
    const auto trim = std::pow (10.0, 4.5 / 20.0);
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ (r.left[i], (float) ((double) x[i] * trim)) << i;
}

// Power off crossfades to the exact input within 10 ms; prepared with power off it is dry at once.
TEST (Engine, PowerOffGivesTheExactInputWithin10Ms)
{
    Settings s;
    s.input = -10.0;
    auto engine = preparedEngine (s);
    const auto x = noise (48000, 3, -12.0);
    run (*engine, s, std::vector<float> (x.begin(), x.begin() + 24000));
    s.power = false;
    const std::vector<float> second (x.begin() + 24000, x.end());
    const auto r = run (*engine, s, second, 100);
    EXPECT_NE (r.left[10], second[10]) << "still partly processed";
    for (size_t i = 480; i < second.size(); ++i)
        ASSERT_EQ (r.left[i], second[i]) << i;
    EXPECT_GT (engine->inputPeak.load(), 0.0f) << "the meters still run";

    auto off = preparedEngine (s);
    const auto d = run (*off, s, second);
    EXPECT_EQ (d.left, second);

    // Back on, after 10 ms the output is the processed signal again.
    auto on = preparedEngine (with (0, 1));
    s.power = true;
    const auto back = run (*engine, s, second);
    const auto reference = run (*on, s, second);
    EXPECT_NEAR (rms (back.left, 4800, 24000), rms (reference.left, 4800, 24000), 0.05 * rms (reference.left, 4800, 24000));
}

// Changing the ratio mid-tone crossfades the cell models: no sample step larger than either
// setting's own run has.
TEST (Engine, RatioSwitchMidToneIsClickFree)
{
    for (const int to : { 1, 3, 4 })
        for (int revision = 0; revision < 2; ++revision)
        {
            auto s = with (0, revision);
            s.input = -18.0;
            const auto x = sine (48000, -16.0, 997.0);
            const size_t switchAt = 24000 + 123;
            const auto maxStep = [&] (const std::vector<float>& y)
            {
                double m = 0.0;
                for (size_t i = switchAt - 480; i < switchAt + 4800; ++i)
                    m = std::max (m, (double) std::abs (y[i] - y[i - 1]));
                return m;
            };

            auto a = preparedEngine (s);
            const auto steady = maxStep (run (*a, s, x).left);
            auto t = with (to, revision);
            t.input = -18.0;
            auto b = preparedEngine (t);
            const auto steadyTo = maxStep (run (*b, t, x).left);

            auto e = preparedEngine (s);
            const auto first = run (*e, s, std::vector<float> (x.begin(), x.begin() + (long) switchAt));
            const auto second = run (*e, t, std::vector<float> (x.begin() + (long) switchAt, x.end()));
            auto joined = first.left;
            joined.insert (joined.end(), second.left.begin(), second.left.end());
            EXPECT_LE (maxStep (joined), std::max (steady, steadyTo) * 1.001)
                << "4:1 to " << ratioNames[to] << " " << revisionNames[revision];
        }
}

// A second change 5 ms into a crossfade fades again from the mix being heard: the output steps no
// more than the steady runs do, and it ends where a single change ends.
TEST (Engine, SecondChangeMidFadeRestartsTheFade)
{
    auto s = with (0, 1);
    s.input = -18.0;
    auto t = s;
    t.ratio = 4;
    auto u = s;
    u.ratio = 2;
    const auto x = sine (48000, -16.0, 997.0);
    const size_t first = 24000, second = 24240;
    const auto maxStep = [&] (const std::vector<float>& y)
    {
        double m = 0.0;
        for (size_t i = first - 480; i < second + 4800; ++i)
            m = std::max (m, (double) std::abs (y[i] - y[i - 1]));
        return m;
    };
    const auto joinedRun = [&] (const std::vector<std::pair<Settings, size_t>>& parts) { return runInParts (s, x, parts); };

    double steady = 0.0;
    for (const auto& settings : { s, t, u })
    {
        auto e = preparedEngine (settings);
        steady = std::max (steady, maxStep (run (*e, settings, x).left));
    }
    const auto twice = joinedRun ({ { s, first }, { t, second }, { u, x.size() } });
    const auto once = joinedRun ({ { s, first }, { u, x.size() } });
    EXPECT_LE (maxStep (twice), steady * 1.05);
    const auto tail = rms (twice, 48000 - 9600, 48000), reference = rms (once, 48000 - 9600, 48000);
    EXPECT_NEAR (tail, reference, 0.05 * reference);
}

// The same on a low tone, whose slope is small beside a splice between two cells' outputs: a ratio
// change and another 5.3 ms later step no more than the tone does in its steady runs.
TEST (Engine, SecondChangeMidFadeOnALowToneStepsNoMoreThanTheTone)
{
    Settings s = with (0, 1), t = with (3, 1), u = with (4, 1);
    for (auto* each : { &s, &t, &u })
        each->input = -30.0;
    const auto x = sine (48000, gainToDb (0.33), 100.0);
    const size_t first = 24000 + 77, second = first + (size_t) std::lround (0.0053 * 48000.0);
    const auto maxStep = [&] (const std::vector<float>& y)
    {
        double m = 0.0;
        for (size_t i = first - 960; i < second + 4800; ++i)
            m = std::max (m, (double) std::abs (y[i] - y[i - 1]));
        return m;
    };
    double steady = 0.0;
    for (const auto& settings : { s, t, u })
    {
        auto e = preparedEngine (settings);
        steady = std::max (steady, maxStep (run (*e, settings, x).left));
    }
    const auto joinedRun = [&] (const std::vector<std::pair<Settings, size_t>>& parts) { return runInParts (s, x, parts); };
    const auto y = joinedRun ({ { s, first }, { t, second }, { u, x.size() } });
    std::printf ("4:1 -> 20:1 -> All: largest step %.2f times the tone's own\n", maxStep (y) / steady);
    EXPECT_LE (maxStep (y), steady * 1.05);

    // A ratio swept through all five positions, one per millisecond, overlaps more fades than there
    // are cells: still no click.
    std::vector<std::pair<Settings, size_t>> sweep { { s, first } };
    for (int step = 1; step <= 6; ++step)
        sweep.push_back ({ with (step % 5, 1), first + (size_t) step * 48 });
    sweep.back().second = x.size();
    for (auto& part : sweep)
        part.first.input = -30.0;
    double steadyAll = 0.0;
    for (int ratio = 0; ratio < 5; ++ratio)
    {
        auto settings = with (ratio, 1);
        settings.input = -30.0;
        auto e = preparedEngine (settings);
        steadyAll = std::max (steadyAll, maxStep (run (*e, settings, x).left));
    }
    const auto swept = joinedRun (sweep);
    std::printf ("ratio swept at 1 ms a step: largest step %.2f times the tone's own\n", maxStep (swept) / steadyAll);
    EXPECT_LE (maxStep (swept), steadyAll * 1.05);
}

// NaN and infinite samples count as silence, the dry path included: the output stays finite and
// equals a run with zeros in their place.
TEST (Engine, NonFiniteInputIsProcessedAsZero)
{
    for (const double mix : { 100.0, 50.0 })
    {
        Settings s;
        s.mix = mix;
        s.input = -6.0;
        auto x = noise (4800, 11, -12.0);
        auto zeroed = x;
        for (const size_t i : { 10u, 500u, 501u, 2000u, 4799u })
        {
            x[i] = (i % 2 == 0) ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
            zeroed[i] = 0.0f;
        }
        x[3000] = -std::numeric_limits<float>::infinity();
        zeroed[3000] = 0.0f;
        auto a = preparedEngine (s);
        auto b = preparedEngine (s);
        const auto r = run (*a, s, x);
        const auto z = run (*b, s, zeroed);
        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_TRUE (std::isfinite (r.left[i])) << i;
        EXPECT_EQ (r.left, z.left);
        EXPECT_TRUE (std::isfinite (a->inputPeak.load()));
    }
}

// Block size does not matter: runs in blocks of 1, 37 and 512 are identical, hiss included.
TEST (Engine, BlockSplitsGiveIdenticalOutput)
{
    Settings s;
    s.hum = 2;
    s.input = -12.0;
    s.attack = 5.5;
    const auto x = noise (9000, 5, -12.0);
    auto reference = preparedEngine (s);
    const auto whole = run (*reference, s, x, 512);
    for (const int block : { 1, 37 })
    {
        auto e = preparedEngine (s);
        const auto split = run (*e, s, x, block);
        EXPECT_EQ (split.left, whole.left) << block;
        EXPECT_EQ (split.right, whole.right) << block;
    }
}

// prepare makes runs repeatable: states, noise and ramps start over.
TEST (Engine, PrepareMakesRunsRepeatable)
{
    Settings s;
    s.hum = 1;
    s.input = -10.0;
    const auto x = noise (9600, 9, -12.0);
    auto e = preparedEngine (s);
    const auto first = run (*e, s, x);
    e->prepare (48000.0, 2);
    const auto second = run (*e, s, x);
    EXPECT_EQ (first.left, second.left);
}

// The smoothed controls glide: an input change ramps the level over ~20 ms instead of stepping.
TEST (Engine, ControlChangesAreSmoothed)
{
    Settings s;
    s.compression = false;
    auto e = preparedEngine (s);
    const auto x = sine (9600, -30.0);
    run (*e, s, x);
    s.input = -20.0;
    const auto r = run (*e, s, x);
    const auto early = peak (r.left, 0, 96), late = peak (r.left, 8000, 9600);
    EXPECT_LT (early, late * 0.5);
    EXPECT_GT (late, 0.0);
}

TEST (Engine, ChannelCountsAndEmptyBlocks)
{
    merrowk::dsp::Engine e;
    e.prepare (48000.0, 3);
    EXPECT_EQ (e.getNumChannels(), 2);
    e.prepare (48000.0, 0);
    EXPECT_EQ (e.getNumChannels(), 1);

    e.prepare (48000.0, 2);
    Settings s;
    s.input = 0.0;
    auto x = sine (512, -6.0);
    run (e, s, x);
    EXPECT_GT (e.gainReductionPeak.load(), 0.0f);
    EXPECT_GT (e.outputPeak.load(), 0.0f);
    float* none[2] { nullptr, nullptr };
    e.process (none, 0);
    EXPECT_EQ (e.inputPeak.load(), 0.0f);
    EXPECT_EQ (e.outputPeak.load(), 0.0f);
    EXPECT_EQ (e.gainReductionPeak.load(), 0.0f);
}

// Compression off: no reduction, the detector rests, the colouration path still runs.
TEST (Engine, CompressionOffStillColours)
{
    Settings s;
    s.compression = false;
    s.input = -12.0;
    auto e = preparedEngine (s);
    const auto x = sine (48000 * 4, -6.0);
    const auto r = run (*e, s, x);
    EXPECT_EQ (e->gainReductionPeak.load(), 0.0f);
    const auto level = peak (r.left, 48000 * 3);
    EXPECT_GT (level, 0.0);
    // Driven into the asymmetric clip, yet no DC is left once the blocker has settled.
    EXPECT_LT (std::abs (mean (r.left, 48000 * 3, 48000 * 4)), 1e-3 * level);
}

// The audio thread's process neither allocates nor locks, crossfades and hum included.
TEST (Engine, ProcessIsRealtimeSafe)
{
    Settings s;
    s.hum = 1;
    auto e = preparedEngine (s);
    auto x = noise (4096, 1, -12.0);
    auto y = x;
    float* ch[2] { x.data(), y.data() };
    qmtest::RealtimeGuard guard;
    for (int block = 0; block < 8; ++block)
    {
        s.ratio = block % 5;
        s.revision = block % 2;
        s.power = block != 5;
        e->setSettings (s);
        e->process (ch, 512);
    }
    EXPECT_EQ (guard.hits(), 0);
}
