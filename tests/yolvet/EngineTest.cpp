// The de-esser engine on signals: the lookahead table and the delay it puts on every path, the
// static reduction of a sibilant tone against the threshold and the rest, Split against
// Wideband, the band-pass split, listen, the allpass sum below threshold, meters and bad input.
#include "effects/yolvet/dsp/Engine.h"
#include "tests/yolvet/PlainGainLaw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace
{
using yolvet::dsp::Engine;
using yolvet::dsp::Settings;

constexpr double fs = 48000.0;
constexpr double pi = 3.14159265358979323846;
using Channels = std::vector<std::vector<float>>;

void render (Engine& engine, Channels& io, int chunk = 512)
{
    const int n = (int) io[0].size();
    for (int start = 0; start < n; start += chunk)
    {
        const int len = std::min (chunk, n - start);
        float* p[2] = { io[0].data() + start, io[std::min<size_t> (1, io.size() - 1)].data() + start };
        engine.process (p, len);
    }
}

std::vector<float> sine (double hz, double peakDb, int n, double rate = fs)
{
    const double a = std::pow (10.0, peakDb / 20.0);
    std::vector<float> s ((size_t) n);
    for (int i = 0; i < n; ++i)
        s[(size_t) i] = (float) (a * std::sin (2.0 * pi * hz * i / rate));
    return s;
}

double peakDbOf (const std::vector<float>& s, int from)
{
    float peak = 0.0f;
    for (size_t i = (size_t) from; i < s.size(); ++i)
        peak = std::max (peak, std::abs (s[i]));
    return 20.0 * std::log10 (peak);
}

/** Magnitude in dB of one component of a signal over [from, end), by correlation. */
double componentDb (const std::vector<float>& s, double hz, int from)
{
    std::complex<double> sum;
    for (size_t i = (size_t) from; i < s.size(); ++i)
        sum += (double) s[i] * std::polar (1.0, -2.0 * pi * hz * (double) i / fs);
    return 20.0 * std::log10 (2.0 * std::abs (sum) / (double) (s.size() - (size_t) from));
}

/** Steady reduction (dB) of the engine on a mono sine. */
double staticReduction (Settings s, double hz, double peakDb)
{
    Engine engine;
    engine.settings = s;
    engine.prepare (fs, 1);
    Channels io { sine (hz, peakDb, 48000) };
    render (engine, io);
    return engine.currentReduction.load();
}

/** A plain reading of the detector and gain law, per sample and without folding, for one
    channel: the reduction it settles at on a sine. */
double plainModelReduction (const Settings& s, double hz, double peakDb)
{
    const auto design = yolvet::dsp::designFilters (s.frequency, s.q, fs);
    struct State { double s1 = 0, s2 = 0; };
    const auto run = [] (const qmfx::dsp::Biquad& c, State& st, double x) {
        const double y = c.b0 * x + st.s1;
        st.s1 = c.b1 * x - c.a1 * y + st.s2;
        st.s2 = c.b2 * x - c.a2 * y;
        return y;
    };
    const auto k = [] (double t) { return std::exp (-1.0 / (fs * t)); };
    State ap1, lp1, lp2, ap2, bp1, bp2, d1, d2;
    yolvet::test::PlainGainLaw law;
    law.rate = fs;
    double restPower = 0, reduction = 0;
    const auto x = sine (hz, peakDb, 48000);
    const double w = s.filter == 1 ? 1.0 : 0.0, maxCut = std::clamp (-s.range, 0.0, 48.0);
    for (float v : x)
    {
        const double a1 = run (design.crossoverAllpass, ap1, v);
        const double lp = run (design.crossoverLowPass, lp2, run (design.crossoverLowPass, lp1, v));
        const double a2 = run (design.centreAllpass, ap2, v);
        const double bp = run (design.bandPass, bp2, run (design.bandPass, bp1, v));
        const double high = a1 - lp, band = high + w * (-bp - high), rest = lp + w * (a2 + bp - lp);
        const double p = rest * rest;
        restPower = p + (restPower - p) * (p > restPower ? k (0.0249) : k (0.2487));
        const double d = run (design.detectorHighPass, d2, run (design.detectorHighPass, d1, band));
        const double depth = law.step (d, restPower, s, maxCut);
        reduction = std::min (-20 * std::log10 (std::max (1e-9, 1 - depth)), maxCut);
    }
    return reduction;
}

TEST (YolvetEngine, LookaheadAndChannelCountFollowPrepare)
{
    const std::pair<double, int> rows[] = { { 44100, 64 },   { 48000, 64 },   { 59999, 64 },   { 60000, 128 }, { 88200, 128 },
                                            { 96000, 128 }, { 119999, 128 }, { 120000, 256 }, { 176400, 256 }, { 192000, 256 } };
    for (const auto& [rate, lookahead] : rows)
    {
        Engine engine;
        engine.prepare (rate, 2);
        EXPECT_EQ (engine.getLookahead(), lookahead) << rate;
        EXPECT_EQ (Engine::lookaheadFor (rate), lookahead) << rate;
        EXPECT_EQ (engine.sampleRate.load(), rate);
    }
    const std::pair<int, int> counts[] = { { 0, 1 }, { -3, 1 }, { 1, 1 }, { 2, 2 }, { 3, 2 } };
    for (const auto& [asked, used] : counts)
    {
        Engine engine;
        engine.prepare (fs, asked);
        EXPECT_EQ (engine.getChannels(), used) << asked;
    }
}

// Power off and Wideband below threshold both give the input delayed by exactly the lookahead,
// bit for bit: the delay the processor reports.
TEST (YolvetEngine, PowerOffAndQuietWidebandAreThePlainLookaheadDelay)
{
    for (double rate : { 48000.0, 96000.0, 192000.0 })
        for (bool wideband : { false, true })
        {
            Engine engine;
            engine.settings.power = true;
            engine.prepare (rate, 2);
            Channels io { sine (7000, -6, 4096, rate), sine (300, -10, 4096, rate) };
            const Channels in = io;
            if (wideband)
            {
                engine.settings.mode = 1;
                engine.settings.threshold = 0.0;
                engine.settings.range = 0.0;
            }
            else
                engine.settings.power = false;
            render (engine, io, 37);
            const int L = engine.getLookahead(), settled = (int) (0.01 * rate) + 1;
            for (size_t ch = 0; ch < 2; ++ch)
                for (int i = settled; i < 4096; ++i)
                    ASSERT_EQ (io[ch][(size_t) i], in[ch][(size_t) (i - L)]) << rate << " ch " << ch << " at " << i;
        }
}

// Split with no cut is the allpass sum of band and rest: flat from 200 Hz to 20 kHz.
TEST (YolvetEngine, SplitWithoutCutIsFlat)
{
    for (int filter : { 0, 1 })
    {
        Engine engine;
        engine.settings.range = 0.0;
        engine.settings.filter = filter;
        engine.prepare (fs, 1);
        Channels io { std::vector<float> (16384, 0.0f) };
        io[0][0] = 1.0f;
        render (engine, io);
        for (double hz = 200; hz <= 20000; hz *= 1.25)
        {
            std::complex<double> sum;
            for (size_t i = 0; i < io[0].size(); ++i)
                sum += (double) io[0][i] * std::polar (1.0, -2.0 * pi * hz * (double) i / fs);
            EXPECT_NEAR (20.0 * std::log10 (std::abs (sum)), 0.0, 0.01) << "filter " << filter << " at " << hz;
        }
    }
}

// The static curve at 48 kHz, and the plain per-sample model agreeing with the folded engine.
TEST (YolvetEngine, StaticReductionOfASibilantTone)
{
    struct Row
    {
        const char* what;
        double hz, peakDb, range;
        int filter;
        double expected;
    };
    const Row rows[] = {
        { "10 kHz at -20 dBFS, defaults", 10000, -20, -16, 0, 16.0 },
        { "10 kHz at -20 dBFS, range -48", 10000, -20, -48, 0, 17.1 },
        { "10 kHz at -30 dBFS, range -48", 10000, -30, -48, 0, 7.1 },
        { "10 kHz at -45 dBFS, range -48", 10000, -45, -48, 0, 0.0 },
        { "1 kHz at -6 dBFS", 1000, -6, -16, 0, 0.0 },
        { "band pass at its centre", 5506, -20, -16, 1, 16.0 },
    };
    for (const auto& row : rows)
    {
        Settings s;
        s.range = row.range;
        s.filter = row.filter;
        const double measured = staticReduction (s, row.hz, row.peakDb);
        EXPECT_NEAR (measured, row.expected, 0.1) << row.what;
        // The engine's folded dB steps agree with the plain per-sample formulas far below what
        // its float meter can show.
        EXPECT_NEAR (measured, plainModelReduction (s, row.hz, row.peakDb), 1e-5) << row.what;
    }
    Settings none;
    none.range = 0.0;
    EXPECT_EQ (staticReduction (none, 10000, -3), 0.0);
}

// Split cuts the sibilant tone and leaves a low tone alone; Wideband cuts both by the same.
TEST (YolvetEngine, SplitCutsOnlyTheBandWidebandCutsEverything)
{
    for (int mode : { 0, 1 })
    {
        Engine engine;
        engine.settings.mode = mode;
        engine.prepare (fs, 1);
        auto mix = sine (10000, -20, 48000);
        const auto low = sine (500, -30, 48000);
        for (size_t i = 0; i < mix.size(); ++i)
            mix[i] += low[i];
        Channels io { mix };
        render (engine, io);
        const int from = 24000;
        const double highChange = componentDb (io[0], 10000, from) - componentDb (mix, 10000, from);
        const double lowChange = componentDb (io[0], 500, from) - componentDb (mix, 500, from);
        // The crossover leaves a little of the 10 kHz tone in the rest, so Split cuts it a bit less.
        EXPECT_NEAR (highChange, mode == 0 ? -15.4 : -16.0, 0.2) << mode;
        if (mode == 0)
            EXPECT_NEAR (lowChange, 0.0, 0.1);
        else
            EXPECT_NEAR (lowChange, highChange, 0.05);
    }

    // Wideband on the tone alone: the whole signal down by exactly the range.
    Engine engine;
    engine.settings.mode = 1;
    engine.prepare (fs, 1);
    Channels io { sine (10000, -20, 48000) };
    render (engine, io);
    EXPECT_NEAR (peakDbOf (io[0], 24000) - (-20.0), -16.0, 0.01);
}

// The rest of the signal raises the threshold: the same sibilant tone is cut less under a loud
// low tone.
TEST (YolvetEngine, LoudRestRaisesTheThreshold)
{
    const auto reductionWith = [] (double lowDb) {
        Engine engine;
        engine.settings.range = -48.0;
        engine.prepare (fs, 1);
        auto x = sine (10000, -30, 48000);
        if (lowDb > -200)
        {
            const auto low = sine (300, lowDb, 48000);
            for (size_t i = 0; i < x.size(); ++i)
                x[i] += low[i];
        }
        Channels io { x };
        render (engine, io);
        return (double) engine.currentReduction.load();
    };
    const double alone = reductionWith (-300), underLow = reductionWith (-10);
    EXPECT_GT (alone, 6.0);
    EXPECT_LT (underLow, alone - 3.0);
}

TEST (YolvetEngine, ListenOutputsTheDelayedDetectorOnEveryChannel)
{
    Engine engine;
    engine.settings.listen = true;
    engine.prepare (fs, 2);
    Channels io { sine (9000, -12, 8192), sine (200, -6, 8192) };
    render (engine, io);
    // Both channels carry the same mean band; the 200 Hz tone is gone from it.
    for (size_t i = 0; i < 8192; ++i)
        ASSERT_EQ (io[0][i], io[1][i]);
    EXPECT_LT (componentDb (io[0], 200, 4096), -80.0);
    // The mean of the two bands: half the 9 kHz tone, near -18 dB.
    EXPECT_NEAR (componentDb (io[0], 9000, 4096), -18.0, 1.0);
}

TEST (YolvetEngine, MetersTrackTheBlockAndAnEmptyBlockKeepsThePeaks)
{
    Engine engine;
    engine.prepare (fs, 1);
    Channels io { sine (10000, -20, 24000) };
    render (engine, io);
    EXPECT_NEAR (engine.currentReduction.load(), 16.0f, 0.1f);
    EXPECT_GE (engine.peakReduction.peek(), engine.currentReduction.load());
    EXPECT_GT (engine.outputPeak.peek(), 0.0f);
    engine.process (nullptr, 0);
    EXPECT_EQ (engine.currentReduction.load(), 0.0f);
    EXPECT_GT (engine.peakReduction.take(), 15.9f);
    EXPECT_GT (engine.outputPeak.take(), 0.0f);
}

TEST (YolvetEngine, NonFiniteInputAndSettingsLeaveTheOutputFinite)
{
    Engine engine;
    engine.prepare (fs, 2);
    Channels io { sine (8000, -10, 4096), sine (8000, -10, 4096) };
    io[0][100] = std::numeric_limits<float>::quiet_NaN();
    io[1][200] = std::numeric_limits<float>::infinity();
    render (engine, io);
    engine.settings.frequency = std::numeric_limits<double>::quiet_NaN();
    engine.settings.threshold = std::numeric_limits<double>::infinity();
    engine.settings.range = -std::numeric_limits<double>::infinity();
    engine.settings.q = std::numeric_limits<double>::quiet_NaN();
    Channels more { sine (8000, -10, 4096), sine (8000, -10, 4096) };
    render (engine, more);
    for (const auto* set : { &io, &more })
        for (const auto& ch : *set)
            for (float v : ch)
                ASSERT_TRUE (std::isfinite (v));
    // Non-finite settings act as the defaults: the 8 kHz tone at -10 dBFS is cut by 16 dB.
    EXPECT_NEAR (engine.currentReduction.load(), 16.0f, 0.2f);
}

TEST (YolvetEngine, ChunkSizeDoesNotChangeTheOutputWhileGliding)
{
    Channels reference;
    for (int chunk : { 512, 37, 1 })
    {
        Engine engine;
        engine.prepare (fs, 2);
        engine.settings.frequency = 12000;
        engine.settings.q = 0.3;
        engine.settings.mode = 1;
        engine.settings.filter = 1;
        Channels io { sine (7000, -12, 6000), sine (11000, -18, 6000) };
        render (engine, io, chunk);
        if (reference.empty())
            reference = io;
        else
            EXPECT_EQ (io, reference) << chunk;
    }
}

} // namespace
