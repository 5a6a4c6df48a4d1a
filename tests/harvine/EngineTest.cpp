// The equalizer's engine on signals: transparency, the ramps and crossfades of every change, the
// on/off crossfade, non-finite input and states, the meters and the analyzer ring.
#include "effects/harvine/dsp/BandDesigns.h"
#include "effects/harvine/dsp/Engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
using namespace harvine;
using namespace harvine::dsp;

// Feeds repeatable seeded noise through the engine and checks either the output samples or a
// band's live coefficients, filter states and ramps. startEngine prepares first and then applies
// settings, which are in force from the first sample; a later setSettings starts ramps that
// advance only while process runs. Time is therefore counted in samples: at 48 kHz, 480 are 10 ms
// and 960 are 20 ms. Tests that compare input with output rely on run leaving the caller's vector
// untouched.
std::vector<float> noise (size_t n, unsigned seed, float amplitude = 0.25f)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> u (-amplitude, amplitude);
    std::vector<float> x (n);
    for (auto& v : x)
        v = u (rng);
    return x;
}

// Runs `n` samples of the signal through both channels (the same on each); answers channel 0.
std::vector<float> run (Engine& e, std::vector<float> x)
{
    // x is already a copy, so processing in place doesn't touch the caller's signal. y must be
    // copied before process runs, or channel 1 would not get the same input.
    auto y = x;
    float* channels[2] { x.data(), y.data() };
    e.process (channels, (int) x.size());
    return x;
}

void startEngine (Engine& e, const EngineSettings& s, double rate = 48000.0, int channels = 2)
{
    e.prepare (rate, channels);
    e.setSettings (s);
}

// The tolerance is absolute and applies to each of the five coefficients in both sections. A
// tolerance of 0 asks for equal values, and a NaN on either side never matches.
bool sameCoefficients (const BiquadPair& a, const BiquadPair& b, double tolerance = 1e-12)
{
    auto near = [tolerance] (const Biquad& x, const Biquad& y)
    {
        return std::abs (x.b0 - y.b0) <= tolerance && std::abs (x.b1 - y.b1) <= tolerance && std::abs (x.b2 - y.b2) <= tolerance
               && std::abs (x.a1 - y.a1) <= tolerance && std::abs (x.a2 - y.a2) <= tolerance;
    };
    return near (a.first, b.first) && near (a.second, b.second);
}
} // namespace

TEST (HarvineEngine, DefaultsPassTheInputBitForBit)
{
    Engine e;
    startEngine (e, EngineSettings {});
    const auto x = noise (4096, 1, 0.9f);
    // Compares the floats exactly, so even a multiplication that rounds in the last bit would
    // fail. The loop below checks why this holds: each band is transparent or has an enable level
    // that isn't above 0.
    EXPECT_EQ (run (e, x), x);
    for (int b = 0; b < numBands; ++b)
        EXPECT_TRUE (e.band (0, b).transparent || ! (e.band (0, b).enable.current > 0.0)) << b;
}

TEST (HarvineEngine, GainFrequencyAndQStepsArriveAfterTwentyMilliseconds)
{
    struct Row
    {
        const char* what;
        double gain, freq, q;
    };
    const Row rows[] = { { "gain", 6.0, 2890.0, 0.8 }, { "freq", 6.0, 5000.0, 0.8 }, { "q", 6.0, 2890.0, 2.5 } };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        EngineSettings s;
        // The gain row starts at 0 dB so that it has 6 dB to travel; the others start at the 6 dB
        // they end on. Wrapping the literal in std::string compares the text, not two pointers.
        s.left[3].gain = s.right[3].gain = r.what == std::string ("gain") ? 0.0 : 6.0;
        Engine e;
    startEngine (e, s);
        run (e, noise (64, 2));
        s.left[3] = { true, bell, r.gain, r.freq, r.q };
        e.setSettings (s);
        const auto target = designBand (bell, r.gain, r.freq, r.q, 48000.0);
        // 928 is 29 updates of 32 samples, one short of the 960 samples in 20 ms, so the band must
        // still be off its target. The 64 samples run earlier are two whole updates and keep this
        // count aligned.
        run (e, noise (928, 3));
        EXPECT_FALSE (sameCoefficients (e.band (0, 3).coefficients, target, 1e-9));
        // 30 updates of 32 samples: the last one's interpolation ends on the target.
        run (e, noise (32 + 32, 4));
        EXPECT_TRUE (sameCoefficients (e.band (0, 3).coefficients, target, 1e-9));
        EXPECT_FALSE (e.band (0, 3).gain.running());
    }
}

