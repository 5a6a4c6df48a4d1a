/*
 * Checks the level detection and gain law of the four-band engine from two sides: whole-engine
 * runs whose measured gain is held against a formula written out again here, and direct calls on
 * one hand-filled band of the gain computer. `bandTwoAlone` sets up the engine for the curve and
 * step tests, and `stepAmounts` turns the reported gain into a 0 to 1 depth from which time
 * constants are read. Envelopes carry over from sample to sample, so each measurement starts from
 * a new engine or band. The window test alone prepares one engine twice, to show that a rate
 * change leaves nothing behind.
 */
#include "effects/tavrik/dsp/GainComputer.h"
#include "tests/tavrik/EngineTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavrik::test
{
namespace
{
constexpr double rate = 48000;
// The middle is geometric: sqrt (40 * 6000) = 489.9.
constexpr double sineHz = 490; // middle of band 2 with crossovers 40 / 6000 / 16000

/** Band 2 alone (soloed), wide apart from its neighbours. */
dsp::Settings bandTwoAlone (double knee, double range, double threshold, double attack, double release)
{
    dsp::Settings s;
    s.knee = knee;
    s.lowCrossover = 40;
    s.midCrossover = 6000;
    s.highCrossover = 16000;
    s.crossoverQ = 0.75;
    // Range 0 gives a gain factor of exactly 1, so only band 2 can change the level. The loop must
    // come before band 2's own range is set, or it would wipe it out.
    for (auto& b : s.band)
        b.range = 0;
    s.band[1].solo = 1;
    s.band[1].range = range;
    s.band[1].threshold = threshold;
    s.band[1].attack = attack;
    s.band[1].release = release;
    return s;
}

/** The static curve with the knee correction, written from its definition. */
double expectedGainDb (double peak, double threshold, double range, double knee)
{
    // Level relative to twice the threshold: at -20 dB the divisor is 2 * 0.1 = 0.2, so a peak of
    // 0.2 gives e = 1. There the plain curve is at half its range: with range -8 the fraction
    // below reduces to the root, 10^-0.2, which is -4 dB. For large e it nears the root squared,
    // the full -8 dB, and for e near 0 it nears 0 dB.
    const double e = peak / (2.0 * std::pow (10.0, threshold / 20.0));
    const double root = std::pow (10.0, range / 40.0);
    double g = 20.0 * std::log10 ((1.0 + e * root) / (1.0 + e / root));
    if (knee > 0)
    {
        // The correction is looked up by e in decibels, so y = 0 is twice the threshold. Far below
        // that (under -40 dB) a correction larger than the plain gain could turn a cut into a
        // boost or the reverse; such a result counts as no gain change.
        const double y = 20.0 * std::log10 (e);
        g += range * dsp::gainCell (knee, range).interpolate (y);
        if (y < -40 && (g > 0) != (range > 0))
            g = 0;
    }
    return g;
}
} // namespace

struct CurveCase
{
    double knee, range;
};

class StaticCurve : public ::testing::TestWithParam<CurveCase>
{
};

TEST_P (StaticCurve, SteadySineGainFollowsTheCurve)
{
    const auto [knee, range] = GetParam();
    const double threshold = -20;
    const int length = 48000, tail = 9800; // 100 cycles of 490 Hz

    // Band 2's own response at the sine, from a run with the band at range 0.
    auto unity = makeEngine (rate, 1, bandTwoAlone (knee, 0, threshold, 1, 20));
    // A quiet probe with every range at 0 measures the crossover filters alone. Dividing by it
    // later keeps their small deviation from unity out of the 0.1 dB comparison.
    std::vector<std::vector<float>> probe { sine (length, sineHz, 0.01, rate) };
    run (*unity, probe, 512);
    const double bandResponse = sineAmplitude (probe[0], sineHz, rate, tail) / 0.01;
    ASSERT_NEAR (bandResponse, 1.0, 0.02);

    // Twice the threshold is about -14 dB, so these 15 levels run from 30 dB below the middle of
    // the curve to 12 dB above it.
    for (double inputDb = -44; inputDb <= -2; inputDb += 3)
    {
        const double amplitude = std::pow (10.0, inputDb / 20.0);
        // A new engine per level, so that no envelope from the previous level is still decaying.
        auto engine = makeEngine (rate, 1, bandTwoAlone (knee, range, threshold, 1, 20));
        std::vector<std::vector<float>> io { sine (length, sineHz, amplitude, rate) };
        run (*engine, io, 512);
        const double measured = 20.0 * std::log10 (sineAmplitude (io[0], sineHz, rate, tail) / (amplitude * bandResponse));
        // The formula gets the peak the engine itself reports, not the input amplitude. This tests
        // the curve by itself, without mixing in how closely the detector reads a sine.
        const double expected = expectedGainDb (engine->bandLevel[1].load(), threshold, range, knee);
        EXPECT_NEAR (measured, expected, 0.1) << "input " << inputDb << " dB";
        EXPECT_NEAR (engine->bandGainDb[1].load(), expected, 0.1) << "meter, input " << inputDb << " dB";
    }
}

INSTANTIATE_TEST_SUITE_P (KneesAndRanges,
                          StaticCurve,
                          ::testing::Values (CurveCase { 0, -8 }, CurveCase { 0, 8 }, CurveCase { 0, -24 },
                                             CurveCase { 0.5, -8 }, CurveCase { 0.5, 8 }, CurveCase { 0.5, -24 },
                                             CurveCase { 0.75, -8 }, CurveCase { 0.75, 8 }, CurveCase { 0.75, -24 }));

TEST (StaticCurve, HardKneeIsSteeperThanSoft)
{
    // Around twice the threshold the corrected curve moves more per decibel than the plain one.
    const double below = expectedGainDb (0.05, -20, -8, 0.75), above = expectedGainDb (0.4, -20, -8, 0.75);
    // Peaks 0.05 and 0.4 are e = 0.25 and e = 2. The gain falls as the level rises, so below -
    // above is a positive drop: about -1.63 - (-5.31) = 3.68 dB on the plain curve, which the
    // corrected one must exceed.
    const double softBelow = expectedGainDb (0.05, -20, -8, 0), softAbove = expectedGainDb (0.4, -20, -8, 0);
    EXPECT_GT (below - above, softBelow - softAbove);
}

/** Gain-change amount per sample of band 2 after a step from silence to a loud sine. */
std::vector<double> stepAmounts (const dsp::Settings& s, int silence, int loud, int quietAfter)
{
    auto engine = makeEngine (rate, 1, s);
    std::vector<float> input ((size_t) (silence + loud + quietAfter), 0.0f);
    const auto tone = sine (loud, sineHz, 0.5, rate);
    std::copy (tone.begin(), tone.end(), input.begin() + silence);
    // Scales linear gain so that 0 is unity and 1 is the full range: with range -24, d = 0.063 - 1
    // = -0.937, and a gain of -12 dB gives -0.749 / -0.937 = 0.8. The range must not be 0, which
    // would make d 0.
    const double d = std::pow (10.0, s.band[1].range / 20.0) - 1.0;
    std::vector<double> amounts;
    for (float v : input)
    {
        // Blocks of one sample, because the gain can only be read between calls to `process`. The
        // audio written back to `v` is dropped.
        float* ch[1] = { &v };
        engine->process (ch, 1, false);
        amounts.push_back ((std::pow (10.0, engine->bandGainDb[1].load() / 20.0) - 1.0) / d);
    }
    return amounts;
}

TEST (Ballistics, AttackTimeConstantIsTheAttackSetting)
{
    for (double attack : { 20.0, 100.0 })
    {
        // The tone lasts eight attack times (7680 samples for 20 ms), which leaves an exponential
        // within 0.04 % of its end value.
        const int silence = 4800, loud = (int) (rate * attack * 8 / 1000);
        const auto a = stepAmounts (bandTwoAlone (0, -24, -60, attack, 40.27), silence, loud, 0);
        const double final = a.back();
        ASSERT_GT (final, 0.9);
        int reached = silence;
        // Counts to 63.2 % of the final depth, the definition of a time constant. The search
        // cannot run past the end: the last element is `final` itself, shown positive just before.
        while (a[(size_t) reached] < (1.0 - std::exp (-1.0)) * final)
            ++reached;
        EXPECT_NEAR ((reached - silence) / rate * 1000.0, attack, 0.05 * attack) << "attack " << attack;
    }
}

struct SlowReleaseCase
{
    int behavior;
    double expectedMs;
};

class SlowRelease : public ::testing::TestWithParam<SlowReleaseCase>
{
};

TEST_P (SlowRelease, ShallowReleaseFollowsTheBehaviourCurve)
{
    // A shallow gain change (0.2 dB) keeps the depth near 0 dB, where the curves are read; the
    // threshold sits high enough that the band's ringing after the tone reads as silence.
    auto s = bandTwoAlone (0, -0.2, -20, 0.5, 40.27);
    // Everything else in the settings is the same for both behaviours, so a different decay can
    // only come from this field.
    s.behavior = (std::uint8_t) GetParam().behavior;
    const int silence = 480, loud = 48000, after = 48000;
    const auto a = stepAmounts (s, silence, loud, after);
    const int stop = silence + loud;
    // Past the window and the fast release, the slow envelope alone: fit its time constant.
    const int t1 = stop + (int) (0.03 * rate), t2 = stop + (int) (0.09 * rate);
    // For a pure exponential the ratio of two readings is exp (dt / tau), so tau = dt / ln
    // (ratio). The points are 60 ms apart: 57.9 ms corresponds to a ratio of about 2.82, and 148.8
    // ms to about 1.50. The scale of the amounts cancels out.
    const double tau = (t2 - t1) / rate * 1000.0 / std::log (a[(size_t) t1] / a[(size_t) t2]);
    EXPECT_NEAR (tau, GetParam().expectedMs, 0.05 * GetParam().expectedMs);
}

// Both times are scale * release + offset at 0 dB depth for the release of 40.27 used above; the
// ReleaseCurves test checks that arithmetic on the tables directly.
INSTANTIATE_TEST_SUITE_P (Behaviours,
                          SlowRelease,
                          ::testing::Values (SlowReleaseCase { 0, 57.9 }, SlowReleaseCase { 1, 148.8 }));

TEST (Ballistics, FastReleaseByReleaseMode)
{
    struct Row
    {
        int mode;
        double expectedMs;
    };
    for (const Row& row : { Row { 0, 1.73 }, Row { 1, 6.09 } })
    {
        // The band is filled by hand, so the values derived from range and threshold must agree
        // with each other. At -60 dB the threshold scale is 1 / (2 * 0.001) = 500, the reciprocal
        // of the divisor in `expectedGainDb`.
        dsp::GainComputerBand band;
        band.range = -8;
        band.rangeLinear = std::pow (10.0, -8 / 20.0);
        band.rangeRoot = std::pow (10.0, -8 / 40.0);
        band.thresholdScale = 1.0 / (2.0 * std::pow (10.0, -60 / 20.0));
        dsp::computeBallistics (band, 0.5, 40.27, row.mode, rate);
        dsp::GainComputerContext context { 0.0, 0, 1.0, 1.0, rate };
        // 100 ms at full level is 200 attack times, enough to charge the envelopes before the
        // release is timed.
        for (int i = 0; i < 4800; ++i)
            dsp::gainFactor (band, 1.0, context);
        const double start = band.fast;
        int n = 0;
        // Counts samples until the fast envelope is down to 1/e of its start. The expected times
        // are short: 1.73 ms is about 83 samples and 6.09 ms about 292.
        while (band.fast > start * std::exp (-1.0))
        {
            dsp::gainFactor (band, 0.0, context);
            ++n;
        }
        EXPECT_NEAR (n / rate * 1000.0, row.expectedMs, 0.05 * row.expectedMs) << "mode " << row.mode;
    }
}

TEST (Ballistics, RangeZeroFreezesTheEnvelopes)
{
    dsp::GainComputerBand band;
    band.range = 0;
    band.fast = 0.3;
    band.slow = 0.2;
    dsp::GainComputerContext context;
    // Compared exactly, since the envelopes must be left untouched rather than nearly so. The
    // level of 1.0 would move them if range 0 did not stop the update.
    EXPECT_EQ (dsp::gainFactor (band, 1.0, context), 1.0);
    EXPECT_EQ (band.fast, 0.3);
    EXPECT_EQ (band.slow, 0.2);
}

TEST (ReleaseCurves, ReadLinearlyAndHoldBeyondTheEnds)
{
    EXPECT_EQ (dsp::releaseCurve (-3, dsp::electroOffset), dsp::electroOffset[0]);
    EXPECT_EQ (dsp::releaseCurve (30, dsp::optoScale), dsp::optoScale[9]);
    // 5.25 lies midway between the fifth and sixth points, so the reading is their mean. The
    // interpolation may round, hence the looser comparison than at the ends, where a table entry
    // is returned as it is.
    EXPECT_DOUBLE_EQ (dsp::releaseCurve (5.25, dsp::electroOffset), 0.5 * (dsp::electroOffset[4] + dsp::electroOffset[5]));
    EXPECT_NEAR (dsp::releaseCurve (0, dsp::electroScale) * 40.27 + dsp::releaseCurve (0, dsp::electroOffset), 57.9, 0.05);
    EXPECT_NEAR (dsp::releaseCurve (0, dsp::optoScale) * 40.27 + dsp::releaseCurve (0, dsp::optoOffset), 148.8, 0.05);
}

struct WindowCase
{
    double rate;
    double preparedBefore; // 0: a fresh engine
};

class DetectionWindow : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P (DetectionWindow, HoldsAClickFor128SamplesPerRateFactor)
{
    const auto [windowRate, before] = GetParam();
    dsp::Settings s;
    for (auto& b : s.band)
    {
        b.range = -24;
        b.threshold = -60;
        b.attack = 0.5;
    }
    dsp::Engine engine;
    engine.setSettings (s);
    if (before > 0)
        engine.prepare (before, 1);
    // With an earlier `prepare` at another rate, this call must resize the window both ways: up
    // from 48 to 96 kHz and down from 192 to 48 kHz.
    engine.prepare (windowRate, 1);
    // 1, 2 and 4 for 48, 96 and 192 kHz, so the expected hold is 128, 256 and 512 samples.
    const int f = std::max (1, (int) std::lround (windowRate / 48000.0));

    const int click = 100, length = click + 800 * f;
    int deepestAt = 0;
    float deepest = 0;
    for (int i = 0; i < length; ++i)
    {
        float v = i == click ? 1.0f : 0.0f;
        float* ch[1] = { &v };
        engine.process (ch, 1, false);
        const float g = engine.bandGainDb[3].load();
        // The gain keeps falling while the window holds the click and recovers once it has left.
        // The strict comparison keeps the first sample of the lowest gain, so its distance from
        // the click measures the window.
        if (g < deepest)
            deepest = g, deepestAt = i;
    }
    // From the click to the band's own peak takes a few samples more at higher rates.
    EXPECT_NEAR (deepestAt - click, 128 * f, 4 + 2 * f) << windowRate;
}

INSTANTIATE_TEST_SUITE_P (Rates,
                          DetectionWindow,
                          ::testing::Values (WindowCase { 48000, 0 }, WindowCase { 96000, 0 }, WindowCase { 192000, 0 },
                                             WindowCase { 96000, 48000 }, WindowCase { 48000, 192000 }));
} // namespace tavrik::test
