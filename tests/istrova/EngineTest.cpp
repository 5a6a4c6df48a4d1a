// The console compressor's engine on signals: static curves of compressor and limiter, level
// steps, the de-esser, makeup, analog noise, the power fade and the audio-thread rules.
#include "tests/istrova/EngineTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace
{
using namespace istrovatest;
using istrova::dsp::compressorCurves;
using istrova::dsp::limiterCurves;
using istrova::dsp::makeupGainDb;

constexpr double rate = 48000.0;

/** Reduction in dB read from the last sample of a constant input through the whole path. */
double settledReduction (const EngineSettings& s, double inputValue, double seconds)
{
    auto engine = preparedEngine (s, 1);
    const auto out = run (*engine, s, constant ((size_t) (seconds * rate), inputValue));
    const auto makeup = s.compress ? makeupGainDb[s.ratio][s.compRelease] : 0.0;
    const auto fixed = s.inputDb + s.outputDb + makeup + Engine::outputTrimDb + (s.limiter ? Engine::limiterTrimDb : 0.0);
    return fixed - gainToDb (std::abs (out.left.back()) / std::abs (inputValue));
}

TEST (IstrovaEngine, DerivedTimeConstantsAndSteps)
{
    struct Row
    {
        int ratio, release;
        double seconds, tolerance;
    };
    const Row releases[] = { { 0, 0, 0.8688, 5e-4 }, { 0, 1, 2.1679, 5e-4 }, { 0, 2, 3.7843, 5e-4 },
                             { 4, 0, 0.3876, 5e-4 }, { 4, 1, 0.7263, 5e-4 }, { 4, 2, 1.715, 5e-4 },
                             { 1, 0, 0.7348, 1e-9 }, { 3, 2, 2.1617, 1e-9 } };
    for (const auto& r : releases)
        EXPECT_NEAR (Engine::compressorReleaseSeconds (r.ratio, r.release), r.seconds, r.tolerance) << r.ratio << " " << r.release;
    const double attackMs[] = { 11.75, 9.28, -1.0, 5.26, 3.77 };
    for (int r = 0; r < 5; ++r)
        if (attackMs[r] > 0.0)
        {
            EXPECT_NEAR (1000.0 * Engine::compressorAttackSeconds (r), attackMs[r], 0.005) << r;
        }
    for (const auto slow : { false, true })
    {
        EXPECT_NEAR (Engine::limiterStepDb (slow, 48000.0), 4.847736160860335, 1e-9);
        // Per second the steps add up the same at every rate.
        EXPECT_GT (Engine::limiterStepDb (slow, 96000.0), 0.0);
        EXPECT_LT (Engine::limiterStepDb (slow, 96000.0), Engine::limiterStepDb (slow, 48000.0));
    }
}

TEST (IstrovaEngine, CompressorSettlesOnItsCurveAtEveryRatioAndRelease)
{
    std::printf ("static curve (GR dB, settled on a constant input)\n level   1.5:1    2:1    3:1    4:1    6:1\n");
    for (const auto level : { -36.0, -30.0, -20.0, -8.0 })
    {
        std::printf ("%6.1f", level);
        for (int ratio = 0; ratio < 5; ++ratio)
            for (int release = 0; release < 4; ++release)
            {
                EngineSettings s;
                s.ratio = ratio;
                s.compRelease = release;
                const auto expected = reductionAtInput (compressorCurves()[(size_t) ratio], -44.0, level);
                // Auto release settles with its envelope (0.6 s), the others with the attack alone.
                const auto measuredGr = settledReduction (s, dbToGain (level - s.inputDb), release == 3 ? 8.0 : 3.0);
                EXPECT_NEAR (measuredGr, expected, 0.01) << "ratio " << ratio << " release " << release << " at " << level;
                if (release == 3)
                    std::printf ("  %6.3f", measuredGr);
            }
        std::printf ("\n");
    }
    EngineSettings fourToOne;
    EXPECT_NEAR (settledReduction (fourToOne, dbToGain (-20.0 + 6.0), 12.0), 11.236, 0.01);
}

TEST (IstrovaEngine, NegativeInputIsNotCompressedButIsLimited)
{
    EngineSettings s;
    EXPECT_NEAR (settledReduction (s, -dbToGain (-10.0 + 6.0), 2.0), 0.0, 1e-6);
    s.limiter = true;
    s.compress = false;
    EXPECT_GT (settledReduction (s, -dbToGain (-3.0 + 6.0), 2.0), 5.0);
}

/** The limiter's reduction at a level m, solved on its own blend of curves. */
double limiterFixedPoint (double level, double m)
{
    const auto& c = limiterCurves();
    const auto read = [&] (int i, double x) {
        return istrova::dsp::interpolateCurve (x, c[(size_t) i].x.data(), c[(size_t) i].gr.data(), 89);
    };
    const auto blended = [&] (double x) {
        if (level >= 12.0)
            return read (2, x);
        const auto a = level >= 8.0 ? 1 : 0;
        const auto base = level >= 8.0 ? 8.0 : 4.0;
        const auto w = (level - base) * 0.25;
        return w * read (a + 1, x - (level - base - 4.0) * 0.952) + (1.0 - w) * read (a, x - (level - base) * 0.952);
    };
    double lo = 0.0, hi = 60.0;
    for (int i = 0; i < 100; ++i)
    {
        const auto t = 0.5 * (lo + hi);
        (blended (m - t) > t ? lo : hi) = t;
    }
    return 0.5 * (lo + hi);
}

TEST (IstrovaEngine, LimiterAloneSettlesOnItsCurves)
{
    for (const auto level : { 12.0, 10.0, 8.0, 6.0, 4.0 })
        for (const auto slow : { false, true })
            for (const auto m : { -30.0, -12.0, -3.0, 0.0 })
            {
                EngineSettings s;
                s.compress = false;
                s.limiter = true;
                s.limitLevel = level;
                s.slowAttack = slow;
                const auto measuredGr = settledReduction (s, dbToGain (m - s.inputDb), 3.0);
                EXPECT_NEAR (measuredGr, limiterFixedPoint (level, m), 0.02) << "level " << level << " at " << m;
            }
    // Level 12 is its own measured curve; 10 is the half-and-half blend of 8 and 12.
    EXPECT_NEAR (limiterFixedPoint (12.0, istrova::dsp::limiterGridStart + 44.0), 13.0425, 1e-6);
    const auto at10 = limiterFixedPoint (10.0, -3.0);
    EXPECT_GT (at10, limiterFixedPoint (12.0, -3.0));
    EXPECT_LT (at10, limiterFixedPoint (8.0, -3.0));
}

TEST (IstrovaEngine, FastAttackIgnoresLimitRelease)
{
    std::vector<float> in = qmtest::sine (48000, -1.0, 200.0);
    in.resize (96000, 0.0f);
    for (size_t i = 48000; i < in.size(); ++i)
        in[i] = 0.05f * std::sin (2.0 * M_PI * 200.0 * (double) i / rate);
    const auto render = [&] (bool slow, int release) {
        EngineSettings s;
        s.compress = false;
        s.limiter = true;
        s.inputDb = 6.0;
        s.slowAttack = slow;
        s.limitRelease = release;
        auto engine = preparedEngine (s, 1);
        return run (*engine, s, in).left;
    };
    EXPECT_EQ (render (false, 0), render (false, 2));
    EXPECT_EQ (render (false, 0), render (false, 3));
    EXPECT_NE (render (true, 0), render (true, 2));
}

TEST (IstrovaEngine, AttackAndReleaseOnLevelSteps)
{
    // -40 dB to -10 dB and back; the reduction follows within milliseconds up and by the chosen
    // release time down.
    const auto steps = [] (size_t hold) {
        std::vector<float> in (3 * hold);
        for (size_t i = 0; i < in.size(); ++i)
        {
            const auto level = (i >= hold && i < 2 * hold) ? -10.0 : -40.0;
            in[i] = (float) (dbToGain (level + 6.0) * std::sin (2.0 * M_PI * 1000.0 * (double) i / rate));
        }
        return in;
    };
    const auto hold = (size_t) (4.0 * rate);
    const auto in = steps (hold);
    double previousRelease = 0.0;
    for (int release = 0; release < 3; ++release)
    {
        EngineSettings s;
        s.compRelease = release;
        auto engine = preparedEngine (s, 1);
        // Reduction per 1 ms block from the meter.
        std::vector<float> gr;
        auto buffer = in;
        for (size_t start = 0; start < buffer.size(); start += 48)
        {
            float* ch[1] { buffer.data() + start };
            engine->setSettings (s);
            engine->process (ch, 48);
            gr.push_back (engine->gainReductionDb.load());
        }
        const auto top = gr[2 * hold / 48 - 1];
        size_t attackMs = 0, releaseMs = 0;
        while (gr[hold / 48 + attackMs] < 0.9 * top)
            ++attackMs;
        while (gr[2 * hold / 48 + releaseMs] > top / std::exp (1.0))
            ++releaseMs;
        std::printf ("release %d: top %.2f dB, attack to 90 %% %zu ms, release to 1/e %zu ms\n", release, top, attackMs, releaseMs);
        // A sine's detector sees its peaks once a cycle and releases a little between them.
        EXPECT_NEAR (top, reductionAtInput (compressorCurves()[3], -44.0, -10.0), 0.6);
        EXPECT_LT (attackMs, 60u);
        EXPECT_GT (attackMs, 2u);
        const auto expected = 1000.0 * Engine::compressorReleaseSeconds (3, release);
        EXPECT_GT ((double) releaseMs, 0.6 * expected);
        EXPECT_LT ((double) releaseMs, 1.6 * expected);
        EXPECT_GT ((double) releaseMs, previousRelease);
        previousRelease = (double) releaseMs;
    }
}

TEST (IstrovaEngine, DeEsserCompressesSibilanceMoreThanLowsAndOnlyWithCompression)
{
    const auto gainAt = [] (double hz, bool deEsser, bool compress) {
        EngineSettings s;
        s.deEsser = deEsser;
        s.compress = compress;
        s.compRelease = 0;
        auto engine = preparedEngine (s, 2);
        const auto in = qmtest::sine ((size_t) (3 * rate), -14.0, hz);
        const auto out = run (*engine, s, in);
        const auto from = (size_t) (2 * rate), to = in.size();
        return gainToDb (qmtest::toneRms (out.left, from, to, hz, rate) / qmtest::toneRms (in, from, to, hz, rate));
    };
    const auto lowOn = gainAt (200.0, true, true), highOn = gainAt (6000.0, true, true);
    const auto lowOff = gainAt (200.0, false, true), highOff = gainAt (6000.0, false, true);
    std::printf ("de-esser: 200 Hz %.2f dB, 6 kHz %.2f dB (off: %.2f, %.2f)\n", lowOn, highOn, lowOff, highOff);
    EXPECT_LT (highOn, lowOn - 2.0);
    EXPECT_NEAR (lowOn, lowOff, 0.5);
    EXPECT_NEAR (lowOff, highOff, 0.2);
    EXPECT_NEAR (gainAt (6000.0, true, false), gainAt (6000.0, false, false), 1e-6);
}

TEST (IstrovaEngine, BothOffIsGainsAndTrimAndMakeupIsExact)
{
    // Below the curves' first point nothing is reduced: the path is input, makeup, output, trim.
    for (int ratio = 0; ratio < 5; ++ratio)
        for (int release = 0; release < 4; ++release)
        {
            EngineSettings s;
            s.ratio = ratio;
            s.compRelease = release;
            s.inputDb = -12.0;
            s.outputDb = 3.5;
            auto engine = preparedEngine (s, 2);
            const auto in = qmtest::sine (9600, -50.0, 1000.0);
            const auto out = run (*engine, s, in);
            const auto expected = dbToGain (-12.0 + 3.5 + 1.05 + makeupGainDb[ratio][release]);
            for (size_t i = 0; i < in.size(); i += 97)
                ASSERT_NEAR (out.left[i], in[i] * expected, 1e-6 * std::abs (in[i] * expected) + 1e-9) << ratio << " " << release;
        }
    EngineSettings off;
    off.compress = false;
    off.inputDb = 7.0;
    off.outputDb = -4.0;
    auto engine = preparedEngine (off, 2);
    const auto in = qmtest::noise (9600, 3u, -20.0);
    const auto out = run (*engine, off, in);
    const auto g = dbToGain (7.0 - 4.0 + 1.05);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR (out.left[i], in[i] * g, 1e-6 * std::abs (in[i] * g) + 1e-9);
}

TEST (IstrovaEngine, AnalogNoiseLevelsFadesAndSilence)
{
    const double levels[] = { -107.2, -95.2, -83.2 };
    for (int analog = 1; analog <= 3; ++analog)
    {
        EngineSettings s;
        s.analog = analog;
        // Tone on the left, silence on the right: the right carries only the noise floor.
        const auto n = (size_t) (4.5 * rate);
        auto left = qmtest::sine (n, -20.0, 1000.0);
        for (size_t i = (size_t) (3 * rate); i < n; ++i)
            left[i] = 0.0f;
        const std::vector<float> right (n, 0.0f);
        auto engine = preparedEngine (s, 2);
        const auto out = run (*engine, s, left, &right);
        const auto floor = gainToDb (qmtest::rms (out.right, (size_t) (1.2 * rate), (size_t) (2.9 * rate)));
        std::printf ("analog %d: noise %.2f dBFS\n", analog, floor);
        EXPECT_NEAR (floor, levels[analog - 1], 0.2);
        // Half way up the one-second fade, the noise is half as loud.
        const auto rising = gainToDb (qmtest::rms (out.right, (size_t) (0.45 * rate), (size_t) (0.55 * rate)));
        EXPECT_NEAR (rising, levels[analog - 1] - 6.02, 0.6);
        // Held 50 ms after the tone ends, then gone one second later, to exact zeros.
        const auto end = (size_t) (3 * rate);
        EXPECT_NEAR (gainToDb (qmtest::rms (out.right, end, end + 2000)), levels[analog - 1], 0.6);
        for (size_t i = end + (size_t) (1.06 * rate); i < n; ++i)
            ASSERT_EQ (out.right[i], 0.0f);
        // Equal in two instances.
        auto other = preparedEngine (s, 2);
        EXPECT_EQ (run (*other, s, left, &right).right, out.right);
    }
    EngineSettings off;
    auto engine = preparedEngine (off, 2);
    const std::vector<float> silence ((size_t) rate, 0.0f);
    for (auto v : run (*engine, off, silence).left)
        ASSERT_EQ (v, 0.0f);
}

TEST (IstrovaEngine, PowerFadeReachesTheDryInputIn480SamplesWithoutClicks)
{
    EngineSettings s;
    s.limiter = true;
    s.analog = 2;
    auto engine = preparedEngine (s, 2);
    const auto in = qmtest::sine (48000, -6.0, 440.0);
    run (*engine, s, in);
    auto off = s;
    off.active = false;
    const auto faded = run (*engine, off, in, nullptr, 64);
    for (size_t i = 480; i < faded.left.size(); ++i)
        ASSERT_EQ (faded.left[i], in[i]) << i;
    // A 10 ms fade between two versions of the same sine: no step larger than the sine's own.
    double largestStep = 0.0, sineStep = 0.0;
    for (size_t i = 1; i < 600; ++i)
    {
        largestStep = std::max (largestStep, (double) std::abs (faded.left[i] - faded.left[i - 1]));
        sineStep = std::max (sineStep, (double) std::abs (in[i] - in[i - 1]));
    }
    EXPECT_LT (largestStep, 3.5 * sineStep);
    // Power back on fades back in; a reset goes there at once.
    auto back = run (*engine, s, in, nullptr, 64);
    EXPECT_NE (back.left[100], in[100]);
    engine->setSettings (off);
    engine->reset();
    float* ch[2] { back.left.data(), back.right.data() };
    back.left = in;
    back.right = in;
    engine->process (ch, 64);
    for (size_t i = 0; i < 64; ++i)
        ASSERT_EQ (back.left[i], in[i]);
}

TEST (IstrovaEngine, NonFiniteInputCountsAsZeroAndChunkingChangesNothing)
{
    EngineSettings s;
    s.limiter = true;
    s.deEsser = true;
    s.analog = 1;
    auto in = qmtest::noise (20000, 7u, -12.0);
    in[100] = std::numeric_limits<float>::quiet_NaN();
    in[5000] = std::numeric_limits<float>::infinity();
    std::vector<std::vector<float>> outs;
    for (const auto block : { 1, 37, 512 })
    {
        auto engine = preparedEngine (s, 2);
        const auto out = run (*engine, s, in, nullptr, block);
        for (auto v : out.left)
            ASSERT_TRUE (std::isfinite (v));
        outs.push_back (out.left);
    }
    EXPECT_EQ (outs[0], outs[1]);
    EXPECT_EQ (outs[0], outs[2]);
}

TEST (IstrovaEngine, MetersReportPeaksAndReduction)
{
    EngineSettings s;
    auto engine = preparedEngine (s, 2);
    const auto in = qmtest::sine (48000, -6.0, 1000.0);
    const auto out = run (*engine, s, in);
    EXPECT_NEAR (engine->inputPeak.load(), dbToGain (-6.0), 1e-3);
    EXPECT_NEAR (engine->outputPeak.load(), qmtest::peak (out.left, 47488), 1e-6);
    EXPECT_GT (engine->gainReductionDb.load(), 5.0);
    engine->process (nullptr, 0);
    EXPECT_EQ (engine->inputPeak.load(), 0.0f);
    EXPECT_EQ (engine->gainReductionDb.load(), 0.0f);
}
} // namespace

