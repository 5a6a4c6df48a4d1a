// The engine on signals: the compressor's static curve, the shapers, the pitch voices, the
// crossfades, power and bypass, balance, mono input and the safety limiter.
#include "EngineTestHelpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

using namespace zendrak;
using namespace zendrak::test;

namespace
{
// Parameters go in before prepare, the same order sineGainDb uses, so a test starts from its own
// settings and not from a change still under way. The engine comes back by value, so Engine has to
// stay copyable or movable.
dsp::Engine prepared (const dsp::EngineParams& params, double rate = 48000.0)
{
    dsp::Engine engine;
    engine.setParams (params);
    engine.prepare (rate);
    return engine;
}

// The index is ignored: each call draws the next value, so the signal depends on call order and
// cannot be replayed by index. The generator sits behind a shared_ptr because std::function copies
// its callable; the copies then share one stream. Equal seeds give equal sequences.
std::function<float (int)> noise (float level, unsigned seed = 7)
{
    auto gen = std::make_shared<std::mt19937> (seed);
    return [gen, level] (int) { return std::uniform_real_distribution<float> (-level, level) (*gen); };
}

// Stateless, so the phase restarts at zero with each run() call. At 48 kHz, 4800 samples of 100 Hz
// are exactly ten periods and join up with the next run, whereas a 512-sample run ends 32 samples
// into a period.
std::function<float (int)> sine (double frequency, double amplitude, double rate = 48000.0)
{
    return [=] (int i) { return (float) (amplitude * std::sin (2.0 * pi * frequency * i / rate)); };
}

// Reads the static curve as the level of the very last left sample after eight seconds of a
// constant, by when gain smoothing has died away. The absolute value makes the sign irrelevant; an
// output of exactly zero would give minus infinity.
double settledDcDb (const dsp::EngineParams& params, double inputDb)
{
    auto engine = prepared (params);
    const float level = (float) std::pow (10.0, inputDb / 20.0);
    const auto out = run (engine, 48000 * 8, [level] (int) { return level; });
    return 20.0 * std::log10 (std::abs (out.left.back()));
}
} // namespace

TEST (ZendrakEngine, CompressorStaticCurveOnConstantInput)
{
    struct Row
    {
        int colour;
        double knob, inputDb, outputDb;
    };
    for (const auto& r : { Row { 3, 0.0, 0.0, -6.04 }, Row { 1, 0.0, -12.0, -9.71 }, Row { 2, 10.0, 0.0, -7.48 } })
    {
        auto p = withColour (allOff(), dsp::compressColour, r.colour);
        p.compress = r.knob;
        EXPECT_NEAR (settledDcDb (p, r.inputDb), r.outputDb, 0.05) << "colour " << r.colour << " knob " << r.knob;
    }
    // The table the closing note quotes: output level for constant input, knob 0.
    std::printf ("constant input (dBFS) -> output (dBFS), compress 0: Smooth / Punch / Limit\n");
    // Nothing is asserted in this loop; it only prints 15 settled levels, each from its own
    // freshly prepared engine, so no gain reduction carries over from one cell to the next.
    for (double in : { -30.0, -20.0, -12.0, -6.0, 0.0 })
    {
        std::printf ("%6.1f", in);
        for (int colour = 1; colour <= 3; ++colour)
            std::printf (" %8.2f", settledDcDb (withColour (allOff(), dsp::compressColour, colour), in));
        std::printf ("\n");
    }
}

