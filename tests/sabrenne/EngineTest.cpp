// The flanger engine on signals: the delay law read off a ramp (with mix 100 and no feedback the
// output is the ramp delayed, and linear interpolation is exact on a ramp), the comb and its
// feedback, through-zero cancellation, tempo sync, the fade, non-finite input and the filter.
#include "effects/sabrenne/dsp/Engine.h"
#include "effects/sabrenne/dsp/FilterTable.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using sabrenne::dsp::Engine;
using sabrenne::dsp::Settings;

// The tests' sample counts are worked out at this rate. The default 2.2 ms comes to 105.6 samples,
// which the tests expect as 105 whole samples, and 3 ms is exactly 144, so a change here
// invalidates the numbers below.
constexpr double fs = 48000.0;
using Channels = std::vector<std::vector<float>>;

/** Runs inputs through the engine in chunks; returns the outputs. */
Channels render (Engine& engine, const Channels& in, int outputs, int chunk = 512)
{
    // The length comes from the first channel alone, so a second input must be at least as long.
    const int n = (int) in[0].size();
    Channels out ((size_t) outputs, std::vector<float> ((size_t) n));
    for (int start = 0; start < n; start += chunk)
    {
        const int len = std::min (chunk, n - start);
        // With a single input both pointers land on the same data, as min (1, 0) picks index 0,
        // and the next line does the same for a single output. The arrays hold two valid pointers
        // whatever the layout, and the engine's prepared channel counts decide how they are used.
        const float* ip[2] = { in[0].data() + start, in[std::min<size_t> (1, in.size() - 1)].data() + start };
        float* op[2] = { out[0].data() + start, out[(size_t) std::min (1, outputs - 1)].data() + start };
        engine.process (ip, op, len);
    }
    return out;
}

std::unique_ptr<Engine> prepared (const Settings& s, int inputs = 1, int outputs = 1, double rate = fs)
{
    auto e = std::make_unique<Engine>();
    // The settings go in before prepare(), which has to derive the delay figures from them: the
    // tape test reads centreDelay() from an engine that has not processed a sample.
    e->settings = s;
    e->prepare (rate, inputs, outputs);
    return e;
}

// Floats hold whole numbers exactly up to 16777216, so the longest ramp here, 250000 samples,
// carries no rounding of its own.
std::vector<float> ramp (int n)
{
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = (float) i;
    return x;
}

// Leaves just the delayed copy at the output, without dry signal or repeats, which is what lets a
// delay be read off a ramp.
Settings wetOnly()
{
    Settings s;
    s.mix = 100;
    s.feedback = 0;
    return s;
}

/** The delay (samples) at each sample of a ramp run. */
std::vector<double> delaysOnRamp (const Settings& s, int n, double rate = fs)
{
    // A sample delayed by d comes out as i - d, so i minus the output gives d. Until the line has
    // filled, the output is 0 and the result is i itself: with a delay of 105, entry 50 reads 50.
    // Callers therefore skip the first samples.
    auto engine = prepared (s, 1, 1, rate);
    const auto out = render (*engine, { ramp (n) }, 1);
    std::vector<double> d ((size_t) n);
    for (int i = 0; i < n; ++i)
        d[(size_t) i] = (double) i - (double) out[0][(size_t) i];
    return d;
}

TEST (SabrenneEngine, DelayLawOfTheDefaultsOnARamp)
{
    // 2.2 ms at 48 kHz: 105 samples, swept by 0.95 x 105 at 0.2 Hz (5 s), starting at phase 0.
    const auto d = delaysOnRamp (wetOnly(), 250000);
    // At 0.2 Hz a period is 240000 samples, which puts the top at 60000 and the bottom at 180000.
    // Between 131072 and 262144 neighbouring floats lie 1/64 apart, about 0.016, so the later
    // readings cannot be much finer than these tolerances.
    EXPECT_NEAR (d[1000], 105.0 + 99.75 * std::sin (2.0 * M_PI * 0.2 * 1000 / fs), 0.02);
    EXPECT_NEAR (d[60000], 105.0 + 99.75, 0.02);   // a quarter period: the top of the sweep
    EXPECT_NEAR (d[180000], 105.0 - 99.75, 0.02);  // three quarters: the bottom
    EXPECT_NEAR (d[240000], 105.0, 0.05);          // one period later: the centre again
    // The run of 250000 samples holds a whole period, so the extremes are the true ends of the
    // sweep: 105 - 99.75 = 5.25 and 105 + 99.75 = 204.75.
    const auto [lo, hi] = std::minmax_element (d.begin() + 1000, d.end());
    EXPECT_NEAR (*lo, 5.25, 0.02);
    EXPECT_NEAR (*hi, 204.75, 0.02);
    std::printf ("delay law at 48 kHz, defaults: %.3f .. %.3f samples, centre %.3f after one period\n", *lo, *hi, d[240000]);
}