// Mode and switch changes in the middle of material: a run of segments, each with its own settings
// and sine level, read per millisecond (the meter's reduction and the output peak).
struct Segment
{
    EngineSettings settings;
    double levelDb;
    double seconds;
};

struct Trace
{
    std::vector<float> reduction, outputPeakDb;
    std::vector<size_t> segmentStart;
};

Trace runSegments (const std::vector<Segment>& segments)
{
    auto engine = preparedEngine (segments.front().settings, 1);
    Trace t;
    size_t sample = 0;
    for (const auto& seg : segments)
    {
        t.segmentStart.push_back (t.reduction.size());
        const auto ms = (size_t) std::lround (seg.seconds * 1000.0);
        std::vector<float> block (48);
        for (size_t m = 0; m < ms; ++m)
        {
            for (auto& v : block)
                v = (float) (dbToGain (seg.levelDb) * std::sin (2.0 * M_PI * 100.0 * (double) sample++ / rate));
            float* ch[1] { block.data() };
            engine->setSettings (seg.settings);
            engine->process (ch, 48);
            t.reduction.push_back (engine->gainReductionDb.load());
            t.outputPeakDb.push_back ((float) gainToDb (engine->outputPeak.load()));
        }
    }
    return t;
}

float largestFrom (const std::vector<float>& v, size_t from, size_t to)
{
    return *std::max_element (v.begin() + (long) from, v.begin() + (long) std::min (to, v.size()));
}

