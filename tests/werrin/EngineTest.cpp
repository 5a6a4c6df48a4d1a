// The compressor engine on signals: the detector's response and emphasis, the static curve in
// both modes with its caps, attack and the two-stage release, the small-signal response of the
// output stages, the gain shelf, hum and hiss, power off, bad input, chunking and other rates.
#include "effects/werrin/dsp/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

namespace
{
using werrin::dsp::Engine;
using werrin::dsp::Settings;

constexpr double pi = 3.14159265358979323846;
using Channels = std::vector<std::vector<float>>;

double dbOf (double linear) { return 20.0 * std::log10 (linear); }

Settings makeSettings (double peak, double gainDb = 0.0, bool limit = false, double emphasis = 0.0)
{
    Settings s;
    s.peak = peak;
    s.gainDb = gainDb;
    s.limit = limit;
    s.emphasis = emphasis;
    return s;
}

// Runs the engine in place over samples from up to, but not including, to, where a negative to
// means the end of the buffer. With settings given, they are sent again before every chunk, as a
// processor does for each block; without them the engine keeps what it has. The engine's state
// carries over, so successive calls continue one signal.
void render (Engine& engine, Channels& io, int from = 0, int to = -1, int chunk = 512, const Settings* settings = nullptr)
{
    const int n = to < 0 ? (int) io[0].size() : to;
    for (int start = from; start < n; start += chunk)
    {
        const int len = std::min (chunk, n - start);
        if (settings != nullptr)
            engine.setSettings (*settings);
        // For a mono signal both pointers refer to the single channel, so the array never holds an
        // invalid pointer.
        float* p[2] = { io[0].data() + start, io[std::min<size_t> (1, io.size() - 1)].data() + start };
        engine.process (p, len);
    }
}

// The level is the sine's peak, not its RMS, which lies 3 dB lower: -20 dB gives an amplitude of
// 0.1.
std::vector<float> sine (double hz, double peakDb, int n, double rate)
{
    const double a = std::pow (10.0, peakDb / 20.0);
    std::vector<float> s ((size_t) n);
    for (int i = 0; i < n; ++i)
        s[(size_t) i] = (float) (a * std::sin (2.0 * pi * hz * i / rate));
    return s;
}

Engine prepared (double rate, int channels, const Settings& s)
{
    Engine e;
    e.prepare (rate, channels);
    e.setSettings (s);
    return e;
}

/** Magnitude in dB of one frequency in a signal over [from, end), by correlation. */
double componentDb (const std::vector<float>& s, double hz, int from, double rate)
{
    std::complex<double> sum;
    // A sine of amplitude a over n samples sums to a magnitude of a * n / 2, which the factor 2 /
    // n below turns back into a. This is accurate when the range holds whole periods: 24000
    // samples at 48 kHz hold exactly 10 periods of 20 Hz.
    for (size_t i = (size_t) from; i < s.size(); ++i)
        sum += (double) s[i] * std::polar (1.0, -2.0 * pi * hz * (double) i / rate);
    return dbOf (2.0 * std::abs (sum) / (double) (s.size() - (size_t) from));
}

/** The detector's level over a sine's peak level, averaged over whole periods after settling. */
double detectorReadingDb (double hz, double emphasis, double rate)
{
    auto e = prepared (rate, 1, makeSettings (0.0, 0.0, false, emphasis));
    const int n = (int) (0.3 * rate);
    Channels io { sine (hz, -20.0, n, rate) };
    // The first 0.15 s only let the detector settle and are not measured.
    render (e, io, 0, n / 2);
    // 480 samples at 48 kHz and 441 at 44.1 kHz. The tones are multiples of 100 Hz, so each
    // completes whole periods in that time.
    const int period = (int) std::lround (rate / 100.0); // a whole number of periods of every tone here
    double sum = 0.0;
    int count = 0;
    for (int start = n / 2; start + period <= n; start += period)
    {
        // The engine's level is 10 log10 (2 env); mean square over whole periods.
        for (int i = 0; i < period; ++i)
        {
            // The engine is fed one sample at a time because its level can only be read between
            // calls.
            float* p[1] = { io[0].data() + start + i };
            e.process (p, 1);
            // Levels are averaged as power and not as decibels, since a mean of decibels would
            // come out too low on a rippling level.
            sum += std::pow (10.0, e.detectorLevelDb() / 10.0);
            ++count;
        }
    }
    // Adding 20 cancels the tone's level of -20 dB, leaving the detector's reading relative to the
    // input.
    return 10.0 * std::log10 (sum / count) + 20.0;
}

TEST (WerrinEngine, DetectorResponseAndEmphasisAtEveryRate)
{
    struct Case
    {
        double emphasis, hz, db;
    };
    const Case cases[] { { 0, 100, 3.15 },  { 0, 1000, 0.0 },    { 0, 10000, 4.98 },  { 50, 1000, -5.83 },
                         { 50, 10000, 4.57 }, { 100, 1000, -11.65 }, { 100, 10000, -1.49 } };
    for (const double rate : { 48000.0, 44100.0, 96000.0, 192000.0 })
        for (const auto& c : cases)
            EXPECT_NEAR (detectorReadingDb (c.hz, c.emphasis, rate), c.db, 0.1) << rate << " Hz, emphasis " << c.emphasis << ", " << c.hz << " Hz";
}

/** The reduction after 1.5 s of a 1 kHz sine, averaged over the last period. */
double steadyReduction (const Settings& s, double peakDb, double rate = 48000.0)
{
    auto e = prepared (rate, 2, s);
    const int n = (int) (1.5 * rate);
    Channels io { sine (1000.0, peakDb, n, rate), sine (1000.0, peakDb, n, rate) };
    const int period = (int) std::lround (rate / 1000.0);
    // Everything but the last period is rendered in blocks; the last 48 samples at 48 kHz then go
    // one by one, so that the ripple within a period averages out.
    render (e, io, 0, n - period);
    double sum = 0.0;
    for (int i = n - period; i < n; ++i)
    {
        float* p[2] = { io[0].data() + i, io[1].data() + i };
        e.process (p, 1);
        sum += e.gainReduction;
    }
    return sum / period;
}

TEST (WerrinEngine, StaticCurveOfBothModesAndTheirCaps)
{
    struct Case
    {
        double peak;
        bool limit;
        double inputDb, reductionDb, tolerance;
    };
    // With peak 47 the threshold is -21.22 dB. An input of 0 dB is 21.22 dB above it and Compress
    // takes off 15.84, about three quarters; at -12 dB the excess is 9.22 and the reduction 6.88,
    // the same share. Limit takes off about 94 percent. With peak 100 the reduction stops at a
    // cap, 34.34 for Compress and 30.32 for Limit, so 12 dB more input changes nothing. The cap
    // has no ripple, which allows the tight tolerance. An input of -40 dB lies below the threshold
    // and is not reduced.
    const Case cases[] {
        { 47, false, -12, 6.88, 0.15 }, { 47, false, 0, 15.84, 0.15 }, { 47, true, 0, 19.95, 0.15 },
        { 100, false, 0, 34.34, 1e-9 }, { 100, true, 0, 30.32, 1e-9 }, { 100, false, 12, 34.34, 1e-9 },
        { 47, false, -40, 0.0, 1e-9 },  { 0.04, false, 12, 0.0, 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (steadyReduction (makeSettings (c.peak, 0.0, c.limit), c.inputDb), c.reductionDb, c.tolerance)
            << "peak " << c.peak << (c.limit ? " Limit" : " Compress") << " at " << c.inputDb << " dBFS";
    EXPECT_NEAR (Engine::thresholdFor (47.0), -21.22, 1e-9);
    // A peak setting above the range is held at its end and gives a finite threshold.
    EXPECT_EQ (Engine::thresholdFor (150.0), -50.3);
}

// A loud passage held at the cap, then silence: stage 1 falls fast, stage 2 (a share of stage 1
// with a slow release) leaves the tail; the attack reaches 63 % within 10 ms.
TEST (WerrinEngine, AttackAndTwoStageRelease)
{
    const double rate = 48000.0;
    auto e = prepared (rate, 1, makeSettings (100.0));
    const int loud = (int) (1.5 * rate);
    // The extra sample makes the point exactly 2.0 s after the stop a valid index.
    Channels io { sine (1000.0, 0.0, loud + 2 * (int) rate + 1, rate) };
    std::fill (io[0].begin() + loud, io[0].end(), 0.0f);

    int attack63 = -1;
    std::vector<double> reduction (io[0].size());
    for (size_t i = 0; i < io[0].size(); ++i)
    {
        float* p[1] = { io[0].data() + i };
        e.process (p, 1);
        reduction[i] = e.gainReduction;
        // 63 percent of the cap is about 21.6 dB, and the first sample to reach it must come
        // before sample 480.
        if (attack63 < 0 && e.gainReduction >= 0.63 * 34.34)
            attack63 = (int) i;
    }
    ASSERT_GE (attack63, 0);
    EXPECT_LT (attack63, (int) (0.010 * rate));
    // The release has to start from a known value for the points below to hold, so the reduction
    // must sit at the cap on the last loud sample.
    EXPECT_NEAR (reduction[(size_t) loud - 1], 34.34, 1e-9);

    struct Point
    {
        double seconds, db;
    };
    // Nearly half of the 34.34 dB goes in the first 0.1 s. From 0.5 s on only the slow stage is
    // left, falling with a time constant of about 0.57 s: 7.1 to 2.96 in half a second, then to
    // 0.50 in another whole one.
    for (const auto& p : { Point { 0.1, 17.6 }, Point { 0.5, 7.1 }, Point { 1.0, 2.96 }, Point { 2.0, 0.50 } })
        EXPECT_NEAR (reduction[(size_t) (loud + p.seconds * rate)], p.db, 0.3) << p.seconds << " s after the stop";
}

// "Default" (no reduction): the DC blocker, saturation and output shelf alone.
TEST (WerrinEngine, SmallSignalResponseAndTheGainShelf)
{
    struct Case
    {
        double hz, db;
    };
    for (const auto& c : { Case { 20, -0.37 }, Case { 1000, -0.02 }, Case { 10000, -0.42 }, Case { 20000, -0.51 } })
    {
        auto e = prepared (48000.0, 1, makeSettings (0.0));
        Channels io { sine (c.hz, -40.0, 48000, 48000.0) };
        render (e, io);
        // Adding 40 removes the input level, so the result is the gain. The first half second is
        // skipped to let the filters settle.
        EXPECT_NEAR (componentDb (io[0], c.hz, 24000, 48000.0) + 40.0, c.db, 0.05) << c.hz << " Hz";
    }
}

/** The level of a quiet 10 kHz tone over that of a loud 200 Hz tone (dB) after 1.5 s. */
double topOverBottom (const Settings& s, double lowDb, double highDb, double* reduction = nullptr)
{
    // The loud low tone sets the reduction while the quiet high tone only probes the gain at 10
    // kHz. Subtracting each tone's input level leaves the difference between the two gains.
    auto e = prepared (48000.0, 1, s);
    const int n = 72000;
    auto low = sine (200.0, lowDb, n, 48000.0);
    auto high = sine (10000.0, highDb, n, 48000.0);
    Channels io { std::vector<float> ((size_t) n) };
    for (int i = 0; i < n; ++i)
        io[0][(size_t) i] = low[(size_t) i] + high[(size_t) i];
    render (e, io);
    if (reduction != nullptr)
        *reduction = e.gainReduction;
    return (componentDb (io[0], 10000.0, n / 2, 48000.0) - highDb) - (componentDb (io[0], 200.0, n / 2, 48000.0) - lowDb);
}

// From 15 dB of reduction on, the gain cell's shelf passes 10 kHz 3.46 dB louder than the lows
// (measured against the same tones without reduction).
TEST (WerrinEngine, ShelfOpensItsTopAtHighReduction)
{
    double reduction = 0.0;
    const double reduced = topOverBottom (makeSettings (47.0), -0.35, -50.0, &reduction);
    EXPECT_GE (reduction, 15.0);
    // The reference has no reduction, so its inputs are lowered by the amount the first run took
    // off. The output stages then work at about the same level in both runs, and their
    // level-dependent share cancels in the difference.
    const double plain = topOverBottom (makeSettings (0.0), -0.35 - reduction, -50.0 - reduction);
    EXPECT_NEAR (reduced - plain, 3.46, 0.1);
}

TEST (WerrinEngine, OutputStageMatchesAtEveryRate)
{
    for (const double hz : { 1000.0, 5000.0, 10000.0, 15000.0 })
    {
        double at48 = 0.0;
        // 48000 has to come first, because the other rates are compared with the value it stores.
        for (const double rate : { 48000.0, 44100.0, 88200.0, 96000.0, 176400.0, 192000.0 })
        {
            // Peak 0 keeps the gain cell out of the measurement, leaving only the output stages.
            auto e = prepared (rate, 1, makeSettings (0.0));
            Channels io { sine (hz, -40.0, (int) rate, rate) };
            render (e, io);
            const double db = componentDb (io[0], hz, (int) rate / 2, rate);
            if (rate == 48000.0)
                at48 = db;
            EXPECT_NEAR (db, at48, 0.1) << hz << " Hz at " << rate;
        }
    }
}

TEST (WerrinEngine, HumAndHissOnSilenceAndExactSilenceWithout)
{
    Settings s = makeSettings (0.0);
    s.hum = 1;
    auto e = prepared (48000.0, 2, s);
    const int n = 96000;
    Channels io { std::vector<float> ((size_t) n), std::vector<float> ((size_t) n) };
    render (e, io);
    // The second half of the run gives one second for the two channel powers and their product.
    double sum[2] {}, cross = 0.0;
    for (int i = n / 2; i < n; ++i)
    {
        sum[0] += (double) io[0][(size_t) i] * io[0][(size_t) i];
        sum[1] += (double) io[1][(size_t) i] * io[1][(size_t) i];
        cross += (double) io[0][(size_t) i] * io[1][(size_t) i];
    }
    // This is the total RMS level of hum and hiss together.
    for (int c = 0; c < 2; ++c)
        EXPECT_NEAR (10.0 * std::log10 (sum[c] / (n / 2)), -89.3, 0.3) << "channel " << c;
    EXPECT_NEAR (componentDb (io[0], 100.0, n / 2, 48000.0), -98.0, 0.5); // -101 dBFS RMS
    // Hum is the same on both channels, hiss differs: the correlation is small.
    EXPECT_LT (std::abs (cross) / std::sqrt (sum[0] * sum[1]), 0.1);

    // Hum off: the fade ends after 50 ms and exact zeros follow.
    s.hum = 0;
    Channels tail { std::vector<float> (4800), std::vector<float> (4800) };
    render (e, tail, 0, -1, 512, &s);
    // Sample 2400 is 50 ms at 48 kHz. The zeros must be exact, so a decaying filter tail would
    // fail too.
    for (size_t i = 2400; i < tail[0].size(); ++i)
        ASSERT_TRUE (tail[0][i] == 0.0f && tail[1][i] == 0.0f) << i;
}

TEST (WerrinEngine, PowerOffPassesTheInputExactlyAfterTheFade)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        Settings s = makeSettings (60.0, 10.0);
        auto e = prepared (rate, 2, s);
        std::mt19937 random (7);
        std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
        const int n = (int) rate;
        Channels io { std::vector<float> ((size_t) n), std::vector<float> ((size_t) n) };
        for (auto& c : io)
            for (auto& v : c)
                v = noise (random);
        // The input is copied because render overwrites the buffer.
        const auto dry = io;
        render (e, io, 0, n / 2);
        s.power = false;
        // The same engine carries on, so the power switch falls in the middle of a signal and has
        // to fade.
        render (e, io, n / 2, n, 512, &s);
        const int fade = (int) std::lround (0.01 * rate);
        // From 10 ms after the switch, sample 480 at 48 kHz, every sample must equal the input
        // exactly. Any filter, gain or rounding still in the path would show up here.
        for (int i = n / 2 + fade; i < n; ++i)
            ASSERT_EQ (io[0][(size_t) i], dry[0][(size_t) i]) << rate << " at " << i;
        EXPECT_EQ (e.gainReduction, 0.0);
        EXPECT_NEAR (e.outputMeter, e.inputMeter, 1e-12);
    }
}

// reset takes every filter, detector and the hum back to where prepare left them: a run after it
// equals a just-prepared engine's, and silence after loud audio is exact silence.
TEST (WerrinEngine, ResetReturnsToThePreparedState)
{
    // Reduction, makeup, Limit, emphasis and hum are all in use, so state left behind in any of
    // them would change the second run.
    Settings s = makeSettings (55.0, 12.0, true, 40.0);
    s.hum = 1;
    auto played = prepared (48000.0, 2, s);
    Channels loud { sine (100.0, -3.0, 24000, 48000.0), sine (150.0, -3.0, 24000, 48000.0) };
    render (played, loud);
    played.reset();
    Channels a { sine (440.0, -9.0, 9600, 48000.0), sine (440.0, -9.0, 9600, 48000.0) }, b = a;
    render (played, a, 0, -1, 512, &s);
    auto fresh = prepared (48000.0, 2, s);
    render (fresh, b, 0, -1, 512, &s);
    EXPECT_EQ (a, b);
    EXPECT_EQ (played.stage1(), fresh.stage1());

    s.hum = 0;
    auto quiet = prepared (48000.0, 2, s);
    // Loud audio fills the filters and the detector; without a full reset their decay would be
    // heard in the silence that follows.
    render (quiet, loud);
    quiet.reset();
    Channels silence { std::vector<float> (48000), std::vector<float> (48000) };
    render (quiet, silence, 0, -1, 512, &s);
    for (const auto& c : silence)
        for (const float v : c)
            ASSERT_EQ (v, 0.0f);
}

TEST (WerrinEngine, NonFiniteInputCountsAsSilence)
{
    auto e = prepared (48000.0, 2, makeSettings (60.0, 12.0, false, 100.0));
    Channels io { sine (1000.0, -6.0, 9600, 48000.0), sine (3000.0, -6.0, 9600, 48000.0) };
    // Because 97 is odd, the index alternates between even and odd, and the right channel gets
    // infinities of both signs in turn: 100 gives the negative one, 197 the positive one.
    for (int i = 100; i < 9600; i += 97)
    {
        io[0][(size_t) i] = std::numeric_limits<float>::quiet_NaN();
        io[1][(size_t) i] = (i % 2) != 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    }
    render (e, io);
    // In a recursive filter a single NaN would stay in the state and spoil every later sample, so
    // the whole output is checked and not just the bad positions.
    for (const auto& c : io)
        for (const float v : c)
            ASSERT_TRUE (std::isfinite (v));
    EXPECT_TRUE (std::isfinite (e.gainReduction) && std::isfinite (e.inputMeter) && std::isfinite (e.outputMeter));

    // Power off: a bad sample is silence in the dry path too.
    Settings off = makeSettings (0.0);
    off.power = false;
    auto bypassed = prepared (48000.0, 1, off);
    Channels one { { 0.25f, std::numeric_limits<float>::quiet_NaN(), 0.5f } };
    render (bypassed, one);
    EXPECT_EQ (one[0][1], 0.0f);
    // The sample after the bad one passes unchanged. Power was already off before the first block,
    // so no fade is running even this early.
    EXPECT_EQ (one[0][2], 0.5f);
}

TEST (WerrinEngine, ChunkingDoesNotChangeTheOutput)
{
    Settings s = makeSettings (52.0, 6.0, false, 40.0);
    // Hum and hiss are on, so their generators must also advance by samples and not by blocks.
    s.hum = 2;
    std::mt19937 random (3);
    std::normal_distribution<float> noise (0.0f, 0.2f);
    Channels input { std::vector<float> (20000), std::vector<float> (20000) };
    for (auto& c : input)
        for (auto& v : c)
            v = noise (random);
    Channels reference;
    // The 512-sample run comes first and becomes the reference. 37 does not divide 20000, so that
    // run ends on a short chunk of 20 samples. Settings are sent again before every chunk, which
    // also shows that repeating unchanged values does not disturb the output.
    for (const int chunk : { 512, 1, 37 })
    {
        auto e = prepared (48000.0, 2, s);
        auto io = input;
        render (e, io, 0, -1, chunk, &s);
        if (reference.empty())
            reference = io;
        else
            EXPECT_EQ (io, reference) << "chunk " << chunk;
    }
}

TEST (WerrinEngine, ExactZeroStaysZeroAndMetersReadTheirLevels)
{
    auto e = prepared (48000.0, 2, makeSettings (47.0, 8.6, false, 50.0));
    Channels io { std::vector<float> (4800), std::vector<float> (4800) };
    render (e, io);
    for (const auto& c : io)
        for (const float v : c)
            ASSERT_EQ (v, 0.0f);
    // The level has a floor of 1e-12 in power, or -120 dB, so silence never takes the logarithm of
    // zero.
    EXPECT_EQ (e.detectorLevelDb(), 10.0 * std::log10 (1e-12));

    Channels tone { sine (1000.0, -6.0, 24000, 48000.0), sine (1000.0, -6.0, 24000, 48000.0) };
    auto plain = prepared (48000.0, 2, makeSettings (0.0));
    render (plain, tone);
    // Smoothed squares of a sine: 10 log10 (2 mean) is its peak level.
    EXPECT_NEAR (10.0 * std::log10 (2.0 * plain.inputMeter), -6.0, 0.3);
}
TEST (WerrinEngine, WideAndBaselineBuildsGiveTheSameBits)
{
    // The pass built for AVX2 (without fused multiply-add) against the baseline build, on noise with loud and quiet stretches, a
    // sweep and bursts, in both modes, with settings moved between blocks, at every rate.
    struct Row
    {
        double rate;
        int channels;
        Settings settings;
    };
    const Row rows[] {
        { 44100.0, 2, makeSettings (47.0, 8.6, false, 50.0) }, { 48000.0, 2, makeSettings (0.0) },
        { 48000.0, 1, makeSettings (80.0, 3.0, true, 0.0) },   { 96000.0, 2, makeSettings (65.0, -4.0, true, 100.0) },
        { 192000.0, 2, makeSettings (30.0, 12.0, false, 20.0) },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (testing::Message() << row.rate << " Hz, " << row.channels << " channels, peak " << row.settings.peak);
        const int n = (int) (row.rate * 0.4);
        std::mt19937 random (17);
        std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
        Channels input (2, std::vector<float> ((size_t) n));
        for (int i = 0; i < n; ++i)
        {
            const double t = i / row.rate;
            // One stretch of 3000 samples in three is quiet, so the reduction keeps rising and
            // releasing.
            const float level = (i / 3000) % 3 == 0 ? 0.02f : 0.5f;
            input[0][(size_t) i] = level * uniform (random);
            // The sweep's frequency is the derivative of its phase, 50 + 16000 t, so it climbs
            // from 50 Hz to 6450 Hz in 0.4 s. The bursts are a constant offset of 0.8 during 2000
            // of every 8000 samples.
            input[1][(size_t) i] = (float) (0.4 * std::sin (2.0 * pi * (50.0 + 8000.0 * t) * t)) + ((i / 2000) % 4 == 1 ? 0.8f : 0.0f);
        }
        // A mono row keeps only the noise channel.
        input.resize ((size_t) row.channels);
        Channels outputs[2];
        for (const bool wide : { false, true })
        {
            Engine e;
            e.allowWideKernel (wide);
            // A fused multiply-add rounds once where separate operations round twice, so it could
            // not give equal bits and is turned off for both runs.
            e.allowFusedKernel (false);
            e.prepare (row.rate, row.channels);
            auto s = row.settings;
            e.setSettings (s);
            auto io = input;
            for (int start = 0, block = 0; start < n; start += 97, ++block)
            {
                // Settings change at blocks 20, 60, 100 and so on. A peak of 47 becomes 82 and
                // then 17, as 117 wraps at 100, and the mode flips each time. Power goes off at
                // block 60 and returns at block 100, so both fades are compared as well.
                if (block % 40 == 20)
                {
                    s.peak = std::fmod (s.peak + 35.0, 100.0);
                    s.limit = ! s.limit;
                    s.power = block % 120 != 60;
                    e.setSettings (s);
                }
                // For a mono row the second pointer stays null.
                float* channels[2] {};
                for (int c = 0; c < row.channels; ++c)
                    channels[c] = io[(size_t) c].data() + start;
                // The last block is shorter when 97 does not divide the length.
                e.process (channels, std::min (97, n - start));
            }
            outputs[wide ? 1 : 0] = io;
        }
        EXPECT_EQ (outputs[0], outputs[1]);
    }
}
} // namespace
