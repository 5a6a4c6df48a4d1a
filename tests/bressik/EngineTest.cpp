// The delay engine on signals: echo times (free, BPM, host), the limiter's first echo and the
// decay per repeat, the cut filters as responses, routing, glide and modulation, the colour stage
// and its hiss, the power fade, the lo-fi switch and a reset.
#include "effects/bressik/dsp/DelayEngine.h"
#include "effects/bressik/dsp/NoteDivisions.h"
#include "tests/support/SwitchLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace
{
using bressik::DelaySettings;
using bressik::dsp::DelayEngine;

constexpr double pi = 3.14159265358979323846;

// Exact cases: no colour (the hiss is seeded per instance), full wet.
DelaySettings clean()
{
    DelaySettings s;
    s.analog = 0;
    s.mix = 100.0;
    return s;
}

struct Run
{
    std::vector<float> left, right;
};

// Runs the engine on the given inputs (right may be empty for a mono engine) in blocks.
Run run (DelayEngine& engine, std::vector<float> left, std::vector<float> right, double bpm = 0.0, int block = 512)
{
    const bool stereo = ! right.empty();
    for (size_t offset = 0; offset < left.size(); offset += (size_t) block)
    {
        const int n = (int) std::min ((size_t) block, left.size() - offset);
        float* channels[2] { left.data() + offset, stereo ? right.data() + offset : nullptr };
        engine.process (channels, n, bpm);
    }
    return { left, right };
}

std::unique_ptr<DelayEngine> makeEngine (const DelaySettings& s, double rate = 48000.0, int channels = 2)
{
    auto e = std::make_unique<DelayEngine>();
    e->setSettings (s);
    e->prepare (rate, channels);
    return e;
}

std::vector<float> impulse (size_t length, float a = 0.25f)
{
    std::vector<float> x (length, 0.0f);
    x[0] = a;
    return x;
}

// The engine's first preparation glides from 375 ms; a settled engine starts at its target.
void settle (DelayEngine& e)
{
    const auto s = e.currentSettings();
    e.applyCurrentSettings();
    e.setCurrentDelay (e.targetDelay (s, false), e.targetDelay (s, true));
}

TEST (BressikEngine, EchoArrivesAtTheTargetAsLimitedImpulseThenDecaysPerRepeat)
{
    struct Case
    {
        const char* what;
        int sync;
        double time;
        int note;
        double tempo;
        double hostBpm;
        int expected;
    };
    const Case cases[] {
        { "MS 375", 2, 375.0, 11, 120.0, 0.0, 18000 },
        { "BPM 90 1/4", 1, 375.0, 13, 90.0, 0.0, 32000 },
        { "host 140 1/8D", 0, 375.0, 11, 120.0, 140.0, 15428 },
        { "no host tempo: 120", 0, 375.0, 13, 120.0, 0.0, 24000 },
    };
    const float a = 0.25f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto s = clean();
        s.sync = c.sync;
        s.time = c.time;
        s.note = c.note;
        s.tempo = c.tempo;
        s.feedback = 50.0;
        auto e = makeEngine (s);
        // The host tempo reaches the engine with the first block; settle at the resulting target.
        std::vector<float> nothing (1, 0.0f), nothingR (1, 0.0f);
        run (*e, nothing, nothingR, c.hostBpm);
        settle (*e);
        EXPECT_EQ (e->targetDelay (s, false), c.expected);

        const int d = c.expected;
        const auto out = run (*e, impulse ((size_t) (3 * d + 10), a), std::vector<float> ((size_t) (3 * d + 10), 0.0f), c.hostBpm);
        const double first = a / (1.0 + a);
        EXPECT_NEAR (out.left[(size_t) d], first, 1e-7);
        EXPECT_NEAR (out.left[(size_t) d - 1], 0.0, 1e-9);
        EXPECT_NEAR (out.left[(size_t) d + 1], 0.0, 1e-9);
        // Second and third echo one sample later per recirculation, scaled by the feedback (the
        // limiter's gain on the small echoes is 1 / (1 + |x|), recovering between them).
        const double second = out.left[(size_t) (2 * d + 1)], third = out.left[(size_t) (3 * d + 2)];
        EXPECT_NEAR (second / first, 0.5, 0.5 * 0.12);
        EXPECT_NEAR (third / second, 0.5, 0.5 * 0.12);
        EXPECT_NEAR (out.left[(size_t) (2 * d)], 0.0, 1e-9);
    }
}