// Every release state follows the present reduction, so a change of release mode never brings
// back the level of an earlier passage.
TEST (IstrovaEngine, ReleaseModeChangesKeepThePresentReduction)
{
    EngineSettings autoRelease, fixed;
    fixed.compRelease = 0;

    // Auto to 400 ms in a quiet passage after a loud one: the output may not jump up.
    {
        const auto t = runSegments ({ { autoRelease, 0.0, 5.0 }, { autoRelease, -30.0, 2.0 }, { fixed, -30.0, 0.5 } });
        const auto at = t.segmentStart[2];
        // Peaks over one period of the tone before and after the change.
        const auto before = largestFrom (t.outputPeakDb, at - 10, at), after = largestFrom (t.outputPeakDb, at, at + 10);
        std::printf ("Auto -> 400 ms: output %.1f dBFS before, %.1f dBFS within 10 ms\n", before, after);
        EXPECT_LT (after, before + 1.0);
    }
    // 400 ms back to Auto after a long stretch: the reduction may not rise to the old envelope.
    {
        const auto t = runSegments ({ { autoRelease, 0.0, 5.0 }, { fixed, -20.0, 30.0 }, { autoRelease, -20.0, 5.0 } });
        const auto at = t.segmentStart[2];
        const auto before = t.reduction[at - 1], after = largestFrom (t.reduction, at, t.reduction.size());
        std::printf ("400 ms -> Auto: reduction %.2f dB before, largest %.2f dB after\n", before, after);
        EXPECT_LT (after, before + 0.5);
    }
    // The limiter's two Auto states: Slow/Auto on loud material, Slow/100 ms through a quiet stretch,
    // then Auto again.
    {
        EngineSettings limAuto;
        limAuto.compress = false;
        limAuto.limiter = true;
        limAuto.slowAttack = true;
        limAuto.limitLevel = 4.0;
        auto limFixed = limAuto;
        limFixed.limitRelease = 0;
        const auto t = runSegments ({ { limAuto, 0.0, 5.0 }, { limFixed, -40.0, 5.0 }, { limAuto, -40.0, 5.0 } });
        const auto at = t.segmentStart[2];
        const auto before = t.reduction[at - 1], after = largestFrom (t.reduction, at, t.reduction.size());
        std::printf ("limiter 100 ms -> Auto: reduction %.2f dB before, largest %.2f dB after\n", before, after);
        EXPECT_LT (after, before + 0.5);
    }
}