TEST (HarvineEngine, TypeChangeCrossfadesTheCoefficients)
{
    EngineSettings s;
    s.left[1] = { true, bell, 9.0, 200.0, 1.0 };
    Engine e;
    startEngine (e, s);
    const auto bellDesign = designBand (bell, 9.0, 200.0, 1.0, 48000.0);
    const auto shelfDesign = designBand (lowShelf, 9.0, 200.0, 1.0, 48000.0);
    s.left[1].type = lowShelf;
    e.setSettings (s);
    // 480 samples are half of the 20 ms crossfade, so b1 must differ from both designs. An instant
    // switch would already match the shelf, and one that never started would still match the bell.
    run (e, noise (480, 5));
    const auto& mid = e.band (0, 1).coefficients.first;
    EXPECT_GT (std::abs (mid.b1 - bellDesign.first.b1), 1e-6);
    EXPECT_GT (std::abs (mid.b1 - shelfDesign.first.b1), 1e-6);
    // Brings the total to 1024 samples, 64 past the end of the crossfade, where only the shelf's
    // design may remain.
    run (e, noise (960 - 480 + 64, 6));
    EXPECT_TRUE (sameCoefficients (e.band (0, 1).coefficients, shelfDesign, 1e-12));
}

TEST (HarvineEngine, CutSwitchedOffCrossfadesToTheInputAndKeepsNoState)
{
    EngineSettings s;
    s.left[0] = s.right[0] = { true, lowCut, 0.0, 1000.0, 1.0 };
    Engine e;
    startEngine (e, s);
    // Fills the filter's states with signal, so that the check for cleared states at the end has
    // something to prove.
    run (e, noise (4800, 7));
    s.left[0].on = s.right[0].on = false;
    e.setSettings (s);
    // Switching a band off takes 480 samples, half the time of a parameter ramp. Sample 100 still
    // carries the filter, and from sample 480 on the output must equal the input exactly.
    const auto x = noise (480 + 2048, 8);
    const auto y = run (e, x);
    EXPECT_NE (y[100], x[100]);
    for (size_t i = 480; i < x.size(); ++i)
        ASSERT_EQ (y[i], x[i]) << i;
    const auto& band = e.band (0, 0);
    EXPECT_EQ (band.s1 + band.s2 + band.t1 + band.t2, 0.0);
}

TEST (HarvineEngine, PowerOffFadesToDryClearsStatesOnceAndFeedsTheRingZeros)
{
    EngineSettings s;
    for (auto* side : { &s.left, &s.right })
        (*side)[2] = { true, bell, 12.0, 351.0, 0.8 };
    Engine e;
    startEngine (e, s);
    e.setAnalyzerEnabled (true);
    run (e, noise (4800, 9));
    s.active = false;
    e.setSettings (s);
    const auto x = noise (480 + 4096, 10);
    const auto y = run (e, x);
    EXPECT_NE (y[200], x[200]);
    for (size_t i = 480; i < x.size(); ++i)
        ASSERT_EQ (y[i], x[i]) << i;
    EXPECT_EQ (e.band (0, 2).s1, 0.0);
    std::vector<float> ring (Engine::analyzerWindow);
    e.readAnalyzer (ring.data());
    // 4096 samples follow the fade, so the newest 4000 lie well inside the off period. They must
    // be zeros although the output carries dry noise at that time.
    for (size_t i = ring.size() - 4000; i < ring.size(); ++i)
        ASSERT_EQ (ring[i], 0.0f) << i;
}

TEST (HarvineEngine, FrequencyAboveTheRateIsDesignedBelowNyquist)
{
    EngineSettings s;
    s.left[4] = { true, bell, 6.0, 21357.0, 0.8 };
    Engine e;
    startEngine (e, s, 32000.0);
    // The ramp works on the base 2 logarithm of the frequency, hence exp2. The limit is 0.49 of
    // the rate: 0.49 * 32000 = 15680 Hz, below the requested 21357.
    EXPECT_NEAR (std::exp2 (e.band (0, 4).logFreq.target), 15680.0, 1e-6);
    EXPECT_TRUE (sameCoefficients (e.band (0, 4).coefficients, designBand (bell, 6.0, 15680.0, 0.8, 32000.0)));
}