// In tape mode the dry signal is delayed too, by the 144 samples of the centre, and the wet swings
// 143 to either side of it, from 1 to 287. The wet can thus run ahead of the dry as well as behind
// it. At 1 Hz, 60000 samples are one and a quarter periods and reach both ends.
TEST (SabrenneEngine, TapeModeSweepsThroughTheDelayedDry)
{
    Settings s = wetOnly();
    s.tape = true;
    s.delay = 3.0;
    s.rate = 1.0;
    const auto d = delaysOnRamp (s, 60000);
    const auto [lo, hi] = std::minmax_element (d.begin() + 200, d.end());
    EXPECT_NEAR (*lo, 1.0, 0.02);
    EXPECT_NEAR (*hi, 287.0, 0.02);
    std::printf ("tape, 3 ms: wet delay %.3f .. %.3f samples\n", *lo, *hi);

    s.mix = 0; // only the dry line: 144 samples behind
    const auto dry = delaysOnRamp (s, 2000);
    for (int i = 200; i < 2000; i += 97)
        EXPECT_FLOAT_EQ ((float) dry[(size_t) i], 144.0f);

    // Depth x delay under two samples: the sweep collapses to one sample, the dry follows it.
    Settings tiny = s;
    // 0.1 ms is 4.8 samples at 48 kHz, and 20 % of that is under one sample, well below the limit
    // of two.
    tiny.delay = 0.1;
    tiny.depth = 20;
    for (const double mix : { 0.0, 100.0 })
    {
        // Mix 0 reads the dry line and mix 100 the wet one; both must show a delay of one sample,
        // or the two would no longer line up.
        tiny.mix = mix;
        const auto t = delaysOnRamp (tiny, 3000);
        for (int i = 100; i < 3000; i += 101)
            EXPECT_FLOAT_EQ ((float) t[(size_t) i], 1.0f) << "mix " << mix;
    }
    // Read straight after prepare(), before any block has run. The amplitude must be exactly zero,
    // not just small, so that the collapsed sweep stands still.
    auto engine = prepared (tiny);
    EXPECT_EQ (engine->centreDelay(), 1.0);
    EXPECT_EQ (engine->modulationAmplitude(), 0.0);
    EXPECT_EQ (engine->dryOffsetSamples(), 1.0);
}

/** The delay of channel c after each block of `block` samples. */
std::vector<double> delayTrace (Engine& engine, int blocks, int block, int c = 0)
{
    // The engine must be prepared with one input, as a single input pointer is handed over.
    // Silence is enough, since the delay is read from the channel's state and not from the sound.
    // With blocks of one sample the trace holds the delay at each sample.
    std::vector<float> in ((size_t) block, 0.0f), out0 ((size_t) block), out1 ((size_t) block);
    std::vector<double> trace;
    for (int b = 0; b < blocks; ++b)
    {
        const float* ip[1] = { in.data() };
        float* op[2] = { out0.data(), out1.data() };
        engine.process (ip, op, block);
        trace.push_back (engine.channel (c).currentDelay);
    }
    return trace;
}