TEST (ZendrakEngine, CompressDriveLaw)
{
    EXPECT_NEAR (20.0 * std::log10 (dsp::compressDrive (3, -10.0)), -3.0, 1e-9);
    EXPECT_NEAR (20.0 * std::log10 (dsp::compressDrive (3, 10.0)), 9.0, 1e-9);
    EXPECT_NEAR (20.0 * std::log10 (dsp::compressDrive (1, -10.0)), -1.24499, 1e-6);
    EXPECT_NEAR (20.0 * std::log10 (dsp::compressDrive (2, 5.0)), 9.18108, 1e-6);
    // Compared exactly: colour 0 has to return unity itself whatever the knob says, not a decibel
    // value converted back to almost 1.
    EXPECT_EQ (dsp::compressDrive (0, 7.0), 1.0);
    // Straight in linear gain between the table points.
    const double lo = std::pow (10.0, 2.24196 / 20.0), hi = std::pow (10.0, 6.34629 / 20.0);
    // The tolerance is tight enough to tell linear from decibel interpolation. The two gains are
    // about 1.2945 and 2.0764, with a mean of 1.6855 or 4.53 dB; halfway in decibels would be 4.29
    // dB.
    EXPECT_NEAR (dsp::compressDrive (1, -2.5), (lo + hi) / 2.0, 1e-12);
}

TEST (ZendrakEngine, SafetyLimiterHoldsTheCeiling)
{
    auto p = withColour (allOff(), dsp::distortionColour, 3);
    p.inputSens = 10.0;
    p.distortion = 10.0;
    p.colours[dsp::compressColour] = 0;
    auto engine = prepared (p);
    // A full-scale square wave, 40 samples up and 40 down, which is 600 Hz at 48 kHz. With input
    // and distortion knobs at 10 it pushes hard against the limiter.
    const auto out = run (engine, 48000, [] (int i) { return (i / 40) % 2 == 0 ? 1.0f : -1.0f; });
    float peak = 0.0f;
    for (size_t i = 0; i < out.left.size(); ++i)
        peak = std::max ({ peak, std::abs (out.left[i]), std::abs (out.right[i]) });
    // The bound is +3 dBFS, since 10^(3/20) is 1.41254. The peak is taken from the first sample
    // on, so even a brief overshoot before the limiter reacts would fail.
    EXPECT_LE (peak, 1.41254f);
    // Without a lower bound a silent or very quiet engine would pass; this shows the signal really
    // gets near the ceiling.
    EXPECT_GT (peak, 1.2f);
}

TEST (ZendrakEngine, ShapersOnSilenceGiveExactZero)
{
    for (int colour : { 1, 3 })
    {
        auto p = withColour (allOff(), dsp::distortionColour, colour);
        p.distortion = 10.0;
        auto engine = prepared (p);
        const auto out = run (engine, 4800, [] (int) { return 0.0f; });
        // No tolerance: a shaper with a bias must remove its offset completely, or silence in
        // would become a small constant out.
        for (float v : out.left)
            ASSERT_EQ (v, 0.0f) << colour;
    }
}

TEST (ZendrakEngine, SubIsTheSameOnBothSides)
{
    // Left input only, small enough to keep the soft clip's cross terms out of the comparison.
    auto p = withColour (allOff(), dsp::subColour, 1);
    // Two engines that differ only in the sub colour get the same input, so subtracting their
    // outputs leaves what the sub adds to each side.
    auto with = prepared (p);
    auto without = prepared (allOff());
    const auto a = run (with, 24000, sine (55.0, 0.05), [] (int) { return 0.0f; });
    const auto b = run (without, 24000, sine (55.0, 0.05), [] (int) { return 0.0f; });
    double subEnergy = 0.0;
    // The first 4800 samples, 0.1 s, are skipped so that start-up does not enter the comparison.
    for (size_t i = 4800; i < a.left.size(); ++i)
    {
        ASSERT_NEAR (a.left[i] - b.left[i], a.right[i] - b.right[i], 2e-6) << i;
        subEnergy += (double) a.right[i] * a.right[i];
    }
    // Guards against an empty pass: if the sub added nothing, both differences would be zero and
    // agree. The right input is silent, so energy there has to come from the engine.
    EXPECT_GT (subEnergy, 1e-3);
}

