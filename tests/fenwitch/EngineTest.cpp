/*
 * Tests the Fenwitch compressor engine directly, with no processor or editor around it. Rig
 * prepares an engine and feeds it whole buffers in chunks, in place; the tests then compare the
 * output samples or the engine's reduction in dB with the knee model, with measured times or with
 * a second run. The first tests check the threshold and gain tables that the later expectations
 * rest on. A Rig keeps its engine state between runs, and tests of transitions change the settings
 * between two runs without preparing again.
 */
#include "effects/fenwitch/dsp/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

namespace
{
using fenwitch::dsp::Engine;
using fenwitch::dsp::EngineSettings;

constexpr double fs = 48000.0;

// The floor of 1e-30 gives -600 dB for silence instead of minus infinity, so level checks on
// silent stretches stay finite.
double db (double v) { return 20.0 * std::log10 (std::max (v, 1e-30)); }

struct Rig
{
    explicit Rig (EngineSettings s, int channels = 2, double rate = fs)
    {
        // Settings go in before prepare, so the engine starts from them instead of moving to them
        // from its defaults.
        engine.settings = s;
        engine.prepare (rate, channels);
        numChannels = channels;
    }

    // Runs the buffers through in chunks of `chunk` samples.
    void run (std::vector<std::vector<float>>& io, int chunk = 512, std::vector<std::vector<float>>* sc = nullptr)
    {
        // The length comes from the first channel; the other channels and the sidechain must be at
        // least as long.
        const int n = (int) io[0].size();
        for (int start = 0; start < n; start += chunk)
        {
            // The last chunk may be shorter: 4800 samples in chunks of 512 end with one of 192.
            const int len = std::min (chunk, n - start);
            float* ptr[2] = { nullptr, nullptr };
            for (size_t c = 0; c < io.size() && c < 2; ++c)
                ptr[c] = io[c].data() + start;
            // Room for two sidechain channels, and the loop below has no limit of its own, so a
            // key may not have more than two.
            const float* scPtr[2] = { nullptr, nullptr };
            if (sc != nullptr)
                for (size_t c = 0; c < sc->size(); ++c)
                    scPtr[c] = (*sc)[c].data() + start;
            engine.process (ptr, len, sc != nullptr ? scPtr : nullptr, sc != nullptr ? (int) sc->size() : 0);
        }
    }