TEST (SabrenneEngine, HoldAndTheMinimumRateFreezeAndReleaseWithoutAJump)
{
    Settings s = wetOnly();
    auto engine = prepared (s);
    auto trace = delayTrace (*engine, 48000, 1);
    // Fastest change of the defaults: 99.75 x 2 pi x 0.2 / 48000 per sample.
    const double maxStep = 99.75 * 2.0 * M_PI * 0.2 / fs * 1.01;

    for (const auto freeze : { 0, 1 })
    {
        // The first pass freezes by the hold switch with the rate left at 0.2, the second by the
        // minimum rate with hold off, so each way is tested by itself.
        engine->settings.hold = freeze == 0;
        engine->settings.rate = freeze == 0 ? 0.2 : 0.005;
        const auto held = delayTrace (*engine, 24000, 1);
        for (size_t i = 1; i < held.size(); ++i)
            ASSERT_EQ (held[i], held[0]) << (freeze == 0 ? "hold" : "rate 0.005");
        // The frozen delay may sit one ordinary step from the last moving one, but no further.
        EXPECT_LE (std::abs (held[0] - trace.back()), maxStep);

        engine->settings.hold = false;
        engine->settings.rate = 0.2;
        const auto released = delayTrace (*engine, 24000, 1);
        EXPECT_LE (std::abs (released[0] - held.back()), maxStep);
        for (size_t i = 1; i < released.size(); ++i)
            ASSERT_LE (std::abs (released[i] - released[i - 1]), maxStep);
        const auto [lo, hi] = std::minmax_element (released.begin(), released.end());
        // Shows that the sweep moves again, which the step limit alone would not catch. 24000
        // samples are a tenth of a period: the first release covers phase 0.2 to 0.3, over the top
        // of the sweep, where the delay still changes by about 4.9 samples.
        EXPECT_GT (*hi - *lo, 1.0);
        // The next pass starts from where this release ended, so its first step is measured
        // against the right delay.
        trace = released;
    }
}

TEST (SabrenneEngine, SyncRunsCyclesPerBeatOnlyWithATempo)
{
    struct Case
    {
        double tempo;
        bool sync;
        double rate, expectedHz;
    };
    // Non-finite tempos stand beside zero and a negative one: with any of them the rate must be
    // read as plain Hz. With a usable tempo the frequency is rate x tempo / 60, so 0.25 at 120 BPM
    // gives 0.5 Hz and 1.0 at 90 BPM gives 1.5 Hz.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const auto& c : { Case { 120, true, 0.25, 0.5 }, Case { 0, true, 0.25, 0.25 }, Case { 120, false, 0.25, 0.25 },
                           Case { 90, true, 1.0, 1.5 }, Case { inf, true, 0.25, 0.25 }, Case { nan, true, 0.25, 0.25 },
                           Case { -120, true, 0.25, 0.25 } })
    {
        Settings s = wetOnly();
        s.sync = c.sync;
        s.rate = c.rate;
        auto engine = prepared (s);
        engine->tempo = c.tempo;
        delayTrace (*engine, 10, 4801);
        // After n samples the phase is (n - 1) f / fs.
        const double expected = std::fmod ((48010.0 - 1.0) * c.expectedHz / fs, 1.0);
        EXPECT_NEAR (engine->getPhase(), expected, 1e-9) << c.tempo << " BPM, rate " << c.rate;
    }
}

TEST (SabrenneEngine, StereoOffsetPutsTheSecondChannelAhead)
{
    for (const double degrees : { 0.0, 90.0, 180.0 })
    {
        Settings s = wetOnly();
        s.stereo = degrees;
        s.rate = 1.0;
        auto engine = prepared (s, 1, 2);
        // 7777 samples at 1 Hz leave the phase at 7776 / 48000 = 0.162, away from the zeros and
        // peaks of the sine. There the first LFO is about 0.851, and an offset of 180 degrees
        // turns the second into -0.851.
        delayTrace (*engine, 7, 1111);
        const double p = engine->getPhase();
        EXPECT_NEAR (engine->channel (0).lfo, std::sin (2.0 * M_PI * p), 1e-12);
        EXPECT_NEAR (engine->channel (1).lfo, std::sin (2.0 * M_PI * (p + degrees / 360.0)), 1e-12) << degrees;
    }
}

/** Steady-state gain (dB) of a sine through the engine. */
double sineGainDb (const Settings& s, double hz)
{
    auto engine = prepared (s);
    // Two seconds are rendered and the second one is measured, when the delay line and the
    // feedback have settled. Input and output are measured over the same samples, so the level of
    // the test tone cancels out.
    const auto x = qmtest::sine (96000, -12.0, hz, fs);
    const auto out = render (*engine, { x }, 1);
    return qmtest::gainToDb (qmtest::toneRms (out[0], 48000, 96000, hz, fs) / qmtest::toneRms (x, 48000, 96000, hz, fs));
}