TEST (ZendrakEngine, EnsembleDelaySwing)
{
    // A click every 50 ms; the left voice's echo moves between 7.161 and 12.377 ms, the right
    // one's between 14.666 and 18.196 ms.
    auto p = withColour (allOff(), dsp::pitchColour, 1);
    p.pitch = 10.0;
    auto engine = prepared (p);
    // The generator repeats this period as a literal 2400, so the two must change together. 110
    // clicks span 5.5 s, giving the slow delay movement time to come near both of its extremes.
    const int period = 2400, clicks = 110;
    const auto out = run (engine, period * clicks, [] (int i) { return i % 2400 == 0 ? 0.5f : 0.0f; });
    const int latency = engine.latencySamples;
    double lowest[2] { 1e9, 1e9 }, highest[2] { 0.0, 0.0 };
    for (int k = 0; k < clicks - 1; ++k)
        for (int side = 0; side < 2; ++side)
        {
            const auto& x = side == 0 ? out.left : out.right;
            // The window runs from 300 to 1000 samples after the direct click, or 6.25 to 20.83
            // ms. It therefore holds both voices' whole ranges and ends well before the next
            // click.
            const int start = k * period + latency + 300;  // past the direct click
            int best = start;
            for (int i = start; i < start + 700; ++i)
                if (std::abs (x[(size_t) i]) > std::abs (x[(size_t) best]))
                    best = i;
            // 48 samples make a millisecond at this rate: an echo 344 samples behind the direct
            // click reads as 7.167 ms.
            const double ms = (best - k * period - latency) / 48.0;
            lowest[side] = std::min (lowest[side], ms);
            highest[side] = std::max (highest[side], ms);
        }
    std::printf ("ensemble echo: left %.3f..%.3f ms, right %.3f..%.3f ms\n", lowest[0], highest[0], lowest[1], highest[1]);
    // The echo's peak sits behind the voice delay by the voice filters' group delay.
    EXPECT_NEAR (highest[0] - lowest[0], 12.377 - 7.161, 0.3);
    // A constant group delay cancels in the difference between longest and shortest, so the swings
    // get a tighter tolerance than the absolute delays checked next.
    EXPECT_NEAR (highest[1] - lowest[1], 18.196 - 14.666, 0.3);
    EXPECT_NEAR (lowest[0], 7.161, 0.6);
    EXPECT_NEAR (lowest[1], 14.666, 0.6);
}

TEST (ZendrakEngine, BroadRightVoiceJumpsBackWithACrossfade)
{
    dsp::StageChain chain;
    chain.colours[dsp::pitchColour] = 2;
    // Room for 60 ms of delay plus four samples, 2884 in all at 48 kHz.
    chain.prepare (48000.0, (int) std::ceil (0.06 * 48000.0) + 4);
    dsp::FrameGains gains;
    bool jumped = false;
    // The chain is driven frame by frame without the engine, because the jump has to be caught in
    // the exact frame where it happens. Twenty seconds is the upper limit; the loop ends at the
    // first jump.
    for (int i = 0; i < 48000 * 20 && ! jumped; ++i)
    {
        const double before = chain.driftVoice (3).delayMs;
        double l, r;
        chain.processFrame (0.1, 0.1, l, r, gains);
        const auto& v = chain.driftVoice (3);
        // Ordinary drift moves the delay by far less than 1 ms in one frame, so a fall this large
        // can only be the jump, here about 4.69 ms.
        if (v.delayMs < before - 1.0)
        {
            jumped = true;
            EXPECT_NEAR (before, 37.956, 0.01);
            EXPECT_NEAR (v.delayMs, 33.27, 0.01);
            // The fade starts in the same frame as the jump: one of its 96 samples, 2 ms in total,
            // is already used, leaving 95.
            EXPECT_EQ (v.fadeCount, chain.getVoiceFadeLength() - 1);
            EXPECT_EQ (chain.getVoiceFadeLength(), 96);
        }
        EXPECT_LT (chain.driftVoice (3).delayMs, 38.0);
    }
    // The checks on the jump sit inside a condition, so without this they could be skipped
    // unnoticed.
    EXPECT_TRUE (jumped);
}

