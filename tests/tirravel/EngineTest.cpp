// The vocal compressor's engine on signals: static curve, lookahead latency, attack and release,
// gate, makeup and output gain, linked channels, power fade and meters.
#include "tests/tirravel/EngineTestHelpers.h"

#include <gtest/gtest.h>

#include <random>

namespace tirravel::test
{
namespace
{
constexpr double rate = 48000.0;

// Output level of a steady 1 kHz sine after the compressor has settled (4 s), from the RMS of the
// last 100 ms (a whole number of periods).
double settledSineOutputDb (double inputDb, double compDb, double gainDb = 0.0, double gateDb = -80.0)
{
    auto engine = makeEngine (compDb, gateDb, gainDb);
    const size_t n = (size_t) (4.0 * rate);
    Stereo s (n);
    addSine (s.left, 0, n, dbToGain (inputDb), 1000.0, rate);
    s.right = s.left;
    run (*engine, s);
    return gainToDb (std::sqrt (2.0) * rms (s.left, n - 4800, n));
}
} // namespace

struct CurvePoint
{
    double compDb;
    double gainDb;
};

class StaticCurve : public ::testing::TestWithParam<CurvePoint>
{
};

TEST_P (StaticCurve, SinesFollowTheGainLawWithinATenthOfADecibel)
{
    const auto [compDb, gainDb] = GetParam();
    for (double inputDb = -40.0; inputDb <= 0.0; inputDb += 5.0)
    {
        const double measured = settledSineOutputDb (inputDb, compDb, gainDb);
        const double expected = idealOutputDb (inputDb, compDb, gainDb);
        EXPECT_NEAR (measured, expected, 0.1) << "comp " << compDb << " input " << inputDb;
        std::printf ("curve comp %6.1f gain %5.1f: in %6.1f dBFS out %7.2f dBFS (ideal %7.2f)\n", compDb, gainDb, inputDb,
                     measured, expected);
    }
}

INSTANTIATE_TEST_SUITE_P (Amounts, StaticCurve,
                          ::testing::Values (CurvePoint { -6.0, 0.0 }, CurvePoint { -18.0, 0.0 }, CurvePoint { -36.0, 0.0 },
                                             CurvePoint { -18.0, -9.3 }));

struct RateCase
{
    double rate;
    int delay;
};

class Lookahead : public ::testing::TestWithParam<RateCase>
{
};

// With comp 0 the engine is a pure delay of D samples times 0.99 and the output gain.
TEST_P (Lookahead, ReportedDelayIsTheMeasuredDelay)
{
    const auto [sampleRate, delay] = GetParam();
    auto engine = makeEngine (0.0, -80.0, -6.0, sampleRate);
    EXPECT_EQ (engine->getDelayLength(), delay);

    Stereo s (2048);
    std::mt19937 rng (5);
    std::uniform_real_distribution<float> u (-0.5f, 0.5f);
    for (size_t i = 0; i < s.size(); ++i)
    {
        s.left[i] = u (rng);
        s.right[i] = u (rng);
    }
    const Stereo in = s;
    run (*engine, s, 97);
    const double factor = 0.99 * dbToGain (-6.0);
    for (size_t i = 0; i < s.size(); ++i)
    {
        const double expectL = i < (size_t) delay ? 0.0 : factor * in.left[i - (size_t) delay];
        const double expectR = i < (size_t) delay ? 0.0 : factor * in.right[i - (size_t) delay];
        ASSERT_NEAR (s.left[i], expectL, 1e-6) << i;
        ASSERT_NEAR (s.right[i], expectR, 1e-6) << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, Lookahead,
                          ::testing::Values (RateCase { 44100.0, 64 }, RateCase { 48000.0, 64 }, RateCase { 88200.0, 128 },
                                             RateCase { 96000.0, 128 }, RateCase { 176400.0, 256 }, RateCase { 192000.0, 256 }));

// A steady tone below the gate's threshold is lowered in the ratio of its level to the threshold.
TEST (Gate, ToneTwentyDecibelsBelowThresholdLosesTwentyDecibels)
{
    const double open = settledSineOutputDb (-60.0, 0.0, 0.0, -80.0);
    const double gated = settledSineOutputDb (-60.0, 0.0, 0.0, -40.0);
    EXPECT_NEAR (open, -60.0 + gainToDb (0.99), 0.05);
    EXPECT_NEAR (gated - open, -20.0, 0.2);
    // Above the threshold the gate is open.
    EXPECT_NEAR (settledSineOutputDb (-30.0, 0.0, 0.0, -40.0), -30.0 + gainToDb (0.99), 0.05);
}

// A decaying tone passes the threshold once: the gate's gain falls smoothly, never chatters.
TEST (Gate, DecayingToneClosesWithoutChatter)
{
    auto engine = makeEngine (0.0, -40.0);
    const size_t n = (size_t) (3.0 * rate);
    Stereo s (n);
    for (size_t i = 0; i < n; ++i)
    {
        const double t = (double) i / rate;
        const double env = dbToGain (-20.0 - 20.0 * t); // -20 dBFS falling 20 dB per second
        s.left[i] = s.right[i] = (float) (env * std::sin (2.0 * pi * 220.0 * t));
    }
    const Stereo in = s;
    run (*engine, s);
    // Gain per 10 ms window (the ratio of RMS out to RMS in, the delay removed) never rises.
    const size_t d = (size_t) engine->getDelayLength();
    const size_t w = 480;
    double previous = 10.0;
    std::vector<double> gains;
    for (size_t start = w; start + w + d < n; start += w)
    {
        const double g = rms (s.left, start + d, start + d + w) / rms (in.left, start, start + w);
        EXPECT_LE (g, previous * 1.002) << "at " << (double) start / rate << " s";
        previous = g;
        gains.push_back (gainToDb (g / 0.99));
    }
    // Open above the threshold (0.5 s: -30 dBFS); at 2 s (-60 dBFS, 20 dB below) about 20 dB down,
    // a little less while the follower's 130 ms release trails the decay.
    EXPECT_NEAR (gains[49], 0.0, 0.05);
    std::printf ("gate -40 on a tone falling 20 dB/s: %.2f dB at -50 dBFS, %.2f dB at -60 dBFS\n", gains[149], gains[199]);
    EXPECT_NEAR (gains[199], -20.0, 3.0);
    EXPECT_LT (gains[199], -15.0);
}

// A gate above a tone opens cleanly when the tone steps up past the threshold.
TEST (Gate, OpensWithinTheLookahead)
{
    auto engine = makeEngine (0.0, -40.0);
    const size_t n = (size_t) rate;
    Stereo s (n);
    for (size_t i = 0; i < n; ++i)
        s.left[i] = s.right[i] = (float) (i < n / 2 ? 0.001 : 0.1);
    run (*engine, s);
    const size_t d = (size_t) engine->getDelayLength();
    // By the time the louder part leaves the delay line the gate is open.
    EXPECT_NEAR (s.left[n / 2 + d] / 0.1, 0.99, 0.01);
    for (size_t i = n / 2 + d; i < n; ++i)
        ASSERT_GE (s.left[i], s.left[i - 1] - 1e-7f);
}

// A 1 kHz tone stepping from -40 to -10 dBFS at comp -18: the reduction is within 1 dB of its final
// value as the step leaves the delay line. The right channel carries a tiny constant (far below the
// tone, so the detector never sees it) whose output over its input is the linked gain, sample by
// sample.
TEST (Timing, AttackIsInPlaceWhenTheStepLeavesTheDelay)
{
    auto engine = makeEngine (-18.0);
    const size_t n = (size_t) (6.0 * rate);
    const size_t step = (size_t) (3.0 * rate);
    Stereo s (n);
    addSine (s.left, 0, step, dbToGain (-40.0), 1000.0, rate);
    addSine (s.left, step, n, dbToGain (-10.0), 1000.0, rate);
    constexpr float probe = 1.0e-5f;
    std::fill (s.right.begin(), s.right.end(), probe);
    run (*engine, s);
    const size_t d = (size_t) engine->getDelayLength();
    auto gainDbAt = [&] (size_t i) { return gainToDb (s.right[i] / probe); };
    const double finalDb = gainDbAt (n - 1);
    const double before = gainDbAt (step);
    const double atExit = gainDbAt (step + d);
    std::printf ("step -40 -> -10 dBFS, comp -18: gain before %.2f dB, as the step leaves the delay %.2f dB, final %.2f dB\n",
                 before, atExit, finalDb);
    EXPECT_NEAR (atExit, finalDb, 1.0);
    EXPECT_NEAR (finalDb, idealOutputDb (-10.0, -18.0, 0.0) + 10.0, 0.05);
    EXPECT_NEAR (before, idealOutputDb (-40.0, -18.0, 0.0) + 40.0, 0.05);
}

// The release after a step down, measured as the time to recover 90 % of the reduction (in dB).
TEST (Timing, ReleaseRecoversWithinAProgrammeLikeTime)
{
    for (const double compDb : { -6.0, -18.0, -36.0 })
    {
        auto engine = makeEngine (compDb);
        const size_t n = (size_t) (10.0 * rate);
        const size_t step = (size_t) (3.0 * rate);
        Stereo s (n);
        for (size_t i = 0; i < n; ++i)
            s.left[i] = s.right[i] = (float) (i < step ? dbToGain (-10.0) : dbToGain (-40.0));
        const Stereo in = s;
        run (*engine, s);
        const size_t d = (size_t) engine->getDelayLength();
        auto gainDbAt = [&] (size_t i) { return gainToDb (s.left[i] / in.left[i - d]); };
        const double before = gainDbAt (step - 1);
        const double after = gainDbAt (n - 1);
        double t63 = -1.0, t90 = -1.0;
        for (size_t i = step + d; i < n; ++i)
        {
            const double recovered = (gainDbAt (i) - before) / (after - before);
            if (t63 < 0.0 && recovered >= 0.632)
                t63 = (double) (i - step - d) / rate;
            if (t90 < 0.0 && recovered >= 0.9)
            {
                t90 = (double) (i - step - d) / rate;
                break;
            }
        }
        std::printf ("release comp %.0f: gain %.2f -> %.2f dB, 63 %% in %.0f ms, 90 %% in %.0f ms\n", compDb, before, after,
                     t63 * 1000.0, t90 * 1000.0);
        EXPECT_GT (t63, 0.02) << compDb;
        EXPECT_GT (t90, 0.0) << compDb;
        EXPECT_LT (t90, 3.0) << compDb;
    }
}

// The same gain goes to both channels whatever each channel holds.
TEST (Link, OneGainForBothChannels)
{
    auto engine = makeEngine (-24.0);
    const size_t n = (size_t) rate;
    Stereo s (n);
    addSine (s.left, 0, n, 0.5, 300.0, rate);
    addSine (s.right, 0, n, 0.01, 1700.0, rate);
    const Stereo in = s;
    run (*engine, s);
    const size_t d = (size_t) engine->getDelayLength();
    for (size_t i = d; i < n; i += 37)
    {
        if (std::abs (in.left[i - d]) < 0.05 || std::abs (in.right[i - d]) < 0.002)
            continue;
        const double gl = s.left[i] / in.left[i - d];
        const double gr = s.right[i] / in.right[i - d];
        ASSERT_NEAR (gl, gr, 1e-4 * std::abs (gl)) << i;
    }
    // The quiet right channel gets the gain of the loud left one, not its own.
    const double linked = rms (s.right, n / 2, n) / rms (in.right, n / 2, n);
    EXPECT_NEAR (gainToDb (linked), idealOutputDb (gainToDb (0.5), -24.0, 0.0) - gainToDb (0.5), 0.1);
}

// Power off fades to the delayed dry input in 10 ms, and back, without a step.
TEST (Power, FadesToTheDelayedInputIn10Ms)
{
    auto engine = makeEngine (-30.0, -80.0, -6.0);
    const size_t n = (size_t) (2.0 * rate);
    const size_t off = 256 * 188; // a block boundary
    Stereo s (n);
    addSine (s.left, 0, n, 0.5, 440.0, rate);
    s.right = s.left;
    const Stereo in = s;
    const size_t d = (size_t) engine->getDelayLength();
    for (size_t start = 0; start < n; start += 256)
    {
        dsp::EngineSettings settings = engine->getSettings();
        settings.active = start < off;
        engine->setSettings (settings);
        float* channels[2] { s.left.data() + start, s.right.data() + start };
        engine->process (channels, 256);
    }
    const size_t fadeEnd = off + (size_t) (0.01 * rate);
    for (size_t i = fadeEnd; i < n; ++i)
        ASSERT_EQ (s.left[i], in.left[i - d]) << i;
    // No click: the sample-to-sample change never exceeds that of the louder (dry) signal.
    const double maxStep = 0.5 * 2.0 * pi * 440.0 / rate;
    for (size_t i = off - 10; i < fadeEnd + 10; ++i)
        ASSERT_LE (std::abs (s.left[i] - s.left[i - 1]), maxStep * 1.05) << i;
    // The meters still show the input, and no reduction.
    EXPECT_NEAR (engine->inputPeak.load(), 0.5f, 0.01f);
    EXPECT_EQ (engine->gainReductionDb.load(), 0.0f);
}

TEST (Power, PowerOnFadesInOverTenMilliseconds)
{
    auto engine = makeEngine (0.0, -80.0, -20.0);
    dsp::EngineSettings settings = engine->getSettings();
    settings.active = false;
    engine->setSettings (settings);
    engine->prepare (rate, 2);
    EXPECT_EQ (engine->getPowerRamp(), 0.0);
    settings.active = true;
    engine->setSettings (settings);
    Stereo s (2000);
    std::fill (s.left.begin(), s.left.end(), 0.5f);
    s.right = s.left;
    run (*engine, s, 100);
    // The fade starts with the first sample (the delay line held the same constant): out = dry
    // blended toward 0.099 of it, linearly over 480 samples.
    for (const size_t i : { (size_t) 0, (size_t) 239, (size_t) 479, (size_t) 1999 })
    {
        const double ramp = std::min (1.0, (double) (i + 1) / 480.0);
        const double dry = i < (size_t) engine->getDelayLength() ? 0.0 : 0.5;
        EXPECT_NEAR (s.left[i], dry * (1.0 + (0.099 - 1.0) * ramp), 1e-5) << i;
    }
}

TEST (Robustness, NonFiniteInputCountsAsSilence)
{
    auto engine = makeEngine (-20.0, -40.0);
    Stereo s (4096);
    addSine (s.left, 0, 4096, 0.3, 1000.0, rate);
    s.right = s.left;
    Stereo withBad = s;
    for (size_t i = 100; i < 4096; i += 500)
    {
        withBad.left[i] = std::numeric_limits<float>::quiet_NaN();
        withBad.right[i] = std::numeric_limits<float>::infinity();
        s.left[i] = s.right[i] = 0.0f;
    }
    auto twin = makeEngine (-20.0, -40.0);
    run (*engine, withBad);
    run (*twin, s);
    for (size_t i = 0; i < s.size(); ++i)
    {
        ASSERT_EQ (withBad.left[i], s.left[i]) << i;
        ASSERT_EQ (withBad.right[i], s.right[i]) << i;
    }
}

// Settings outside their ranges are clamped: comp below -36 acts as -36, gain above 0 as 0.
TEST (Settings, AreClamped)
{
    EXPECT_NEAR (settledSineOutputDb (-20.0, -60.0, 6.0), idealOutputDb (-20.0, -36.0, 0.0), 0.1);
    dsp::Engine engine;
    dsp::EngineSettings s;
    s.gateDb = -79.9999995;
    s.compDb = std::numeric_limits<double>::quiet_NaN();
    engine.setSettings (s);
    EXPECT_EQ (engine.getSettings().gateDb, -80.0);
    EXPECT_EQ (engine.getSettings().compDb, 0.0);
}

TEST (Meters, HeldValuesRestartOnTheirFlags)
{
    auto engine = makeEngine (-20.0);
    Stereo loud (4800);
    addSine (loud.left, 0, 4800, 0.9, 1000.0, rate);
    loud.right = loud.left;
    run (*engine, loud, 4800);
    const float heldGr = engine->heldGainReductionDb.load();
    const float heldOut = engine->heldOutputPeak[0].load();
    EXPECT_GT (heldGr, 5.0f);
    EXPECT_GT (heldOut, 0.3f);

    // Quiet blocks leave the held values where they were.
    Stereo quiet (4800);
    addSine (quiet.left, 0, 4800, 0.001, 1000.0, rate);
    quiet.right = quiet.left;
    Stereo again = quiet;
    run (*engine, quiet, 4800);
    EXPECT_EQ (engine->heldGainReductionDb.load(), std::max (heldGr, engine->gainReductionDb.load()));
    EXPECT_EQ (engine->heldOutputPeak[0].load(), std::max (heldOut, engine->outputPeak[0].load()));

    // After the flags the held values are the next block's own.
    engine->resetHeldGainReduction.store (1);
    engine->resetHeldOutputPeaks.store (1);
    run (*engine, again, 4800);
    EXPECT_EQ (engine->resetHeldGainReduction.load(), 0);
    EXPECT_EQ (engine->resetHeldOutputPeaks.load(), 0);
    EXPECT_EQ (engine->heldGainReductionDb.load(), engine->gainReductionDb.load());
    EXPECT_EQ (engine->heldOutputPeak[0].load(), engine->outputPeak[0].load());
    EXPECT_EQ (engine->heldOutputPeak[1].load(), engine->outputPeak[1].load());
    EXPECT_LT (engine->heldOutputPeak[0].load(), heldOut);
}

// The window maximum sees a peak P samples ahead: the reduction begins before it leaves the delay.
TEST (Meters, ReductionStartsBeforeTheImpulseLeaves)
{
    auto engine = makeEngine (-18.0);
    Stereo s (64);
    s.left[0] = s.right[0] = 1.0f;
    run (*engine, s, 63); // the impulse is still in the delay line after 63 samples
    EXPECT_GT (engine->gainReductionDb.load(), 3.0f);
    for (size_t i = 0; i < 63; ++i)
        EXPECT_EQ (s.left[i], 0.0f);
}

TEST (Meters, MonoPublishesOneOutputColumn)
{
    auto engine = makeEngine (-10.0, -80.0, 0.0, rate, 1);
    Stereo s (4800);
    addSine (s.left, 0, 4800, 0.5, 1000.0, rate);
    addSine (s.right, 0, 4800, 0.5, 1000.0, rate);
    const auto right = s.right;
    run (*engine, s);
    EXPECT_GT (engine->outputPeak[0].load(), 0.1f);
    EXPECT_EQ (engine->outputPeak[1].load(), 0.0f);
    EXPECT_EQ (s.right, right); // a mono engine leaves a second channel alone
}
} // namespace tirravel::test