TEST (SabrenneEngine, StaticCombNotchesAndPeaks)
{
    // Depth 0, mix 50, 2.2 ms: 105 samples, the first notch at 48000 / 210 Hz.
    struct Case
    {
        double feedback, hz, expectedDb, tolerance;
    };
    // Both parts carry the equal-power gain 0.7071. Without feedback the peak is 2 x 0.7071, or
    // 3.01 dB. At 50 % the loop sums to 1 / (1 - 0.5) = 2 at a peak, giving 3 x 0.7071 = 6.53 dB,
    // and to 1 / 1.5 at a notch, giving 0.7071 / 3 = -12.55 dB.
    const double notch = fs / 210.0, peak = fs / 105.0;
    for (const auto& c : { Case { 0, notch, -200.0, 0.0 }, Case { 0, peak, 3.0103, 0.01 }, Case { 50, peak, 6.5321, 0.01 },
                           Case { 50, notch, -12.5527, 0.01 } })
    {
        Settings s;
        s.depth = 0;
        s.feedback = c.feedback;
        const double db = sineGainDb (s, c.hz);
        std::printf ("comb, feedback %.0f %%, %.1f Hz: %.3f dB\n", c.feedback, c.hz, db);
        // A zero tolerance marks the full notch, whose exact depth is down to rounding: the -200
        // in its row is not compared, and anything below -60 dB passes.
        if (c.tolerance == 0.0)
        {
            EXPECT_LT (db, -60.0) << c.feedback << "% at " << c.hz;
        }
        else
        {
            EXPECT_NEAR (db, c.expectedDb, c.tolerance) << c.feedback << "% at " << c.hz;
        }
    }
}

// An impulse shows each trip round the 105-sample loop by itself. The dry sample comes first at
// 0.7071, the first echo at half that, 0.3536, and each later echo is 0.999 times the one before,
// 0.3532 at sample 210. A loop gain of exactly 1 would let the echoes go on undiminished.
TEST (SabrenneEngine, FullFeedbackLoopsAt0999WithHalfTheWet)
{
    Settings s;
    s.depth = 0;
    s.feedback = 100;
    auto engine = prepared (s);
    std::vector<float> impulse (1000, 0.0f);
    impulse[0] = 1.0f;
    const auto out = render (*engine, { impulse }, 1);
    const double half = std::sqrt (0.5);
    EXPECT_NEAR (out[0][0], half, 1e-7);
    EXPECT_NEAR (out[0][105], half * 0.5, 1e-7);
    EXPECT_NEAR (out[0][210] / out[0][105], 0.999, 1e-6);
    EXPECT_NEAR (out[0][315] / out[0][210], 0.999, 1e-6);
}

TEST (SabrenneEngine, WetFilterAddsFourSamplesAndKeepsItsShape)
{
    Settings s = wetOnly();
    s.depth = 0;
    s.filterOn = true;
    s.filterType = 1;
    s.filterFreq = 5.0;
    auto engine = prepared (s);
    std::vector<float> impulse (400, 0.0f);
    impulse[0] = 1.0f;
    const auto out = render (*engine, { impulse }, 1)[0];
    const auto top = std::max_element (out.begin(), out.end()) - out.begin();
    // The filter has nine symmetric taps, so its middle one lies (9 - 1) / 2 = 4 samples behind
    // the delayed impulse. The response spans samples 105 to 113, and the zeros checked at 104 and
    // 114 show that nothing spills outside it.
    EXPECT_EQ (top, 105 + 4);
    double sum = 0.0;
    for (int j = -4; j <= 4; ++j)
    {
        EXPECT_FLOAT_EQ (out[(size_t) (109 + j)], out[(size_t) (109 - j)]);
        sum += out[(size_t) (109 + j)];
    }
    EXPECT_NEAR (sum, 1.0, 1e-6); // low-pass: unity at DC
    EXPECT_EQ (out[104], 0.0f);
    EXPECT_EQ (out[114], 0.0f);
}