    Engine engine;
    int numChannels;
};

std::vector<std::vector<float>> constant (int channels, int n, double amplitude)
{
    return std::vector<std::vector<float>> ((size_t) channels, std::vector<float> ((size_t) n, (float) amplitude));
}

// Each call starts at phase 0 and gives the channels identical samples. The pitch is right at 48
// kHz only, whatever rate a Rig is given.
std::vector<std::vector<float>> sine (int channels, int n, double amplitude, double hz = 1000.0)
{
    std::vector<std::vector<float>> out ((size_t) channels, std::vector<float> ((size_t) n));
    for (int i = 0; i < n; ++i)
        for (auto& c : out)
            c[(size_t) i] = (float) (amplitude * std::sin (2.0 * M_PI * hz * i / fs));
    return out;
}

// Covers from up to but not including to, and needs at least one sample in between.
double rms (const std::vector<float>& v, size_t from, size_t to)
{
    double s = 0.0;
    for (size_t i = from; i < to; ++i)
        s += (double) v[i] * v[i];
    return std::sqrt (s / (double) (to - from));
}

// The reduction the fitted knee gives at an input level L for a ratio.
double kneeModel (int ratio, double level)
{
    // The level is relative to the threshold. The first step is a soft knee of width w: 0 up to
    // -w/2, the level itself from w/2 on, and a parabola between them that meets both ends.
    const auto& k = fenwitch::dsp::kneeCoefficients[ratio];
    const double x = level;
    // At the threshold itself the parabola gives (w/2)² / 2w = w/8; at x = w/2 it gives w/2, which
    // joins the straight part without a jump.
    double f = x <= -k.w / 2 ? 0.0 : (x >= k.w / 2 ? x : (x + k.w / 2) * (x + k.w / 2) / (2 * k.w));
    // A cubic without a constant term bends the straight knee to the fit and keeps the reduction
    // at exactly 0 below it.
    return k.l * f + k.q * f * f + k.c * f * f * f;
}

TEST (FenwitchTables, ThresholdCurveHitsItsPointsAndStaysMonotone)
{
    for (int r = 0; r < 3; ++r)
    {
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR (fenwitch::dsp::thresholdOffset (r, fenwitch::dsp::thresholdGrid[k]), fenwitch::dsp::thresholdCurves[r][k], 1e-12);
        // Starts below any offset in the sweep so the first comparison passes. The 1e-12 slack
        // lets flat stretches through despite rounding.
        double previous = -1e9;
        for (double dial = -15.0; dial <= 15.0; dial += 0.01)
        {
            const double v = fenwitch::dsp::thresholdOffset (r, dial);
            EXPECT_GE (v, previous - 1e-12) << "ratio " << r << " dial " << dial;
            previous = v;
        }
        // A dial beyond the grid takes the value of the nearest end instead of extending the
        // curve.
        EXPECT_DOUBLE_EQ (fenwitch::dsp::thresholdOffset (r, 40.0), fenwitch::dsp::thresholdCurves[r][15]);
        EXPECT_DOUBLE_EQ (fenwitch::dsp::thresholdOffset (r, -40.0), fenwitch::dsp::thresholdCurves[r][0]);
    }
}

TEST (FenwitchTables, GainTablesHaveTheirSizesAndInvertTheKnee)
{
    // The tables turn an output level, relative to the threshold, into the reduction that produced
    // it, in steps of 0.01 dB. Going forward through the knee and back through the table must
    // return the same reduction.
    const auto& t = fenwitch::dsp::buildGainTables();
    EXPECT_EQ (t.table[0].size(), 5939u);
    EXPECT_EQ (t.table[1].size(), 4843u);
    EXPECT_EQ (t.table[2].size(), 4316u);
    for (int r = 0; r < 3; ++r)
        for (double x : { -20.0, -1.0, 0.0, 1.0, 5.0, 20.0, 40.0 })
        {
            const double gr = kneeModel (r, x);
            const double y = x - gr;
            // Position in the table, interpolated between two entries: an output 1.234 dB above
            // the first level gives u = 123.4, so j is 123 and the entries weigh 0.6 and 0.4.
            const double u = (y - t.firstOutputLevel[r]) / 0.01;
            const int j = (int) u;
            const double v = (1 - (u - j)) * t.table[r][(size_t) j] + (u - j) * t.table[r][(size_t) j + 1];
            EXPECT_NEAR (v, gr, 1e-3) << "ratio " << r << " x " << x;
        }
    // The tables are built once and shared, so a second call returns the same object.
    EXPECT_EQ (&t, &fenwitch::dsp::buildGainTables());
}

// A constant input at "1 ms" / "0.3 s" settles exactly on the fitted knee of L - threshold offset.
TEST (FenwitchEngine, StaticCurveAtTheFittedPairMatchesTheKnee)
{
    for (int ratio = 0; ratio < 3; ++ratio)
        for (double dial : { -15.0, -3.7, 0.0, 9.0, 12.5, 15.0 })
            for (double level : { -40.0, -30.0, -20.0, -10.0, 0.0 })
            {
                EngineSettings s;
                s.ratio = ratio;
                s.threshold = dial;
                s.attack = 2;
                s.release = 1;
                s.makeup = 0.0;
                // Two seconds of a constant level in mono, long enough to read the settled value
                // from the last sample.
                Rig rig (s, 1);
                auto io = constant (1, 96000, std::pow (10.0, level / 20.0));
                rig.run (io);
                // The reduction is positive in dB, so the output is expected at the level minus
                // this value.
                const double expected = kneeModel (ratio, level - fenwitch::dsp::thresholdOffset (ratio, dial));
                EXPECT_NEAR (rig.engine.getReduction(), expected, 0.01) << "ratio " << ratio << " dial " << dial << " level " << level;
                // The output carries the reduction (and the faint second-order term).
                const double out = db (std::abs ((double) io[0].back()));
                EXPECT_NEAR (out, level - expected, 0.02) << "ratio " << ratio << " dial " << dial << " level " << level;
            }
}

// Sines from -60 to 0 dBFS at the defaults' timing: a measured static curve that rises
// monotonically, is unity below the threshold and compresses above it by roughly its ratio.
TEST (FenwitchEngine, MeasuredStaticCurveOnSines)
{
    struct Case
    {
        int ratio;
        double dial, minSlope, maxSlope;
    };
    // The slope limits are output dB per input dB near full scale. They are wide because a sine's
    // reduction also depends on attack and release.
    for (const Case c : { Case { 0, 0.0, 0.35, 0.75 }, Case { 1, 0.0, 0.15, 0.45 }, Case { 2, -5.0, 0.0, 0.25 }, Case { 1, 9.0, 0.15, 0.5 } })
    {
        std::vector<double> outDb;
        const double offset = fenwitch::dsp::thresholdOffset (c.ratio, c.dial);
        for (double level = -60.0; level <= 0.0; level += 5.0)
        {
            EngineSettings s;
            s.ratio = c.ratio;
            s.threshold = c.dial;
            s.makeup = 0.0;
            Rig rig (s, 2);
            auto io = sine (2, 48000, std::pow (10.0, level / 20.0));
            rig.run (io);
            // The last quarter second holds 250 whole periods of 1 kHz, so the RMS doesn't depend
            // on phase. Multiplying by the square root of 2 turns it into the sine's peak level,
            // comparable with the input level.
            outDb.push_back (db (rms (io[0], 36000, 48000) * std::sqrt (2.0)));
            // The margin of 10 dB keeps this check clear of the soft knee, where some reduction is
            // already right.
            if (level < offset - 10.0)
            {
                EXPECT_NEAR (outDb.back(), level, 0.05) << "below threshold, ratio " << c.ratio << " level " << level;
            }
        }
        for (size_t k = 1; k < outDb.size(); ++k)
            EXPECT_GT (outDb[k], outDb[k - 1]) << "ratio " << c.ratio;
        // Well above the threshold the slope is near 1/ratio.
        const double top = (outDb.back() - outDb[outDb.size() - 3]) / 10.0;
        EXPECT_GE (top, c.minSlope) << "ratio " << c.ratio << " dial " << c.dial;
        EXPECT_LE (top, c.maxSlope) << "ratio " << c.ratio << " dial " << c.dial;
    }
}

// Defaults at -10 dBFS settle at the fixed point of the attack/release loop: 2.11 dB.
TEST (FenwitchEngine, DefaultsAtMinusTenSettleAtTheirFixedPoint)
{
    EngineSettings s;
    s.makeup = 0.0;
    Rig rig (s, 2);
    // Five seconds, so that the check reads the settled value and not the way there.
    auto io = constant (2, 5 * 48000, std::pow (10.0, -10.0 / 20.0));
    rig.run (io);
    EXPECT_NEAR (rig.engine.getReduction(), 2.11, 0.01);
}

// Attack and release times measured on a level step, per dial position, and the Auto release
// after a short burst versus after a long one.
double timeToReach (const std::vector<float>& gr, size_t from, double fraction, double start, double end)
{
    // Works in both directions: 63 % of a rise from 0 to 10 is 6.3, and 90 % of a fall from 10 to
    // 0 is 1. The answer is the first sample at or past the goal, in seconds after from, and -1 if
    // the trace never gets there or start and end are equal.
    const double goal = start + (end - start) * fraction;
    for (size_t i = from; i < gr.size(); ++i)
        if ((end > start && gr[i] >= goal) || (end < start && gr[i] <= goal))
            return (double) (i - from) / fs;
    return -1.0;
}

// Runs the engine one sample at a time, so trace[i] is the reduction right after sample i. The
// input is a constant level for onSamples and then silence, which makes the last loaded sample
// trace[onSamples - 1].
std::vector<float> reductionTrace (EngineSettings s, double amplitude, int onSamples, int totalSamples)
{
    s.makeup = 0.0;
    Rig rig (s, 1);
    std::vector<float> trace;
    std::vector<float> block (1);
    for (int i = 0; i < totalSamples; ++i)
    {
        block[0] = i < onSamples ? (float) amplitude : 0.0f;
        float* p[1] = { block.data() };
        rig.engine.process (p, 1, nullptr, 0);
        trace.push_back ((float) rig.engine.getReduction());
    }
    return trace;
}

// Times at three dial marks, within 10 %: the attack's 63 % times measured on this step, the
// release's 90 % fall of a pure exponential with the release time constant (R ln 10).
TEST (FenwitchEngine, AttackTimesFollowTheDial)
{
    // A 0 marks a position without a measured time; it is still checked for being slower than the
    // one before.
    const double expectedMs[6] { 0.083, 0.0, 0.854, 0.0, 0.0, 27.29 };
    double previous = 0.0;
    for (int attack = 0; attack < 6; ++attack)
    {
        EngineSettings s;
        s.attack = attack;
        s.threshold = -15.0;
        auto trace = reductionTrace (s, 0.5, 48000, 48000);
        // The reduction after a full second stands for the final value that the 63 % refers to.
        const double peak = trace.back();
        const double t63 = timeToReach (trace, 0, 0.63, 0.0, peak);
        EXPECT_GT (t63, previous) << "attack " << attack;
        if (expectedMs[attack] > 0.0)
        {
            // At the fastest setting 10 % would be 0.0083 ms, less than one sample (0.0208 ms), so
            // one sample is the smallest tolerance.
            EXPECT_NEAR (t63 * 1000.0, expectedMs[attack], std::max (0.1 * expectedMs[attack], 1000.0 / fs)) << "attack " << attack;
        }
        previous = t63;
        RecordProperty ("attack" + std::to_string (attack) + "_ms", std::to_string (t63 * 1000.0));
        std::printf ("attack %d: 63%% in %.3f ms\n", attack, t63 * 1000.0);
    }
}

TEST (FenwitchEngine, ReleaseTimesFollowTheDial)
{
    // A fall by 90 % leaves a tenth, and exp(-t / R) = 0.1 gives t = R ln 10: 0.0846 s becomes
    // about 0.195 s, and 0.5637 s about 1.30 s. A 0 again means that only the order is checked.
    const double timeConstant[4] { 0.08457759802204479, 0.0, 0.2631806116515912, 0.5637277888871328 };
    double previous = 0.0;
    for (int release = 0; release < 4; ++release)
    {
        EngineSettings s;
        s.release = release;
        s.threshold = -15.0;
        auto trace = reductionTrace (s, 0.5, 48000, 4 * 48000);
        // The last sample before the input goes silent, where the release begins.
        const double peak = trace[47999];
        const double t = timeToReach (trace, 48000, 0.9, peak, 0.0);
        EXPECT_GT (t, previous) << "release " << release;
        if (timeConstant[release] > 0.0)
        {
            EXPECT_NEAR (t, timeConstant[release] * std::log (10.0), 0.1 * timeConstant[release] * std::log (10.0)) << "release " << release;
        }
        previous = t;
        RecordProperty ("release" + std::to_string (release) + "_s", std::to_string (t));
        std::printf ("release %d: 90%% down in %.3f s\n", release, t);
    }
    EXPECT_GT (previous, 0.5);
}

TEST (FenwitchEngine, AutoReleaseIsFastAfterAPeakAndSlowAfterSustainedReduction)
{
    EngineSettings s;
    s.release = 4;
    s.threshold = -15.0;
    s.attack = 0;
    // A burst of 480 samples is 10 ms, against 5 s for the long one. Both are followed by 4 s of
    // silence, so the time to half the reduction can be compared.
    auto shortBurst = reductionTrace (s, 0.5, 480, 480 + 4 * 48000);
    auto longBurst = reductionTrace (s, 0.5, 5 * 48000, 9 * 48000);
    const double fast = timeToReach (shortBurst, 480, 0.5, shortBurst[479], 0.0);
    const double slow = timeToReach (longBurst, 5 * 48000, 0.5, longBurst[5 * 48000 - 1], 0.0);
    // timeToReach returns -1 when the goal is never reached, which would otherwise pass the upper
    // limit on the fast time.
    ASSERT_GT (fast, 0.0);
    ASSERT_GT (slow, 0.0);
    EXPECT_LT (fast, 0.06);
    EXPECT_GT (slow, 0.5);
    RecordProperty ("auto_fast_half_s", std::to_string (fast));
    RecordProperty ("auto_slow_half_s", std::to_string (slow));
    std::printf ("auto release: half down in %.3f s after 10 ms, %.3f s after 5 s\n", fast, slow);
}

// The external sidechain drives the reduction: a quiet programme keyed by a loud sidechain.
TEST (FenwitchEngine, ExternalSidechainDrivesTheGain)
{
    struct Case
    {
        bool external;
        bool provide;
        int scChannels;
        int channels;
        bool compresses;
    };
    // Covers a mono key on a stereo programme and a stereo key on a mono one. With the external
    // switch off the key must be ignored; with it on but no key given, the quiet programme must
    // pass unchanged.
    for (const Case c : { Case { true, true, 1, 2, true }, Case { true, true, 2, 2, true }, Case { true, true, 2, 1, true },
                          Case { false, true, 2, 2, false }, Case { true, false, 0, 2, false } })
    {
        EngineSettings s;
        s.externalSidechain = c.external;
        s.makeup = 0.0;
        Rig rig (s, c.channels);
        auto io = sine (c.channels, 24000, 0.01);
        // The last case has no sidechain channels, but a one-channel key is still built, since
        // Rig::run reads a key only when it is passed.
        auto key = sine (c.scChannels > 0 ? c.scChannels : 1, 24000, 1.0, 200.0);
        rig.run (io, 512, c.provide ? &key : nullptr);
        // Level against the untouched sine, whose RMS is 0.01 / √2, so 0 dB means no change. The
        // first quarter second is left out while the reduction settles.
        const double change = db (rms (io[0], 12000, 24000) / (0.01 / std::sqrt (2.0)));
        if (c.compresses)
        {
            EXPECT_LT (change, -6.0) << c.external << c.scChannels << c.channels;
        }
        else
        {
            EXPECT_NEAR (change, 0.0, 0.05) << c.external << c.scChannels << c.channels;
        }
    }
}

// The mono build detects on the second channel of a stereo sidechain too.
TEST (FenwitchEngine, MonoBuildFollowsTheSecondSidechainChannel)
{
    EngineSettings s;
    s.externalSidechain = true;
    Rig rig (s, 1);
    auto io = sine (1, 24000, 0.01);
    auto key = sine (2, 24000, 1.0, 200.0);
    // With the first key channel silent and the programme at -40 dBFS, a large reduction can come
    // only from the second key channel.
    std::fill (key[0].begin(), key[0].end(), 0.0f);
    rig.run (io, 512, &key);
    EXPECT_GT (rig.engine.getReduction(), 6.0);
}

// The sidechain high-pass: a low key is ignored more as the corner rises; a high key is not.
TEST (FenwitchEngine, SidechainHighPassMeasured)
{
    double previousLow = 1e9;
    for (int hpf = 0; hpf < 5; ++hpf)
    {
        double reductions[2] {};
        for (int k = 0; k < 2; ++k)
        {
            // No external key here: the programme itself feeds the detector, once at 40 Hz and
            // once at 2 kHz.
            EngineSettings s;
            s.scHpf = hpf;
            s.threshold = -10.0;
            s.release = 1;
            Rig rig (s, 2);
            auto io = sine (2, 48000, 0.5, k == 0 ? 40.0 : 2000.0);
            rig.run (io);
            reductions[k] = rig.engine.getReduction();
        }
        // The 40 Hz reduction may not grow from one filter position to the next. The 2 kHz tone
        // must keep more than 5 dB at every position, so a filter that simply weakened the whole
        // detector would fail.
        EXPECT_LT (reductions[0], previousLow + 1e-9) << "hpf " << hpf;
        previousLow = reductions[0];
        EXPECT_GT (reductions[1], 5.0) << "hpf " << hpf;
        if (hpf >= 2)
        {
            EXPECT_LT (reductions[0], reductions[1] - 3.0) << "hpf " << hpf;
        }
    }
}

TEST (FenwitchEngine, PowerOffGivesTheExactInputAfterTenMilliseconds)
{
    EngineSettings s;
    s.threshold = -15.0;
    Rig rig (s, 2);
    // Builds up reduction first, so that switching off has a processed signal to leave.
    auto warm = sine (2, 4800, 0.5);
    rig.run (warm);
    rig.engine.settings.power = false;
    auto io = sine (2, 4800, 0.5);
    const auto dry = io;
    // Chunks of 37 put sample 480 at the end of the chunk that starts at 444, so the exact input
    // has to return within a chunk and not at the next chunk's start.
    rig.run (io, 37);
    for (size_t i = 480; i < io[0].size(); ++i)
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ (io[(size_t) c][i], dry[(size_t) c][i]) << i;
    EXPECT_EQ (rig.engine.gainReductionDb.load(), 0.0f);
    // A ramp, not a jump: the first samples still carry most of the processed signal.
    EXPECT_NE (io[0][100], dry[0][100]);
}

TEST (FenwitchEngine, AutoFadeOutInAndReset)
{
    EngineSettings s;
    s.makeup = 0.0;
    s.autofade = true;
    s.fadeRate = 1.0;
    Rig rig (s, 2);
    // At -40 dBFS the programme stays below compression, and without makeup the output level shows
    // the fade alone. The extra 480 samples reach past the one-second fade.
    auto io = constant (2, 48000 + 480, 0.01);
    rig.run (io);
    // The fade has to end in exact zeros, not at a very low level.
    EXPECT_TRUE (rig.engine.fadedOut);
    for (size_t i = 48000; i < io[0].size(); ++i)
        ASSERT_EQ (io[0][i], 0.0f);
    // Half way through the fade it sits at -45 dB.
    EXPECT_NEAR (db (io[0][24000] / 0.01), -45.0, 0.1);

    rig.engine.settings.autofade = false;
    auto back = constant (2, 48000, 0.01);
    rig.run (back);
    // The fade is linear in dB over 90 dB. Coming back from the bottom, a quarter of the second
    // gives -90 + 22.5 = -67.5 dB and three quarters give -22.5 dB.
    EXPECT_NEAR (db (back[0][12000] / 0.01), -67.5, 0.1);
    EXPECT_NEAR (db (back[0][36000] / 0.01), -22.5, 0.1);
    EXPECT_NEAR (back[0].back(), 0.01f, 1e-6);

    rig.engine.settings.autofade = true;
    // Stops half way down, so the reset has a real fade to undo.
    auto again = constant (2, 24000, 0.01);
    rig.run (again);
    rig.engine.settings.autofade = false;
    rig.engine.fadeResetRequest = true;
    auto reset = constant (2, 512, 0.01);
    rig.run (reset);
    EXPECT_EQ (rig.engine.fadeDb, 0.0);
    // The first sample after the request is already at full level; climbing back at the fade rate
    // would start near -45 dB.
    EXPECT_NEAR (reset[0][0], 0.01f, 1e-6);
}

TEST (FenwitchEngine, AnalogNoiseLevelHoldAndOff)
{
    for (bool analog : { true, false })
    {
        EngineSettings s;
        s.analog = analog;
        s.makeup = 3.0;
        // The highest threshold keeps the programme free of reduction, so the output is the input
        // times the makeup gain plus any noise.
        s.threshold = 15.0;
        Rig rig (s, 2);
        // Programme at -60 dBFS for 2 s keeps the noise on; then silence.
        const int n = 2 * 48000;
        std::vector<std::vector<float>> io ((size_t) 2, std::vector<float> ((size_t) n + 48000 * 2, 0.0f));
        for (int i = 0; i < n; ++i)
            io[0][(size_t) i] = io[1][(size_t) i] = (i % 2 == 0) ? 0.001f : -0.001f;
        const auto input = io;
        rig.run (io);
        std::vector<float> residual (io[0].size());
        // 3 dB of makeup is a factor of about 1.41; taking the scaled input away leaves the noise.
        const double makeup = std::pow (10.0, 3.0 / 20.0);
        for (size_t i = 0; i < residual.size(); ++i)
            residual[i] = (float) (io[1][i] - input[1][i] * makeup);
        const double noiseDb = db (rms (residual, 60000, 96000));
        // Starts 50 ms of hold and one second of decay after the programme ends, so it covers the
        // stretch where the noise must be gone.
        const double tailDb = db (rms (io[0], 96000 + 2400 + 48000, io[0].size()));
        if (analog)
        {
            EXPECT_NEAR (noiseDb, -107.7, 0.3);
            // Held 50 ms, then one second down: silence again afterwards.
            EXPECT_GT (db (rms (io[0], 96000, 96000 + 2400)), -115.0);
            EXPECT_LT (tailDb, -250.0);
            RecordProperty ("noise_dbfs", std::to_string (noiseDb));
            std::printf ("analog noise %.2f dBFS\n", noiseDb);
        }
        else
        {
            // Without noise the residual is not required to be zero, which leaves room for float
            // rounding; the silent part afterwards must be exactly zero.
            EXPECT_LT (noiseDb, -140.0);
            for (size_t i = 96000; i < io[0].size(); ++i)
                ASSERT_EQ (io[0][i], 0.0f);
        }
    }
}

TEST (FenwitchEngine, TwoInstancesMakeTheSameNoise)
{
    EngineSettings s;
    s.analog = true;
    Rig a (s, 2), b (s, 2);
    auto x = constant (2, 4800, 0.001);
    auto y = x;
    // Different chunk sizes on purpose: the noise has to depend on the sample count and not on how
    // the calls are divided.
    a.run (x, 64);
    b.run (y, 512);
    EXPECT_EQ (x, y);
}

TEST (FenwitchEngine, NonFiniteInputAndSettingsGiveFiniteOutput)
{
    EngineSettings s;
    s.threshold = std::nan ("");
    s.makeup = std::numeric_limits<double>::infinity();
    s.fadeRate = std::nan ("");
    Rig rig (s, 2);
    auto io = sine (2, 4800, 0.5);
    // The bad samples stand apart from each other, so the engine has to go on with good input
    // after each one.
    io[0][100] = std::nanf ("");
    io[1][200] = std::numeric_limits<float>::infinity();
    io[0][300] = -std::numeric_limits<float>::infinity();
    std::vector<std::vector<float>> key { std::vector<float> (4800, std::nanf ("")) };
    // The first run puts bad values in the programme. The second gives the same engine a clean
    // programme with a key made of NaN, so state left by the first run would show as well.
    rig.run (io);
    rig.engine.settings.externalSidechain = true;
    auto more = sine (2, 4800, 0.5);
    rig.run (more, 512, &key);
    for (auto* v : { &io, &more })
        for (auto& c : *v)
            for (float f : c)
                ASSERT_TRUE (std::isfinite (f));
    EXPECT_TRUE (std::isfinite (rig.engine.getReduction()));
    // The threshold is still NaN in the settings, so the engine must have put dial 9 in its place;
    // its offset at ratio index 1 is the one expected.
    EXPECT_NEAR (rig.engine.getCurrentThresholdOffset(), fenwitch::dsp::thresholdOffset (1, 9.0), 1e-9);
}

TEST (FenwitchEngine, ChunkSizesDoNotChangeTheOutput)
{
    // The noise and the auto release are on so that their running state is compared too.
    EngineSettings s;
    s.analog = true;
    s.release = 4;
    s.threshold = -5.0;
    // A fixed seed, and one input shared by the three runs.
    std::mt19937 rng (7);
    std::normal_distribution<float> nd (0.0f, 0.25f);
    std::vector<std::vector<float>> input (2, std::vector<float> (9000));
    for (auto& c : input)
        for (auto& v : c)
            v = nd (rng);
    std::vector<std::vector<float>> reference;
    // One sample per call gives the reference. 9000 is a multiple of neither 37 nor 512, so both
    // later runs also end on a short chunk.
    for (int chunk : { 1, 37, 512 })
    {
        Rig rig (s, 2);
        auto io = input;
        rig.run (io, chunk);
        if (reference.empty())
        {
            reference = io;
        }
        else
        {
            // Exact equality: work tied to the start of a process call instead of to a sample
            // position would show here.
            EXPECT_EQ (io, reference) << "chunk " << chunk;
        }
    }
}

TEST (FenwitchEngine, ClippedDetectorStopsAtFullScale)
{
    EngineSettings s;
    s.makeup = 0.0;
    double reductions[2];
    int k = 0;
    // An amplitude of 4 is 12 dB over full scale, yet must give the same reduction as 1, because
    // the detector clips its input at 1.
    for (double a : { 1.0, 4.0 })
    {
        Rig rig (s, 1);
        auto io = constant (1, 48000, a);
        rig.run (io);
        reductions[k++] = rig.engine.getReduction();
    }
    EXPECT_NEAR (reductions[0], reductions[1], 1e-9);
}
} // namespace