TEST (BressikEngine, NoteLengthsAtTempo)
{
    EXPECT_NEAR (60.0 / 120.0 * bressik::noteBeats[11], 0.375, 1e-12);
    EXPECT_NEAR (60.0 / 30.0 * bressik::noteBeats[19], 16.0, 1e-12);
    EXPECT_NEAR (60.0 / 120.0 * bressik::noteBeats[0], 0.0208333, 1e-6);
    EXPECT_EQ (bressik::beatsOfNote (40), 8.0);
    EXPECT_EQ (bressik::beatsOfNote (-3), 1.0 / 24.0);
}

TEST (BressikEngine, LongTargetsStayInTheLine)
{
    auto s = clean();
    s.sync = 1;
    s.tempo = 30.0;
    s.note = 19;
    auto e = makeEngine (s);
    EXPECT_EQ (e->lineLength(), 1 << 20);
    EXPECT_EQ (e->targetDelay (s, false), 768000);
    s.time = 1.0e9;
    s.sync = 2;
    EXPECT_EQ (e->targetDelay (s, false), (1 << 20) - 1 - 64);
}

// The cut filters measured on the echo: at 19 / 20100 Hz the echo is one sample wide; a 1 kHz cut
// has the RBJ response at the pre-warped frequency.
TEST (BressikEngine, CutsAreFilterResponsesOnTheEcho)
{
    {
        auto e = makeEngine (clean());
        settle (*e);
        const auto out = run (*e, impulse (20000), std::vector<float> (20000, 0.0f));
        int nonZero = 0;
        for (auto v : out.left)
            nonZero += v != 0.0f ? 1 : 0;
        EXPECT_EQ (nonZero, 1);
    }
    struct Case
    {
        bool low;
        double expectedDb;
    };
    for (const auto& c : { Case { true, -1.94 }, Case { false, -0.45 } })
    {
        auto s = clean();
        s.feedback = 0.0;
        (c.low ? s.lowCut : s.highCut) = 1000.0;
        auto e = makeEngine (s);
        settle (*e);
        const int n = 65536;
        const auto out = run (*e, impulse ((size_t) (18000 + n), 0.001f), std::vector<float> ((size_t) (18000 + n), 0.0f));
        const double f = 48000.0 / pi * std::atan (pi * 1000.0 / 48000.0);
        std::complex<double> h;
        for (int k = 0; k < n; ++k)
            h += (double) out.left[(size_t) (18000 + k)] * std::polar (1.0, -2.0 * pi * f * k / 48000.0);
        const double db = 20.0 * std::log10 (std::abs (h) / (0.001 / 1.001));
        EXPECT_NEAR (db, c.expectedDb, 0.02) << (c.low ? "low cut" : "high cut");
    }
}