TEST (SabrenneEngine, FullCancelOnHoldIsExactSilence)
{
    // "Flanger - Full Cancel" with the LFO held from the start: the wet (inverted) sits exactly on
    // the delayed dry.
    Settings s;
    s.mix = 50;
    s.feedback = 0;
    s.delay = 3.0;
    s.depth = 100;
    s.rate = 0.12;
    s.tape = true;
    s.wetInvert = true;
    s.gain = -0.5;
    // A hold from the first sample keeps the LFO at phase 0, where the sine is 0 and the wet delay
    // equals the 144 samples of the dry. At mix 50 both have the same gain, so the inverted wet
    // cancels the dry bit for bit, and the output gain only scales zeros.
    s.hold = true;
    auto engine = prepared (s, 2, 2);
    const auto x = qmtest::noise (20000, 7, -12.0);
    const auto out = render (*engine, { x, x }, 2, 37);
    for (const auto& channel : out)
        for (const auto v : channel)
            ASSERT_EQ (v, 0.0f);
}

TEST (SabrenneEngine, PowerOffFadesToTheExactInputInTenMilliseconds)
{
    for (const auto io : { 1, 2, 3 }) // mono, stereo, mono in / stereo out
    {
        const int inputs = io == 2 ? 2 : 1, outputs = io == 1 ? 1 : 2;
        auto engine = prepared (Settings {}, inputs, outputs);
        const auto x = qmtest::noise (4000, 3, -12.0);
        const auto y = qmtest::noise (4000, 4, -12.0);
        // 4000 samples are far more than the 480 of the 10 ms fade, so the effect is fully on
        // before it is switched off. The fade then runs across several blocks of 64.
        render (*engine, { x, y }, outputs);
        engine->settings.active = false;
        const auto out = render (*engine, { x, y }, outputs, 64);
        for (int c = 0; c < outputs; ++c)
        {
            // With one input the second output must fade to that same input, although render() was
            // also given y.
            const auto& input = c == 1 && inputs == 2 ? y : x;
            EXPECT_NE (out[(size_t) c][470], input[470]);
            // Walks back from the end to the first sample of the unbroken exact tail. It serves
            // the printout; the assertions use fixed positions on either side of sample 480.
            size_t exactFrom = out[(size_t) c].size();
            while (exactFrom > 0 && out[(size_t) c][exactFrom - 1] == input[exactFrom - 1])
                --exactFrom;
            if (io == 2 && c == 0)
                std::printf ("fade to the input: exact from sample %zu after power off\n", exactFrom);
            for (size_t i = 482; i < x.size(); ++i)
                ASSERT_EQ (out[(size_t) c][i], input[i]) << "io " << io << " channel " << c << " sample " << i;
        }
        // Back on: the effect returns over the same 10 ms.
        engine->settings.active = true;
        render (*engine, { x, y }, outputs);
        EXPECT_EQ (engine->getFade(), 1.0);
    }
}

TEST (SabrenneEngine, NonFiniteInputIsSilenceAndEmptiesTheLines)
{
    Settings s;
    s.rate = 0.005; // a still LFO, so a fresh engine lines up with the cleared one
    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        auto engine = prepared (s, 2, 2);
        auto x = qmtest::noise (3000, 5, -12.0);
        render (*engine, { x, x }, 2);
        std::vector<float> poison (700, bad);
        poison[3] = 0.25f; // a finite sample inside the run is processed, then cleared again
        const auto during = render (*engine, { poison, poison }, 2, 1);
        EXPECT_NE (during[0][3], 0.0f);
        for (size_t i = 0; i < poison.size(); ++i)
        {
            if (i != 3)
            {
                ASSERT_EQ (during[0][i], 0.0f) << i;
            }
        }
        // The buffer itself is checked as well as the output, because a leftover value in the line
        // could surface later, when the read position reaches it.
        for (int c = 0; c < 2; ++c)
            for (const auto v : engine->channel (c).main.buffer)
                ASSERT_EQ (v, 0.0);

        // Exact equality needs both LFOs at the same phase. The used engine has already run 3700
        // samples, and only the frozen rate keeps it at the phase where a fresh one starts.
        auto fresh = prepared (s, 2, 2);
        const auto after = render (*engine, { x, x }, 2);
        const auto reference = render (*fresh, { x, x }, 2);
        EXPECT_EQ (after, reference);
    }
}