// Switched off, the compressor's and the limiter's states stand at their last values while their
// contributions fade out; switched back on they resume from there.
TEST (IstrovaEngine, SwitchedOffStatesAreFrozenAtTheirLastValues)
{
    for (const bool limiter : { false, true })
    {
        EngineSettings on;
        on.compRelease = 0;
        on.compress = ! limiter;
        on.limiter = limiter;
        on.slowAttack = true;
        on.limitRelease = 1;
        on.limitLevel = 4.0;
        auto off = on;
        (limiter ? off.limiter : off.compress) = false;
        const auto t = runSegments ({ { on, 0.0, 2.0 }, { off, -60.0, 1.0 }, { on, -60.0, 0.1 } });
        const auto frozen = t.reduction[t.segmentStart[1] - 1];
        // Back on, the contribution fades in over 10 ms from the frozen reduction while it releases.
        const auto resumed = largestFrom (t.reduction, t.segmentStart[2], t.segmentStart[2] + 30);
        std::printf ("%s: %.2f dB when switched off, %.2f dB when back on\n", limiter ? "limiter" : "compressor", frozen, resumed);
        EXPECT_GT (frozen, 10.0);
        EXPECT_GT (resumed, frozen - (limiter ? 6.0 : 3.0));
        EXPECT_LE (resumed, frozen + 0.01);
    }
}