TEST (BressikEngine, PingPongBounceDualAndPhaseOnImpulses)
{
    const int d = 4800; // 100 ms
    auto base = clean();
    base.sync = 2;
    base.time = 100.0;
    base.feedback = 100.0;
    struct Case
    {
        const char* what;
        bool pingPong, bounceFrom, dual, phaseLeft, phaseRight;
        bool impulseLeft;
        // Expected sign of the first echoes at d on left/right and at 2d+1 on left/right (0 = none).
        int l1, r1, l2, r2;
    };
    const Case cases[] {
        { "normal", false, false, false, false, false, true, 1, 0, 1, 0 },
        { "ping-pong from the left", true, false, false, false, false, true, 1, 0, 0, 1 },
        { "ping-pong from the right", true, true, false, false, false, true, 0, 1, 1, 0 },
        { "phase left", false, false, false, true, false, true, -1, 0, -1, 0 },
        { "phase right on the right impulse", false, false, false, false, true, false, 0, -1, 0, -1 },
        { "ping-pong takes the right input too", true, false, false, false, false, false, 1, 0, 0, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto s = base;
        s.pingPong = c.pingPong;
        s.bounceFrom = c.bounceFrom;
        s.phaseLeft = c.phaseLeft;
        s.phaseRight = c.phaseRight;
        auto e = makeEngine (s);
        settle (*e);
        const size_t len = 3 * d + 10;
        const auto out = run (*e, c.impulseLeft ? impulse (len) : std::vector<float> (len, 0.0f),
                              c.impulseLeft ? std::vector<float> (len, 0.0f) : impulse (len));
        const auto sign = [] (float v) { return std::abs (v) < 1e-6f ? 0 : (v > 0 ? 1 : -1); };
        EXPECT_EQ (sign (out.left[d]), c.l1);
        EXPECT_EQ (sign (out.right[d]), c.r1);
        EXPECT_EQ (sign (out.left[2 * d + 1]), c.l2);
        EXPECT_EQ (sign (out.right[2 * d + 1]), c.r2);
    }

    // Dual: the right line has its own time.
    auto s = base;
    s.dual = true;
    s.timeRight = 50.0;
    auto e = makeEngine (s);
    settle (*e);
    const auto out = run (*e, impulse (6000), impulse (6000));
    EXPECT_GT (out.left[4800], 0.1f);
    EXPECT_GT (out.right[2400], 0.1f);
    EXPECT_EQ (out.right[4800], 0.0f);

    // The mono engine ignores ping-pong and dual.
    s.pingPong = true;
    auto mono = makeEngine (s, 48000.0, 1);
    settle (*mono);
    const auto m = run (*mono, impulse (10000), {});
    EXPECT_GT (m.left[4800], 0.1f);
    EXPECT_GT (m.left[9601], 0.05f);
}

TEST (BressikEngine, MixDryWetOutputGainAreExact)
{
    struct Case
    {
        double mix, output;
    };
    for (const auto& c : { Case { 0.0, 0.0 }, Case { 50.0, 0.0 }, Case { 100.0, -6.0 }, Case { 25.0, 12.0 } })
    {
        auto s = clean();
        s.mix = c.mix;
        s.output = c.output;
        s.feedback = 0.0;
        auto e = makeEngine (s);
        settle (*e);
        const auto out = run (*e, impulse (18010, 0.5f), std::vector<float> (18010, 0.0f));
        const double p = std::sin (c.mix / 100.0 * pi / 2.0), g = std::pow (10.0, c.output / 20.0);
        EXPECT_NEAR (out.left[0], 0.5 * std::sqrt (1.0 - p * p) * g, 1e-6);
        EXPECT_NEAR (out.left[18000], 0.5 / 1.5 * p * g, 1e-6);
    }
}

TEST (BressikEngine, GlideMovesUnderOneSampleUpAndAtMostOneDown)
{
    auto s = clean();
    s.sync = 2;
    s.time = 100.0;
    auto e = makeEngine (s); // starts at 375 ms: glides down
    double last = e->getCurrentDelay (0);
    std::vector<float> l (1), r (1);
    double smallestStep = 0.0, largestStep = 0.0;
    const auto stepAll = [&] (int samples)
    {
        for (int i = 0; i < samples; ++i)
        {
            run (*e, l, r);
            const double step = e->getCurrentDelay (0) - last;
            smallestStep = std::min (smallestStep, step);
            largestStep = std::max (largestStep, step);
            last = e->getCurrentDelay (0);
        }
    };
    stepAll (48000);
    EXPECT_GE (smallestStep, -1.0);
    // Halving (and more) shrinks by one sample per sample, then the glide closes in exponentially.
    EXPECT_NEAR (e->getCurrentDelay (0), 4800.0, 2.0);
    s.time = 3000.0;
    e->setSettings (s);
    stepAll (48000);
    EXPECT_LT (largestStep, 1.0);
    EXPECT_GT (e->getCurrentDelay (0), 4800.0 + 20000.0);
}

TEST (BressikEngine, ModulationSwingsTheDelayHalfToOneAndAHalf)
{
    auto s = clean();
    s.sync = 2;
    s.time = 10.0;
    s.modDepth = 100.0;
    s.modRate = 0.1;
    auto e = makeEngine (s);
    settle (*e);
    std::vector<float> l (512), r (512);
    double lo = 1e9, hi = 0.0;
    for (int b = 0; b < 48000 * 12 / 512; ++b)
    {
        run (*e, l, r);
        if (b > 48000 / 512)
        {
            lo = std::min (lo, e->getCurrentDelay (0));
            hi = std::max (hi, e->getCurrentDelay (0));
        }
    }
    EXPECT_NEAR (lo, 240.0, 4.8);
    EXPECT_NEAR (hi, 720.0, 7.2);

    // 2 Bars at 30 BPM with depth: the delay never leaves the line.
    s.sync = 1;
    s.tempo = 30.0;
    s.note = 19;
    s.modRate = 6.0;
    auto longLine = makeEngine (s);
    settle (*longLine);
    for (int b = 0; b < 200; ++b)
    {
        run (*longLine, l, r);
        ASSERT_LE (longLine->getCurrentDelay (0), (double) longLine->lineLength() - 65.0);
    }
}

TEST (BressikEngine, TwoHundredPercentFeedbackOnFullScaleNoiseStaysBounded)
{
    auto s = clean();
    s.sync = 2;
    s.time = 30.0;
    s.feedback = 200.0;
    s.pingPong = true;
    auto e = makeEngine (s);
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> u (-1.0f, 1.0f);
    std::vector<float> l (512), r (512);
    float peak = 0.0f;
    for (int b = 0; b < 48000 * 10 / 512; ++b)
    {
        for (size_t i = 0; i < 512; ++i)
        {
            l[i] = u (rng);
            r[i] = u (rng);
        }
        run (*e, l, r);
        for (size_t i = 0; i < 512; ++i)
            peak = std::max ({ peak, std::abs (l[i]), std::abs (r[i]) });
        ASSERT_LT (e->takeFilterInputPeak(), 1.0);
    }
    EXPECT_LT (peak, 2.0f);
}

TEST (BressikEngine, NonFiniteInputCountsAsSilence)
{
    auto s = clean();
    s.feedback = 80.0;
    auto e = makeEngine (s);
    std::vector<float> l (512, 0.1f), r (512, 0.1f);
    l[3] = std::nanf ("");
    r[7] = INFINITY;
    run (*e, l, r);
    for (int b = 0; b < 200; ++b)
    {
        std::vector<float> x (512, 0.1f), y (512, -0.1f);
        const auto out = run (*e, x, y);
        for (size_t i = 0; i < 512; ++i)
            ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i]));
    }
    EXPECT_TRUE (std::isfinite (e->limiterGain (0)));
}