TEST (SabrenneEngine, ANonFiniteChannelLeavesTheOtherOneIntact)
{
    // Right carries noise, then a long run of bad samples; the reference carries silence there.
    // Left sounds the same in both; right's lines are emptied once and it falls silent.
    Settings s;
    s.stereo = 90.0;
    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        const auto left = qmtest::noise (12000, 7, -12.0);
        auto right = qmtest::noise (12000, 8, -12.0), silent = right;
        // Both versions of the right channel share the first 3000 samples. In blocks of 512 the
        // bad run begins inside the sixth block, at its sample 440, so the switch to silence is
        // also tested in the middle of a block.
        std::fill (right.begin() + 3000, right.end(), bad);
        std::fill (silent.begin() + 3000, silent.end(), 0.0f);
        for (const int chunk : { 1, 512 })
        {
            auto damaged = prepared (s, 2, 2);
            auto clean = prepared (s, 2, 2);
            const auto out = render (*damaged, { left, right }, 2, chunk);
            const auto reference = render (*clean, { left, silent }, 2, chunk);
            EXPECT_EQ (out[0], reference[0]) << "blocks of " << chunk;
            for (size_t i = 3000; i < right.size(); ++i)
                ASSERT_EQ (out[1][i], 0.0f) << i;
            for (const auto v : damaged->channel (1).main.buffer)
                ASSERT_EQ (v, 0.0);
        }
    }
}

TEST (SabrenneEngine, LinesAndClassesFollowTheRate)
{
    struct Case
    {
        double rate;
        int capacity, mainLength, dryLength, rateClass;
    };
    // Capacity is twice the longest delay of 50 ms plus two samples, as a tape sweep reaches
    // almost twice its centre: 44100 x 0.1 + 2 = 4412. The main line is the next power of two
    // above that, the dry line the next above half of it, so 8822 gives 16384 and 4411 gives 8192.
    // Zero and NaN rates are treated as 48000.
    for (const auto& c : { Case { 44100, 4412, 8192, 4096, 0 }, Case { 48000, 4802, 8192, 4096, 1 }, Case { 50000, 5002, 8192, 4096, 1 },
                           Case { 88200, 8822, 16384, 8192, 2 }, Case { 96000, 9602, 16384, 8192, 3 },
                           Case { 192000, 19202, 32768, 16384, 4 }, Case { 0, 4802, 8192, 4096, 1 },
                           Case { std::numeric_limits<double>::quiet_NaN(), 4802, 8192, 4096, 1 } })
    {
        Engine engine;
        engine.prepare (c.rate, 1, 2);
        EXPECT_EQ (engine.getCapacity(), c.capacity) << c.rate;
        EXPECT_EQ (engine.channel (0).main.size(), c.mainLength) << c.rate;
        EXPECT_EQ (engine.channel (1).dry.size(), c.dryLength) << c.rate;
        EXPECT_EQ (engine.getRateClass(), c.rateClass) << c.rate;
    }
    // Sweeping the longest delay stays inside the lines at every rate.
    for (const double rate : { 44100.0, 96000.0, 192000.0 })
    {
        Settings s;
        s.delay = 50;
        s.feedback = 100;
        // At 192 kHz a 20 Hz sweep takes 9600 samples, so the 20000 samples below cover two whole
        // sweeps even at the highest rate.
        s.rate = 20;
        auto engine = prepared (s, 2, 2, rate);
        const auto x = qmtest::noise (20000, 9, -12.0);
        const auto out = render (*engine, { x, x }, 2);
        for (const auto v : out[1])
            ASSERT_TRUE (std::isfinite (v));
    }
}