// Auto release: a short burst leaves a small envelope and the reduction goes fast; a sustained
// passage fills the envelope, and the reduction then follows its 8.55 s decay.
TEST (IstrovaEngine, AutoReleaseEnvelopeAfterShortAndSustainedPassages)
{
    EngineSettings s; // 4:1, Auto
    const auto afterShort = runSegments ({ { s, 0.0, 0.05 }, { s, -60.0, 3.0 } });
    const auto afterLong = runSegments ({ { s, 0.0, 10.0 }, { s, -60.0, 3.0 } });
    const auto at = [] (const Trace& t, double seconds) { return t.reduction[t.segmentStart[1] + (size_t) (seconds * 1000.0)]; };
    std::printf ("Auto: after 50 ms %.2f dB, 1 s later %.2f dB; after 10 s %.2f dB, 1 s later %.2f dB, 2 s later %.2f dB\n",
                 at (afterShort, 0.0), at (afterShort, 1.0), at (afterLong, 0.0), at (afterLong, 1.0), at (afterLong, 2.0));
    EXPECT_LT (at (afterShort, 1.0), 0.25 * at (afterShort, 0.0));
    EXPECT_GT (at (afterLong, 1.0), 0.8 * at (afterLong, 0.0));
    EXPECT_NEAR (at (afterLong, 2.0) / at (afterLong, 1.0), std::exp (-1.0 / 8.552555862389552), 0.02);
}