TEST (BressikEngine, PowerOffFadesInTenMillisecondsThenPassesInputBitForBitAndReturnsEmpty)
{
    auto s = clean();
    s.mix = 50.0;
    s.sync = 2;
    s.time = 20.0;
    auto e = makeEngine (s);
    settle (*e);
    std::vector<float> l (4800, 0.3f), r (4800, 0.3f);
    run (*e, l, r);
    s.power = false;
    e->setSettings (s);
    std::vector<float> x (2000), y (2000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = y[i] = (float) std::sin (0.01 * (double) i) * 0.5f;
    const auto out = run (*e, x, y);
    for (size_t i = 480; i < x.size(); ++i)
        ASSERT_EQ (out.left[i], x[i]) << i;
    EXPECT_NE (out.left[100], x[100]);

    s.power = true;
    e->setSettings (s);
    std::vector<float> silence (4800, 0.0f), silenceR (4800, 0.0f);
    const auto back = run (*e, silence, silenceR);
    for (auto v : back.left)
        ASSERT_EQ (v, 0.0f);
}

// Lo-fi at every record rate: the echo's peak stays at the set delay (the lines are read ahead
// by the FIR's latency).
TEST (BressikEngine, LofiEchoPeaksAtTheSetDelayAtEveryRate)
{
    for (const double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        auto s = clean();
        s.lofi = true;
        s.feedback = 0.0;
        s.sync = 2;
        s.time = 50.0;
        auto e = makeEngine (s, rate);
        settle (*e);
        const int d = e->targetDelay (s, false);
        const auto out = run (*e, impulse ((size_t) d + 200), std::vector<float> ((size_t) d + 200, 0.0f));
        size_t at = 0;
        for (size_t i = 1; i < out.left.size(); ++i)
            if (std::abs (out.left[i]) > std::abs (out.left[at]))
                at = i;
        EXPECT_EQ ((int) at, d);
    }
}

TEST (BressikEngine, LofiSwitchedMidToneFadesWithoutAClick)
{
    // A steady tone with its echo, lo-fi switched on at 0.5 s and off at 1 s in 32-sample blocks:
    // the filter fades over 10 ms from the history it would have had, so nothing above 3 kHz
    // comes near the tone, and the level stays where dry and echo put it.
    for (const double rate : { 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        auto s = clean();
        s.mix = 50.0;
        s.feedback = 0.0;
        s.sync = 2;
        s.time = 100.0;
        s.modDepth = 30.0;
        auto e = makeEngine (s, rate);
        const auto tone = qmtest::switchTone ((size_t) (1.5 * rate), rate);
        std::vector<float> left = tone, right = tone;
        const int block = 32;
        for (size_t offset = 0; offset < left.size(); offset += (size_t) block)
        {
            s.lofi = offset >= (size_t) (0.5 * rate) && offset < (size_t) rate;
            e->setSettings (s);
            const int n = (int) std::min ((size_t) block, left.size() - offset);
            float* channels[2] { left.data() + offset, right.data() + offset };
            e->process (channels, n, 0.0);
        }
        const auto quarter = (size_t) (0.25 * rate);
        for (const size_t at : { (size_t) (0.5 * rate), (size_t) rate })
        {
            const std::vector<float> around (left.begin() + (std::ptrdiff_t) (at - quarter), left.begin() + (std::ptrdiff_t) (at + quarter));
            const auto r = qmtest::readSwitch (around, tone, quarter, quarter / 2, rate);
            EXPECT_LT (r.aboveDb, -50.0) << at;
            EXPECT_LT (r.overDb, 1.5) << at;
        }
    }
}

TEST (BressikEngine, PingPongSideSwitchedMidToneCrossfades)
{
    // Ping-pong on a steady tone, bounced from the right at 0.5 s and from the left again at 1 s:
    // the routings crossfade, so neither channel clicks.
    const double rate = 48000.0;
    auto s = clean();
    s.mix = 50.0;
    s.feedback = 60.0;
    s.sync = 2;
    s.time = 50.0;
    s.pingPong = true;
    auto e = makeEngine (s, rate);
    const auto tone = qmtest::switchTone ((size_t) (1.5 * rate), rate);
    std::vector<float> left = tone, right = tone;
    for (size_t offset = 0; offset < left.size(); offset += 32)
    {
        s.bounceFrom = offset >= (size_t) (0.5 * rate) && offset < (size_t) rate;
        e->setSettings (s);
        float* channels[2] { left.data() + offset, right.data() + offset };
        e->process (channels, 32, 0.0);
    }
    const auto quarter = (size_t) (0.25 * rate);
    for (const auto* out : { &left, &right })
        for (const size_t at : { (size_t) (0.5 * rate), (size_t) rate })
        {
            const std::vector<float> around (out->begin() + (std::ptrdiff_t) (at - quarter), out->begin() + (std::ptrdiff_t) (at + quarter));
            const auto r = qmtest::readSwitch (around, tone, quarter, quarter / 2, rate);
            EXPECT_LT (r.aboveDb, -50.0) << (out == &left ? "left" : "right") << " at " << at;
            EXPECT_LT (r.overDb, 1.5) << (out == &left ? "left" : "right") << " at " << at;
        }
}

TEST (BressikEngine, ResetEmptiesTheLinesAndStartsAsPrepared)
{
    DelaySettings s;
    s.feedback = 90.0;
    s.modDepth = 40.0;
    auto e = makeEngine (s);
    auto fresh = makeEngine (s);
    e->seedHiss (5, 6);
    fresh->seedHiss (5, 6);
    std::mt19937 rng (3);
    std::uniform_real_distribution<float> u (-0.5f, 0.5f);
    std::vector<float> noise (48000), noiseR (48000);
    for (size_t i = 0; i < noise.size(); ++i)
    {
        noise[i] = u (rng);
        noiseR[i] = u (rng);
    }
    run (*e, noise, noiseR);
    e->reset();
    // After the reset the engine sounds as a freshly prepared one: no echo of the noise.
    const auto after = run (*e, noise, noiseR);
    const auto reference = run (*fresh, noise, noiseR);
    EXPECT_EQ (after.left, reference.left);
    EXPECT_EQ (after.right, reference.right);
}

TEST (BressikEngine, RecordChoiceIsNearestInLogDistance)
{
    struct Case
    {
        double rate, record;
        int latency;
    };
    for (const auto& c : { Case { 44100, 44100, 13 }, Case { 48000, 48000, 15 }, Case { 50000, 48000, 15 }, Case { 66000, 88200, 27 },
                           Case { 96000, 96000, 29 }, Case { 176400, 176400, 54 }, Case { 192000, 192000, 58 } })
    {
        bressik::dsp::ColourStage stage;
        stage.prepare (c.rate);
        EXPECT_EQ (stage.rateRecord().rate, c.record) << c.rate;
        EXPECT_EQ (stage.latency(), c.latency);
    }
}

// Colour curves and the FIR measured through the stage against the printed figures.
TEST (BressikEngine, ColourCurvesAndLofiMeasured)
{
    const auto response = [] (bool lofi, int analog, double f)
    {
        bressik::dsp::ColourStage stage;
        stage.prepare (48000.0);
        const int n = 1 << 16;
        std::complex<double> h;
        for (int k = 0; k < n; ++k)
        {
            double l = k == 0 ? 1.0 : 0.0, r = 0.0;
            stage.process (lofi, analog, false, l, r, 2);
            h += l * std::polar (1.0, -2.0 * pi * f * k / 48000.0);
        }
        return 20.0 * std::log10 (std::abs (h));
    };
    struct Case
    {
        bool lofi;
        int analog;
        double hz, db, tolerance;
    };
    const Case cases[] {
        { false, 1, 10, -4.0, 0.5 },   { false, 1, 100, -2.0, 0.5 },  { false, 1, 1000, -0.3, 0.3 }, { false, 1, 20000, -0.55, 0.3 },
        { false, 2, 100, -0.7, 0.3 },  { false, 2, 8000, -1.65, 0.3 }, { false, 3, 100, -10.9, 0.6 }, { false, 3, 1000, -1.5, 0.4 },
        { false, 3, 6000, -0.3, 0.3 }, { false, 4, 20, -2.0, 0.5 },   { false, 4, 300, -1.2, 0.4 },  { false, 4, 10000, 0.0, 0.3 },
        { true, 0, 1000, 0.0, 0.05 },  { true, 0, 5000, -0.8, 0.3 },  { true, 0, 6000, -4.4, 0.3 },  { true, 0, 7000, -12.5, 0.3 },
        { true, 0, 8000, -31.0, 0.3 }, { true, 0, 12000, -60.0, 11.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (response (c.lofi, c.analog, c.hz), c.db, c.tolerance) << "analog " << c.analog << " lofi " << c.lofi << " at " << c.hz;
}

// A change of curve while signal runs stays within what the two curves give on their own: every
// pair, switched once and switched back within the crossfade, at a few points of the noise.
TEST (BressikEngine, ColourCurveChangesOnRunningNoiseStayWithinTheCurvesOwnPeaks)
{
    std::mt19937 rng (3);
    std::uniform_real_distribution<double> u (-0.433, 0.433); // -12 dBFS RMS
    std::vector<double> noise (48000 + 24000);
    for (auto& v : noise)
        v = u (rng);
    // Peak from `at` on, with the curve `from` before `at`, `to` after it and `from` again from `back` on.
    const auto peakAfter = [&noise] (int from, int to, size_t at, size_t back)
    {
        bressik::dsp::ColourStage stage;
        stage.prepare (48000.0);
        double peak = 0.0;
        for (size_t k = 0; k < noise.size(); ++k)
        {
            double l = noise[k], r = -0.5 * noise[k];
            stage.process (false, k < at || k >= back ? from : to, false, l, r, 2);
            if (k >= at)
                peak = std::max ({ peak, std::abs (l), std::abs (r) });
        }
        return peak;
    };
    const size_t never = noise.size();
    for (int from = 0; from <= 4; ++from)
        for (int to = 0; to <= 4; ++to)
        {
            if (from == to)
                continue;
            for (const size_t at : { (size_t) 48000, (size_t) 48211, (size_t) 49777 })
            {
                const double own = std::max (peakAfter (from, from, at, never), peakAfter (to, to, at, never));
                EXPECT_LT (peakAfter (from, to, at, never), 1.1 * own) << from << " to " << to << " at " << at;
                EXPECT_LT (peakAfter (from, to, at, at + 200), 1.1 * own) << from << " to " << to << " and back at " << at;
            }
        }
}

TEST (BressikEngine, HissLevelsGateAfterSilenceAndReturnAtOnce)
{
    const double expectedDb[4] { -102.8, -85.5, -106.0, -108.7 };
    for (int analog = 1; analog <= 4; ++analog)
    {
        auto s = clean();
        s.analog = analog;
        s.mix = 100.0;
        s.feedback = 0.0;
        auto e = makeEngine (s);
        settle (*e);
        // A constant tiny input keeps the gate open; its echo is removed by measuring the hiss only
        // before the first echo arrives (375 ms).
        std::vector<float> l (12000, 1.0e-30f), r (12000, 1.0e-30f);
        const auto out = run (*e, l, r);
        double sum = 0.0;
        for (size_t i = 1000; i < 12000; ++i)
            sum += (double) out.left[i] * out.left[i];
        const double db = 10.0 * std::log10 (sum / 11000.0);
        EXPECT_NEAR (db, expectedDb[analog - 1], 0.3) << analog;
    }

    // A single tiny sample opens the gate (its own echo is below the 1e-9 floor): hiss for
    // 100 ms, then nothing; the next non-zero input sample brings it back at once.
    auto s = clean();
    s.analog = 2;
    s.feedback = 0.0;
    s.sync = 2;
    s.time = 10.0;
    auto e = makeEngine (s);
    settle (*e);
    std::vector<float> z (20000, 0.0f), zr (20000, 0.0f);
    z[0] = 1.0e-30f;
    const auto out = run (*e, z, zr);
    double early = 0.0;
    for (size_t i = 10; i < 4000; ++i)
        early = std::max (early, (double) std::abs (out.left[i]));
    EXPECT_GT (early, 1.0e-5);
    for (size_t i = 4801; i < z.size(); ++i)
        ASSERT_LT (std::abs (out.left[i]), 1.0e-20f) << i;
    std::vector<float> one (1, 1.0e-30f), oneR (1, 0.0f);
    const auto again = run (*e, one, oneR);
    EXPECT_GT (std::abs (again.left[0]), 1.0e-8f);
}

TEST (BressikEngine, ProcessingBeforePreparationAndAfterReleaseLeavesAudio)
{
    DelayEngine e;
    e.release();
    std::vector<float> l (64, 0.5f), r (64, 0.5f);
    float* ch[2] { l.data(), r.data() };
    e.process (ch, 64, 0.0);
    EXPECT_EQ (l[10], 0.5f);
}
TEST (BressikEngine, WideAndBaselineBuildsGiveTheSameBits)
{
    // The sample loop built for AVX2 against the baseline build (the hiss from the same seeds), on
    // noise with silent stretches and a sweep, with settings moved between blocks, at every rate.
    struct Row
    {
        double rate;
        int channels;
        DelaySettings settings;
    };
    DelaySettings plain, moving, pingPong, lofi;
    moving.modDepth = 40.0;
    moving.modRate = 3.0;
    moving.lowCut = 200.0;
    moving.highCut = 4000.0;
    moving.dual = true;
    moving.timeRight = 123.4;
    moving.sync = 2;
    moving.time = 211.7;
    pingPong.pingPong = true;
    pingPong.bounceFrom = true;
    pingPong.feedback = 150.0;
    pingPong.analog = 4;
    lofi.lofi = true;
    lofi.analog = 1;
    lofi.mix = 60.0;
    const Row rows[] { { 44100.0, 2, plain }, { 48000.0, 2, moving }, { 48000.0, 1, moving },
                       { 96000.0, 2, pingPong }, { 192000.0, 2, lofi } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (testing::Message() << row.rate << " Hz, " << row.channels << " channels");
        const int n = (int) (row.rate * 0.8);
        std::mt19937 random (23);
        std::uniform_real_distribution<float> uniform (-0.5f, 0.5f);
        std::vector<float> input[2] { std::vector<float> ((size_t) n), std::vector<float> ((size_t) n) };
        for (int i = 0; i < n; ++i)
        {
            const double t = i / row.rate;
            const bool silent = (i / 5000) % 4 == 3;
            input[0][(size_t) i] = silent ? 0.0f : uniform (random);
            input[1][(size_t) i] = silent ? 0.0f : (float) (0.3 * std::sin (2.0 * pi * (40.0 + 6000.0 * t) * t));
        }
        std::vector<float> outputs[2][2];
        for (const bool wide : { false, true })
        {
            DelayEngine e;
            e.allowWideKernel (wide);
            auto s = row.settings;
            e.setSettings (s);
            e.prepare (row.rate, row.channels);
            e.seedHiss (5u, 7u);
            auto l = input[0], r = input[1];
            for (int start = 0, block = 0; start < n; start += 97, ++block)
            {
                if (block % 50 == 25)
                {
                    s.feedback = std::fmod (s.feedback + 45.0, 200.0);
                    s.mix = std::fmod (s.mix + 30.0, 100.0);
                    s.lofi = ! s.lofi;
                    s.phaseLeft = ! s.phaseLeft;
                    s.power = block % 150 != 75;
                    e.setSettings (s);
                }
                float* ch[2] { l.data() + start, r.data() + start };
                e.process (ch, std::min (97, n - start), 120.0);
            }
            outputs[wide ? 1 : 0][0] = l;
            outputs[wide ? 1 : 0][1] = r;
        }
        EXPECT_EQ (outputs[0][0], outputs[1][0]);
        EXPECT_EQ (outputs[0][1], outputs[1][1]);
    }
}
} // namespace