TEST (SabrenneEngine, SanitiseClampsRoundsAndReplacesNonFiniteFields)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Settings s;
    s.mix = 49.5;
    s.feedback = nan;
    s.delay = 2.25;
    s.rate = 0.0074;
    s.depth = -inf;
    s.filterFreq = 99;
    s.gain = -0.04;
    s.stereo = inf;
    s.filterType = 7;
    s.waveform = -2;
    // Values are rounded to each control's step, halves upwards: 49.5 becomes 50, 2.25 becomes
    // 2.3, and 0.0074 is 1.48 steps of 0.005 and becomes one. Non-finite fields get a replacement,
    // not the nearest end: a depth of -inf gives 100 and a stereo of inf gives 0. A waveform of -2
    // gives 1, where clamping would give 0.
    const auto t = sabrenne::dsp::sanitise (s);
    EXPECT_EQ (t.mix, 50.0);
    EXPECT_EQ (t.feedback, 50.0);
    EXPECT_DOUBLE_EQ (t.delay, 2.3);
    EXPECT_DOUBLE_EQ (t.rate, 0.005);
    EXPECT_EQ (t.depth, 100.0);
    EXPECT_EQ (t.filterFreq, 20.0);
    EXPECT_EQ (t.gain, 0.0);
    EXPECT_EQ (t.stereo, 0.0);
    EXPECT_EQ (t.filterType, 1);
    EXPECT_EQ (t.waveform, 1);

    // NaN settings never reach the output.
    auto engine = prepared (s, 2, 2);
    engine->tempo = inf;
    engine->settings.sync = true;
    const auto x = qmtest::noise (5000, 2, -12.0);
    for (const auto& channel : render (*engine, { x, x }, 2))
        for (const auto v : channel)
            ASSERT_TRUE (std::isfinite (v));
}

TEST (SabrenneEngine, MetersShowPeaksAndTheSweepPosition)
{
    Settings dryOnly = wetOnly();
    dryOnly.mix = 0; // the dry signal alone at first
    auto engine = prepared (dryOnly, 1, 1);
    std::vector<float> x (12000, 0.0f);
    x[100] = -0.5f;
    render (*engine, { x }, 1);
    // The peak is an absolute value, so -0.5 reads 0.5. It occurs in the first of many blocks and
    // must be kept until it is taken, not overwritten by the quieter blocks after it.
    EXPECT_FLOAT_EQ (engine->meters.takePeak (0), 0.5f);
    EXPECT_FLOAT_EQ (engine->meters.takePeak (1), 0.5f); // one output: the right peak is the left's
    EXPECT_EQ (engine->meters.takePeak (0), 0.0f);       // taken
    engine->settings.mix = 100;
    render (*engine, { std::vector<float> (12000, 0.0f) }, 1);
    // The position runs from 0 at the shortest delay to 1 at the longest. After 24000 samples the
    // phase is about 0.1, so the sine is 0.588 and the position (1 + 0.588) / 2, about 0.79.
    const double expected = (engine->channel (0).currentDelay - (105.0 - 99.75)) / (2.0 * 99.75);
    EXPECT_NEAR (engine->meters.sweepOf (0), expected, 1e-6);
    EXPECT_EQ (engine->meters.sweepOf (1), engine->meters.sweepOf (0));

    Settings still;
    still.depth = 0;
    auto fixed = prepared (still);
    render (*fixed, { x }, 1);
    // Without depth the sweep has no width, and the same formula would divide zero by zero; the
    // middle is reported instead.
    EXPECT_EQ (fixed->meters.sweepOf (0), 0.5f);
}