// Slow attack with Auto release: the limiter's reduction falls as 0.6514 of a 5.67 s decay plus
// 0.3486 of a 0.12 s one; with another release it falls as that release's one-pole.
TEST (IstrovaEngine, SlowAutoLimiterReleaseIsTwoDecays)
{
    EngineSettings s;
    s.compress = false;
    s.limiter = true;
    s.slowAttack = true;
    s.limitLevel = 4.0;
    for (const int release : { 3, 1 })
    {
        s.limitRelease = release;
        const auto t = runSegments ({ { s, 0.0, 2.0 }, { s, -300.0, 1.5 } });
        const auto start = t.reduction[t.segmentStart[1] - 1];
        for (const double seconds : { 0.1, 0.3, 1.0 })
        {
            const auto measured = t.reduction[t.segmentStart[1] + (size_t) (seconds * 1000.0) - 1];
            const auto expected = release == 3 ? start * (0.6514 * std::exp (-seconds / 5.6722) + 0.3486 * std::exp (-seconds / 0.1213))
                                               : start * std::exp (-seconds / 0.2073);
            std::printf ("limit release %d: %.2f dB after %.1f s (expected %.2f dB)\n", release, measured, seconds, expected);
            EXPECT_NEAR (measured, expected, 0.03 * start + 0.01) << release << " at " << seconds << " s";
        }
    }
}