TEST (ZendrakEngine, PitchSwitchedOnStartsSilent)
{
    // While Off the lines hold silence, so a colour switched on later replays nothing old.
    dsp::StageChain off;
    off.colours[dsp::pitchColour] = 0;
    off.prepare (48000.0, 2884);
    dsp::FrameGains gains;
    std::mt19937 gen (3);
    std::uniform_real_distribution<double> dist (-0.5, 0.5);
    double l, r;
    for (int i = 0; i < 9600; ++i)
        off.processFrame (dist (gen), dist (gen), l, r, gains);
    dsp::StageChain on, still;
    on.prepare (48000.0, 2884);
    still.prepare (48000.0, 2884);
    int onColours[dsp::numColours];
    std::copy (std::begin (off.colours), std::end (off.colours), onColours);
    onColours[dsp::pitchColour] = 1;
    // Both chains take over from the same source after it has processed noise, and differ only in
    // the pitch colour. Any difference between their outputs is thus the newly started voices.
    on.takeOverFrom (off, onColours);
    still.takeOverFrom (off, off.colours);
    // 336 samples are 7 ms, just short of this colour's smallest delay of 7.161 ms. What enters
    // the lines after the switch cannot come out yet, so only old line content could break the
    // equality.
    for (int i = 0; i < 48 * 7; ++i)
    {
        double l2, r2;
        on.processFrame (0.0, 0.0, l, r, gains);
        still.processFrame (0.0, 0.0, l2, r2, gains);
        ASSERT_EQ (l, l2) << i;
        ASSERT_EQ (r, r2) << i;
    }
}

TEST (ZendrakEngine, ColourChangeCrossfadesAndKnobsNever)
{
    auto p = dsp::EngineParams {};
    auto engine = prepared (p);
    run (engine, 4800, sine (100.0, 0.3));
    p.bass = 5.0;
    engine.setParams (p);
    run (engine, 512, sine (100.0, 0.3));
    // A knob move alone must not start a second chain; only a colour change does.
    EXPECT_FALSE (engine.isCrossfading());
    p.colours[dsp::bassColour] = 2;
    engine.setParams (p);
    run (engine, 512, sine (100.0, 0.3));
    EXPECT_TRUE (engine.isCrossfading());
    EXPECT_EQ (engine.getCrossfadeLength(), 960);
    // The fade counts from the first sample after the colour change: 512 + 447 = 959 leaves it
    // running, and one more sample completes the 960, or 20 ms.
    run (engine, 447, sine (100.0, 0.3));
    EXPECT_TRUE (engine.isCrossfading());
    run (engine, 1, sine (100.0, 0.3));
    EXPECT_FALSE (engine.isCrossfading());
}

TEST (ZendrakEngine, ColourChangesDoNotClick)
{
    // A click is a corner: the largest second difference of a low sine stays near what it is
    // without the change (the level may move by a few dB, a corner would be tens of times larger).
    const auto largestStep = [] (const Stereo& s, int from) {
        float step = 0.0f;
        for (size_t i = (size_t) from + 2; i < s.left.size(); ++i)
            step = std::max (step, std::abs (s.left[i] - 2.0f * s.left[i - 1] + s.left[i - 2]));
        return step;
    };
    for (int stage = 0; stage < dsp::numColours; ++stage)
        for (bool voices : { false, true })
        {
            auto p = dsp::EngineParams {};
            p.bass = 6.0;
            p.treble = 6.0;
            p.compress = 5.0;
            p.sub = 5.0;
            p.distortion = 5.0;
            p.pitch = 5.0;
            // With and without the pitch voices behind the changed stage: the new chain's voices
            // start from empty lines and fade their input in, so they add no edge either.
            p.colours[dsp::pitchColour] = stage == dsp::pitchColour || voices ? 1 : 0;
            auto engine = prepared (p);
            auto steady = prepared (p);
            run (engine, 24000, sine (80.0, 0.3));
            run (steady, 24000, sine (80.0, 0.3));
            // Toggles between colour 1 and Off. When pitch is the stage under test it was set to 1
            // above, so that case checks the voices fading out.
            p.colours[stage] = p.colours[stage] == 1 ? 0 : 1;
            engine.setParams (p);
            // The offset carries on the phase of the 24000 warm-up samples; a phase break at the
            // input would itself be a corner and hide what is being measured.
            const auto changed = run (engine, 4800, [] (int i) { return (float) (0.3 * std::sin (2.0 * pi * 80.0 * (i + 24000) / 48000.0)); });
            const auto still = run (steady, 4800, [] (int i) { return (float) (0.3 * std::sin (2.0 * pi * 80.0 * (i + 24000) / 48000.0)); });
            // The factor of four allows a level change of about 12 dB, and the small constant
            // keeps the limit usable when the steady signal's own curvature is tiny.
            EXPECT_LT (largestStep (changed, 0), 4.0f * largestStep (still, 0) + 1e-3f) << "stage " << stage << " voices " << voices;
        }
}