// The filter table against the printed rows, the window, the gains and its checksum.
TEST (SabrenneFilterTable, MatchesThePrintedRowsAndGains)
{
    // One stored half of a symmetric nine-tap filter: h[4] is the middle tap and the others are
    // mirrored around it. Type 0 is the high-pass and 1 the low-pass; k picks one of 200
    // frequencies, 199 being 20 kHz.
    struct Row
    {
        int rateClass, type, k;
        double h[5];
    };
    const Row rows[] = {
        { 0, 1, 99, { -0.0038606301, -0.0311217625, 0.0288604721, 0.280670583, 0.450902671 } },
        { 0, 0, 99, { 0.003890238, 0.0313587263, -0.0290819369, -0.282810241, 0.547480345 } },
        { 1, 1, 9, { 0.0174425002, 0.0655387565, 0.129275784, 0.184523925, 0.206438065 } },
        { 1, 0, 9, { -0.00352017838, -0.0132267494, -0.0260898415, -0.0372397304, 0.95828706 } },
        { 1, 1, 0, { 0.0180942155, 0.0666358024, 0.12958084, 0.183392704, 0.204592898 } },
        { 4, 1, 199, { 0.00428593904, 0.038878981, 0.118551463, 0.211468056, 0.253631115 } },
    };
    const auto& table = sabrenne::dsp::filterTable();
    double worst = 0.0;
    for (const auto& row : rows)
        for (int j = 0; j < 5; ++j)
        {
            // The table is flat: 2000 values per rate class, 1000 per type within it and five per
            // frequency. The row { 1, 1, 9 } starts at 2000 + 1000 + 45 = 3045.
            const double stored = table[(size_t) (row.rateClass * 2000 + row.type * 1000 + row.k * 5 + j)];
            worst = std::max (worst, std::abs (stored - row.h[j]));
        }
    EXPECT_LT (worst, 2.4e-6);
    char worstText[32];
    std::snprintf (worstText, sizeof (worstText), "%.3e", worst);
    std::printf ("filter table: worst deviation from the printed rows %s\n", worstText);
    RecordProperty ("worstDeviation", worstText);

    const double printedWindow[5] = { 0.088481, 0.325783, 0.633432, 0.896404, 1.0 };
    const auto window = sabrenne::dsp::filterWindow();
    for (int n = 0; n < 9; ++n)
        EXPECT_NEAR (window[(size_t) n], printedWindow[n <= 4 ? n : 8 - n], 5e-7);

    for (int c = 0; c < 5; ++c)
        for (int k = 0; k < 200; k += 13)
        {
            double dc = 0.0, nyquist = 0.0;
            // Each type has unity gain at the far end of its pass band. For the low-pass that is
            // DC, the plain sum of the taps; for the high-pass it is half the sample rate, where a
            // signal alternates in sign and so do the weights. Indices 5 to 8 fold back onto 3 to
            // 0.
            const int lp = c * 2000 + 1000 + k * 5, hp = c * 2000 + k * 5;
            for (int i = 0; i < 9; ++i)
            {
                const int j = i <= 4 ? i : 8 - i;
                dc += table[(size_t) (lp + j)];
                nyquist += (i % 2 == 0 ? 1.0 : -1.0) * table[(size_t) (hp + j)];
            }
            EXPECT_NEAR (dc, 1.0, 1e-6);
            EXPECT_NEAR (nyquist, 1.0, 1e-6);
        }

    // 44.1 kHz low-pass at 20 kHz: about 5 dB down at half the rate.
    double gain = 0.0;
    for (int i = 0; i < 9; ++i)
        gain += (i % 2 == 0 ? 1.0 : -1.0) * table[(size_t) (1000 + 199 * 5 + (i <= 4 ? i : 8 - i))];
    EXPECT_NEAR (qmtest::gainToDb (std::abs (gain)), -4.95, 0.01);

    // FNV-1a (64 bit) over the stored floats' bytes: any change of the design shows here.
    std::uint64_t hash = 14695981039346656037ull;
    for (const float v : table)
    {
        // The bits are copied out and hashed lowest byte first by shifting, so the result does not
        // depend on the machine's byte order. A change in the last bit of one value, far below the
        // tolerances above, still alters the hash.
        std::uint32_t bits;
        std::memcpy (&bits, &v, 4);
        for (int b = 0; b < 4; ++b)
        {
            hash ^= (bits >> (8 * b)) & 0xffu;
            hash *= 1099511628211ull;
        }
    }
    EXPECT_EQ (hash, 0xcaef6d85d33afc59ull) << std::hex << hash;
}

TEST (SabrenneFilterTable, RateClassesByNearestLogDistance)
{
    // The border between two classes is the geometric mean of their rates: about 135.8 kHz between
    // 96 and 192 kHz. That puts 140000 in class 4, although on a linear scale it is nearer to
    // 96000. Rates beyond either end take the outermost class.
    const std::pair<double, int> cases[] = { { 32000, 0 }, { 50000, 1 }, { 64000, 1 }, { 70000, 2 }, { 92000, 2 },
                                             { 130000, 3 }, { 140000, 4 }, { 384000, 4 }, { 44100, 0 }, { 192000, 4 } };
    for (const auto& [rate, rateClass] : cases)
        EXPECT_EQ (sabrenne::dsp::rateClassOf (rate), rateClass) << rate;
}
} // namespace