// Switching the compressor off fades its reduction out with a 10 ms one-pole, and back on in;
// input and output gain changes glide with a 20 ms one-pole.
TEST (IstrovaEngine, SwitchFadesAndGainSmoothing)
{
    EngineSettings on;
    on.compRelease = 0;
    auto off = on;
    off.compress = false;
    const auto t = runSegments ({ { on, 0.0, 2.0 }, { off, 0.0, 0.2 }, { on, 0.0, 0.1 } });
    const auto held = t.reduction[t.segmentStart[1] - 1];
    // The block meter keeps each millisecond's largest value: the one at its start going out, at
    // its end coming in.
    for (const int ms : { 5, 10, 20 })
    {
        const auto out = t.reduction[t.segmentStart[1] + (size_t) ms];
        EXPECT_NEAR (out, held * std::exp (-(double) ms / 10.0), 0.03 * held) << ms << " ms out";
        const auto in = t.reduction[t.segmentStart[2] + (size_t) ms - 1];
        EXPECT_NEAR (in, held * (1.0 - std::exp (-(double) ms / 10.0)), 0.03 * held) << ms << " ms in";
    }
    EXPECT_LT (t.reduction[t.segmentStart[2] - 1], 1e-3f);

    // Gains alone (compressor and limiter off): a step of the output gain from 0 to -12 dB.
    EngineSettings plain;
    plain.compress = false;
    plain.inputDb = 0.0;
    auto quieter = plain;
    quieter.outputDb = -12.0;
    auto engine = preparedEngine (plain, 1);
    const auto x = constant (4800, 0.25);
    run (*engine, plain, x);
    const auto y = run (*engine, quieter, x, nullptr, 4800).left;
    const auto trim = dbToGain (Engine::outputTrimDb);
    for (const int ms : { 10, 20, 60 })
    {
        const auto gain = 1.0 + (dbToGain (-12.0) - 1.0) * (1.0 - std::exp (-(double) ms / 20.0));
        EXPECT_NEAR (y[(size_t) ms * 48 - 1], 0.25 * trim * gain, 0.002) << ms << " ms";
    }
}