TEST (ZendrakEngine, ColourBackAndForthKeepsTheDesignedShape)
{
    // Deep -> Low -> Deep with the knob still ends on Deep's +11.01 dB at 53.81 Hz.
    auto p = withColour (allOff(), dsp::bassColour, 1);
    p.bass = 10.0;
    auto engine = prepared (p);
    const double rate = 48000.0;
    int clock = 0;
    // The phase comes from a counter that outlives the calls, since run() restarts its index at
    // zero and 4800 samples hold 5.381 periods of this tone. The low amplitude keeps the nonlinear
    // stages nearly linear.
    const auto tone = [&clock] (int) { return (float) (0.01 * std::sin (2.0 * pi * 53.81 * clock++ / 48000.0)); };
    run (engine, 4800, tone);
    for (int colour : { 2, 1 })
    {
        p.colours[dsp::bassColour] = colour;
        engine.setParams (p);
        run (engine, 9600, tone);
    }
    // Twenty whole periods, 17841 samples after rounding, so that the RMS is not skewed by a
    // partial cycle.
    const int n = (int) std::lround (20 * rate / 53.81);
    const auto out = run (engine, n, tone);
    const double gain = rmsDb (out.left, 0, n) - 20.0 * std::log10 (0.01 / std::sqrt (2.0));
    // Subtracting the gain with every colour Off removes the fixed voicing at this frequency and
    // leaves the bass filter's own boost.
    EXPECT_NEAR (gain - sineGainDb (allOff(), rate, 53.81), 11.01, 0.1);
}

TEST (ZendrakEngine, AtMostOneRedesignPer32Samples)
{
    auto p = dsp::EngineParams {};
    auto engine = prepared (p);
    run (engine, 64, [] (int) { return 0.0f; });  // the first frame designs both slots
    // Taken after the initial designs so they do not count. Only knobs move afterwards, so no
    // colour change brings in another chain and the two readings are comparable.
    const int before = engine.currentChain().getRedesignCount();
    p.bass = 10.0;
    p.treble = -10.0;
    engine.setParams (p);
    run (engine, 32 * 100, [] (int) { return 0.0f; });
    const int redesigns = engine.currentChain().getRedesignCount() - before;
    EXPECT_LE (redesigns, 2 * 100);
    // 3200 samples hold 100 intervals of 32, and two slots give at most 200 redesigns. The lower
    // limit of 198 shows the filters keep following the gliding knobs instead of jumping once.
    EXPECT_GE (redesigns, 2 * 99);
}