TEST (HarvineEngine, NonFiniteDesignsAndStatesNeverReachTheOutput)
{
    EngineSettings s;
    s.left[2] = s.right[2] = { true, bell, 6.0, 351.0, 0.8 };
    Engine e;
    startEngine (e, s);
    run (e, noise (256, 11));
    const auto before = e.band (0, 2).coefficients;
    // A design that isn't finite must be dropped and the last good coefficients kept unchanged.
    // 2048 samples outlast the 20 ms ramp, so a late arrival would show as well.
    s.left[2].gain = std::nan ("");
    e.setSettings (s);
    run (e, noise (2048, 12));
    EXPECT_TRUE (sameCoefficients (e.band (0, 2).coefficients, before, 0.0));

    // Put back because the same settings start the next two engines.
    s.left[2].gain = 6.0;
    Engine f;
    startEngine (f, s);
    run (f, noise (100, 13));
    // A state that has gone bad does spoil the first output samples; the band must recover so that
    // the output is finite from sample 32 on.
    f.band (0, 2).s1 = std::nan ("");
    const auto y = run (f, noise (64, 14));
    EXPECT_FALSE (std::isfinite (y[0]));
    for (size_t i = 32; i < y.size(); ++i)
        EXPECT_TRUE (std::isfinite (y[i])) << i;

    // Non-finite input enters as silence.
    Engine g;
    startEngine (g, s);
    auto x = noise (256, 15);
    x[10] = std::numeric_limits<float>::infinity();
    x[20] = std::nanf ("");
    for (float v : run (g, x))
        ASSERT_TRUE (std::isfinite (v));
}

TEST (HarvineEngine, MetersClipMarkDecayAndHeadroom)
{
    Engine e;
    startEngine (e, EngineSettings {});
    // Exactly 1.0 is full scale and not a clip; the next float above it, fed below, is one.
    run (e, { 0.0f, 1.0f, 0.0f });
    EXPECT_FALSE (e.getClip (0));
    EXPECT_FLOAT_EQ (e.getPeak (0), 1.0f);
    EXPECT_DOUBLE_EQ (e.outputHeadroom(), 0.0);
    run (e, { 1.0000001f });
    EXPECT_TRUE (e.getClip (0));
    const float start = e.getLevel (0);
    // One second of silence at 48 kHz, so the meter's fall is 20 dB per second.
    run (e, std::vector<float> (48000, 0.0f));
    EXPECT_NEAR (20.0 * std::log10 (e.getLevel (0) / start), -20.0, 0.01);

    // 0.5 is -6.02 dB and gives 6.0. 0.1 would leave 20 dB but is held to 12, as is silence, while
    // 2.0 gives a negative value. Each row needs a new engine, or an earlier peak could hide a
    // lower one.
    const std::pair<float, double> rows[] = { { 0.5f, 6.0 }, { 0.1f, 12.0 }, { 2.0f, -6.0 }, { 0.0f, 12.0 } };
    for (const auto& [peak, headroom] : rows)
    {
        Engine m;
    startEngine (m, EngineSettings {});
        run (m, { peak });
        EXPECT_DOUBLE_EQ (m.outputHeadroom(), headroom) << peak;
    }
    e.clearPeaksAndClips();
    EXPECT_EQ (e.getPeak (0), 0.0f);
    EXPECT_FALSE (e.getClip (1));
}

TEST (HarvineEngine, AnalyzerRingHoldsTheChannelMeanAfterTheBands)
{
    Engine e;
    // Filled with ones so that the zeros checked below must have been written by readAnalyzer,
    // which here runs even before prepare.
    std::vector<float> tail (Engine::analyzerWindow, 1.0f);
    EXPECT_EQ (e.readAnalyzer (tail.data()), 0u);
    for (float v : tail)
        ASSERT_EQ (v, 0.0f);

    EngineSettings s;
    s.left[3] = s.right[3] = { true, bell, 6.0, 2890.0, 0.8 };
    s.leftOutput = s.rightOutput = -6.0; // after the bands, before the output gain
    e.prepare (48000.0, 2);
    e.setSettings (s);
    run (e, noise (100, 16)); // analyzer off: nothing written
    EXPECT_EQ (e.readAnalyzer (tail.data()), 0u);

    e.setAnalyzerEnabled (true);
    // Different noise on each side, so the mean can't be mistaken for either channel alone.
    auto left = noise (100, 17), right = noise (100, 18);
    float* channels[2] { left.data(), right.data() };
    e.process (channels, 100); // in place: left and right now hold the outputs
    EXPECT_EQ (e.readAnalyzer (tail.data()), 100u);
    // The newest samples sit at the end of the window; the part not yet filled reads as zeros.
    for (size_t i = 0; i < tail.size() - 100; ++i)
        ASSERT_EQ (tail[i], 0.0f);
    // The ring is filled before the output gain, so the outputs are divided by g, about 0.501, to
    // get back to the level after the bands.
    const double g = std::pow (10.0, -6.0 / 20.0);
    for (size_t i = 0; i < 100; ++i)
        EXPECT_NEAR (tail[tail.size() - 100 + i], 0.5 * (left[i] + right[i]) / g, 1e-5) << i;
}