// A release mode or programme change never brings back an old level: loud material on Auto, a long
// quiet stretch on a fixed release, then Auto again on the same quiet signal keeps the small reduction
// the quiet signal gives.
TEST (FenwitchEngine, ReturningToAutoAfterAQuietStretchKeepsThePresentReduction)
{
    EngineSettings s;
    s.release = 4;
    s.threshold = -5.0;
    Rig rig (s, 2);
    auto loud = sine (2, 5 * 48000, 1.0, 100.0);
    rig.run (loud);
    const double loudReduction = rig.engine.getReduction();

    // Only the setting changes; the engine is not prepared again, so whatever the auto release
    // remembers from the loud part is still there.
    rig.engine.settings.release = 3;
    const double quietAmplitude = std::pow (10.0, -34.0 / 20.0);
    auto quiet = sine (2, 30 * 48000, quietAmplitude, 100.0);
    // Thirty seconds on the slowest fixed release, so the reduction read next belongs to the quiet
    // signal.
    rig.run (quiet);
    const double quietReduction = rig.engine.getReduction();

    rig.engine.settings.release = 4;
    double largest = 0.0, after3s = 0.0;
    // 300 blocks of 10 ms, with the reduction read after each, so a brief return of the old level
    // is seen and not just the state at the end.
    for (int block = 0; block < 3 * 48000 / 480; ++block)
    {
        // A block of 480 samples is one whole period of 100 Hz, so the separately made sines join
        // without a jump.
        auto q = sine (2, 480, quietAmplitude, 100.0);
        rig.run (q, 480);
        largest = std::max (largest, rig.engine.getReduction());
    }
    after3s = rig.engine.getReduction();
    std::printf ("loud %.2f dB, quiet on 1.2 s %.2f dB, back on Auto: largest %.2f dB, after 3 s %.2f dB\n",
                 loudReduction, quietReduction, largest, after3s);
    // Makes sure there was a high old level to come back to; otherwise the two limits below would
    // prove little.
    EXPECT_GT (loudReduction, 15.0);
    EXPECT_LT (largest, quietReduction + 0.5);
    EXPECT_LT (after3s, quietReduction + 0.5);
}