TEST (ZendrakEngine, PowerOffAndBypassGiveTheDelayedInput)
{
    for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        auto p = dsp::EngineParams {};
        auto engine = prepared (p, rate);
        run (engine, 1000, noise (0.5));
        p.power = false;
        engine.setParams (p);
        const int ramp = (int) std::ceil (0.01 * rate);
        const auto in = noise (0.5, 11);
        std::vector<float> input;
        // The input is recorded as it is drawn, because the noise cannot be generated a second
        // time. With no right generator, run() calls this once per sample, in order, and copies
        // the value to the right.
        const auto out = run (engine, ramp + 4000, [&] (int i) { const float v = in (i); input.push_back (v); return v; });
        const int latency = engine.latencySamples;
        EXPECT_EQ (latency, dsp::Engine::latencyFor (rate));
        // Checking starts once the 10 ms ramp and the latency have both passed. From there the
        // match is bit-exact, so no residue of the processed signal may remain in the mix.
        for (int i = ramp + latency; i < ramp + 4000; ++i)
        {
            ASSERT_EQ (out.left[(size_t) i], input[(size_t) (i - latency)]) << rate << " at " << i;
            ASSERT_EQ (out.right[(size_t) i], input[(size_t) (i - latency)]);
        }
    }
    // In the order of the rates below. The latency doubles at 88.2 and 96 kHz but is back at 133
    // samples at the two highest rates, so it cannot be scaled from the sample rate.
    const int expected[] { 133, 134, 267, 267, 133, 133 };
    int k = 0;
    for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
        EXPECT_EQ (dsp::Engine::latencyFor (rate), expected[k++]);
}

TEST (ZendrakEngine, MeasuredDelayIsTheReportedLatency)
{
    // All colours Off: the impulse response's peak sits at the latency at every rate.
    for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        auto engine = prepared (allOff(), rate);
        const auto out = run (engine, 2000, [] (int i) { return i == 0 ? 0.5f : 0.0f; });
        // Finds the first non-zero sample, so anything leaking out before the reported latency
        // fails. It stays at -1, and fails too, if the output is silent.
        int first = -1;
        for (int i = 0; i < 2000 && first < 0; ++i)
            if (out.left[(size_t) i] != 0.0f)
                first = i;
        EXPECT_EQ (first, engine.latencySamples) << rate;
    }
}

TEST (ZendrakEngine, BalanceOutputSmoothingAndMonoInput)
{
    auto p = allOff();
    p.balance = 6.0;
    auto engine = prepared (p);
    const auto out = run (engine, 9600, sine (1000.0, 0.1));
    // A positive balance lowers the left side relative to the right: at 6 the left is 6 dB down.
    EXPECT_NEAR (rmsDb (out.left, 4800, 9600) - rmsDb (out.right, 4800, 9600), -6.0, 0.01);

    // An output step settles within 1 % in 20 ms.
    auto q = allOff();
    auto stepped = prepared (q);
    run (stepped, 4800, [] (int) { return 0.1f; });
    q.output = 6.0;
    stepped.setParams (q);
    const auto after = run (stepped, 960 + 10, [] (int) { return 0.1f; });
    // The first sample after the change stands in for the old level, as the smoothed gain has
    // hardly moved by then; 6 dB multiplies it by about 1.995.
    const float target = (float) (after.left[0] * std::pow (10.0, 6.0 / 20.0));
    EXPECT_NEAR (after.left[960], target, 0.01f * target);
    // Halfway, at 10 ms, the level must still be more than 1 % off, which rules out an unsmoothed
    // jump.
    EXPECT_GT (std::abs (after.left[480] - target), 0.01f * target);

    // One input: both sides are made from the left channel.
    auto mono = prepared (dsp::EngineParams {});
    auto stereo = prepared (dsp::EngineParams {});
    // The right input is a constant 0.7, quite unlike the sine, so any use of it with one input
    // would break the exact equality below.
    const auto a = run (mono, 9600, sine (110.0, 0.3), [] (int) { return 0.7f; }, 512, 1);
    const auto b = run (stereo, 9600, sine (110.0, 0.3), sine (110.0, 0.3), 512, 2);
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
}

TEST (ZendrakEngine, PrepareAtAZeroRateRunsAsFortyEightKilohertz)
{
    auto engine = prepared (dsp::EngineParams {}, 0.0);
    EXPECT_EQ (engine.getSampleRate(), 48000.0);
    auto p = dsp::EngineParams {};
    p.colours[dsp::bassColour] = 2;
    // The colour change makes the engine also build and fade in a chain at the fallback rate; a
    // leftover zero rate in a division would show up as a non-finite sample.
    engine.setParams (p);
    const auto out = run (engine, 4800, sine (100.0, 0.5));
    for (float v : out.left)
        ASSERT_TRUE (std::isfinite (v));
}
