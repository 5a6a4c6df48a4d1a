// The engine across discontinuities a user makes: a host stop, colour changes, knobs leaving 0,
// power, and input far beyond full scale.
#include "EngineTestHelpers.h"

#include "effects/zendrak/dsp/Biquad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

using namespace zendrak;
using namespace zendrak::test;

namespace
{
constexpr double rate = 48000.0;

dsp::Engine prepared (const dsp::EngineParams& params)
{
    dsp::Engine engine;
    engine.setParams (params);
    engine.prepare (rate);
    return engine;
}

std::function<float (int)> tone (double frequency, double amplitude, int offset = 0)
{
    return [=] (int i) { return (float) (amplitude * std::sin (2.0 * pi * frequency * (i + offset) / rate)); };
}

std::function<float (int)> noise (float level, unsigned seed)
{
    auto gen = std::make_shared<std::mt19937> (seed);
    return [gen, level] (int) { return std::uniform_real_distribution<float> (-level, level) (*gen); };
}

void append (Stereo& to, const Stereo& from)
{
    to.left.insert (to.left.end(), from.left.begin(), from.left.end());
    to.right.insert (to.right.end(), from.right.begin(), from.right.end());
}

/** Largest magnitude above 3 kHz (three second-order high-passes) in [from, to), in dB re `reference`. */
double highBandPeakDb (const std::vector<float>& x, size_t from, size_t to, double reference)
{
    const auto hp = dsp::designBiquad ({ dsp::highPass, 3000.0, 0.7071, 0.0 }, rate);
    dsp::BiquadStage stages[3];
    double peak = 0.0;
    for (size_t i = 0; i < to; ++i)
    {
        double y = x[i];
        for (auto& s : stages)
            y = s.run (hp, y);
        if (i >= from)
            peak = std::max (peak, std::abs (y));
    }
    return 20.0 * std::log10 (peak / reference + 1e-30);
}

float largestSecondDifference (const std::vector<float>& x, size_t from, size_t to)
{
    float step = 0.0f;
    for (size_t i = std::max<size_t> (from, 2); i < to; ++i)
        step = std::max (step, std::abs (x[i] - 2.0f * x[i - 1] + x[i - 2]));
    return step;
}

dsp::EngineParams withPitch (int colour)
{
    auto p = dsp::EngineParams {};
    p.colours[dsp::pitchColour] = colour;
    return p;
}
} // namespace

TEST (ZendrakEngineSwitches, ResetReturnsToThePreparedState)
{
    // After a stop nothing old sounds: silence in gives exact silence out, and the same input
    // gives what a freshly prepared engine gives, bit for bit.
    struct Row
    {
        const char* name;
        dsp::EngineParams params;
        int block;
    };
    auto chorus = withPitch (2);
    chorus.pitch = 5.0;
    chorus.sub = 3.0;
    auto heavy = withPitch (3);
    heavy.colours[dsp::compressColour] = 3;
    heavy.colours[dsp::distortionColour] = 3;
    heavy.compress = 8.0;
    heavy.bass = 6.0;
    for (const auto& r : { Row { "default", dsp::EngineParams {}, 32 }, Row { "broad chorus", chorus, 512 }, Row { "limit fuzz spread", heavy, 97 } })
    {
        SCOPED_TRACE (r.name);
        auto engine = prepared (r.params);
        run (engine, 30000, tone (55.0, 0.7), nullptr, r.block);
        // A colour change in flight is dropped with everything else.
        auto changed = r.params;
        changed.colours[dsp::bassColour] = 2;
        engine.setParams (changed);
        run (engine, 200, tone (55.0, 0.7, 30000), nullptr, r.block);
        ASSERT_TRUE (engine.isCrossfading());
        engine.setParams (r.params);
        engine.reset();
        EXPECT_FALSE (engine.isCrossfading());
        const auto quiet = run (engine, 6000, [] (int) { return 0.0f; }, nullptr, r.block);
        for (size_t i = 0; i < quiet.left.size(); ++i)
        {
            ASSERT_EQ (quiet.left[i], 0.0f) << i;
            ASSERT_EQ (quiet.right[i], 0.0f) << i;
        }
        engine.reset();
        auto fresh = prepared (r.params);
        const auto a = run (engine, 24000, noise (0.4f, 5), nullptr, r.block);
        const auto b = run (fresh, 24000, noise (0.4f, 5), nullptr, r.block);
        ASSERT_EQ (a.left, b.left);
        ASSERT_EQ (a.right, b.right);
    }
}

TEST (ZendrakEngineSwitches, ColourChangesDoNotSplashAboveThreeKilohertz)
{
    // A steady 100 Hz tone at -6 dBFS, one colour changed mid-tone at 32-sample blocks: what the
    // change adds above 3 kHz stays 50 dB under the tone. Distortion and sub stay off, so the
    // settled chains add next to nothing up there themselves.
    struct Row
    {
        int stage, from, to;
    };
    const double amplitude = 0.5;
    for (const auto& r : { Row { dsp::compressColour, 1, 2 }, Row { dsp::compressColour, 2, 3 }, Row { dsp::compressColour, 0, 1 },
                           Row { dsp::pitchColour, 1, 2 }, Row { dsp::pitchColour, 2, 3 }, Row { dsp::pitchColour, 0, 2 },
                           Row { dsp::pitchColour, 3, 1 }, Row { dsp::bassColour, 1, 3 }, Row { dsp::trebleColour, 1, 2 } })
    {
        auto p = dsp::EngineParams {};
        p.colours[dsp::subColour] = 0;
        p.colours[dsp::distortionColour] = 0;
        p.colours[r.stage] = r.from;
        p.pitch = 5.0;
        auto engine = prepared (p);
        const int before = 24000 + 17;
        auto out = run (engine, before, tone (100.0, amplitude), nullptr, 32);
        const double settled = highBandPeakDb (out.left, 12000, out.left.size(), amplitude);
        p.colours[r.stage] = r.to;
        engine.setParams (p);
        append (out, run (engine, 9600, tone (100.0, amplitude, before), nullptr, 32));
        const double splash = std::max (highBandPeakDb (out.left, (size_t) before, out.left.size(), amplitude),
                                        highBandPeakDb (out.right, (size_t) before, out.right.size(), amplitude));
        std::printf ("stage %d colour %d -> %d: above 3 kHz settled %.1f dB, across the change %.1f dB\n", r.stage, r.from, r.to,
                     settled, splash);
        EXPECT_LT (splash, -50.0) << "stage " << r.stage << " colour " << r.from << " -> " << r.to;
    }
}

TEST (ZendrakEngineSwitches, ColourChangesNeverReplayOldAudio)
{
    // The chain that takes over holds nothing of what the running one played in its voice lines,
    // whichever colour changes: its voices can only play what reaches them from now on.
    for (int pitch : { 1, 2, 3 })
        for (int stage : { dsp::bassColour, dsp::compressColour, dsp::pitchColour })
        {
            dsp::StageChain running, next;
            running.colours[dsp::pitchColour] = pitch;
            running.prepare (rate, (int) std::ceil (0.06 * rate) + 4);
            next.prepare (rate, (int) std::ceil (0.06 * rate) + 4);
            dsp::FrameGains gains;
            gains.pitch = 3.0;
            double l, r;
            for (int i = 0; i < 12000; ++i)
            {
                const double x = 0.5 * std::sin (2.0 * pi * 80.0 * i / rate);
                running.processFrame (x, x, l, r, gains);
            }
            ASSERT_NE (running.readDelayMs (0, 20.0), 0.0);
            int colours[dsp::numColours];
            std::copy (std::begin (running.colours), std::end (running.colours), colours);
            colours[stage] = stage == dsp::pitchColour ? pitch % 3 + 1 : 2 + colours[stage] % 2;
            next.takeOverFrom (running, colours);
            for (int voice = 0; voice < 2; ++voice)
                for (double ms = 0.0; ms < 59.0; ms += 0.37)
                    ASSERT_EQ (next.readDelayMs (voice, ms), 0.0) << pitch << " " << stage << " " << voice << " " << ms;
        }
}

TEST (ZendrakEngineSwitches, CrossfadeOfIdenticalChainsKeepsTheLevel)
{
    // Bass Deep -> Low with the knob at 0 changes nothing audible: both are the identity, so the
    // crossfade must give the settled output exactly (an equal-power law would swell by 3 dB).
    auto p = withPitch (0);
    auto engine = prepared (p);
    auto steady = prepared (p);
    run (engine, 12000, tone (100.0, 0.5));
    run (steady, 12000, tone (100.0, 0.5));
    p.colours[dsp::bassColour] = 2;
    engine.setParams (p);
    const auto a = run (engine, 4800, tone (100.0, 0.5, 12000), nullptr, 32);
    const auto b = run (steady, 4800, tone (100.0, 0.5, 12000), nullptr, 32);
    for (size_t i = 0; i < a.left.size(); ++i)
        ASSERT_NEAR (a.left[i], b.left[i], 1e-6f) << i;

    // On the Default program, with the voices: the level across a compressor colour change never
    // rises above the louder of the two settled levels.
    for (int to : { 2, 3 })
    {
        auto d = dsp::EngineParams {};
        auto before = prepared (d);
        auto after = prepared (withColour (d, dsp::compressColour, to));
        auto change = prepared (d);
        const int warm = 48000;
        run (before, warm, tone (100.0, 0.5), nullptr, 32);
        run (after, warm, tone (100.0, 0.5), nullptr, 32);
        run (change, warm, tone (100.0, 0.5), nullptr, 32);
        change.setParams (withColour (d, dsp::compressColour, to));
        const auto x = run (before, 960, tone (100.0, 0.5, warm), nullptr, 32);
        const auto y = run (after, 960, tone (100.0, 0.5, warm), nullptr, 32);
        const auto z = run (change, 960, tone (100.0, 0.5, warm), nullptr, 32);
        const double louder = std::max (rmsDb (x.left, 0, 960), rmsDb (y.left, 0, 960));
        std::printf ("Smooth -> %d across the crossfade: %+.2f dB re the louder settled chain\n", to, rmsDb (z.left, 0, 960) - louder);
        EXPECT_LT (rmsDb (z.left, 0, 960), louder + 0.2) << to;
    }
}

TEST (ZendrakEngineSwitches, SoftClipHoldsItsPeakBeyondTheTurn)
{
    // Input Sens +10, Bass +10, compressor off: a 55 Hz sine louder in gets no quieter out and
    // keeps its polarity.
    auto p = dsp::EngineParams {};
    p.inputSens = 10.0;
    p.bass = 10.0;
    p.colours[dsp::compressColour] = 0;
    p.colours[dsp::subColour] = 0;
    p.colours[dsp::distortionColour] = 0;
    p.colours[dsp::pitchColour] = 0;
    const int settle = 24000, length = 9600;
    std::vector<float> quietest;
    double lastDb = -300.0;
    for (double inputDb : { 0.0, 6.0, 12.0, 20.0 })
    {
        auto engine = prepared (p);
        const auto out = run (engine, settle + length, tone (55.0, std::pow (10.0, inputDb / 20.0)));
        const std::vector<float> tail (out.left.begin() + settle, out.left.end());
        const double level = rmsDb (tail, 0, length);
        double correlation = 0.0;
        if (quietest.empty())
            quietest = tail;
        for (int i = 0; i < length; ++i)
            correlation += (double) tail[(size_t) i] * quietest[(size_t) i];
        std::printf ("55 Hz at %+.0f dBFS: out %.2f dBFS\n", inputDb, level);
        EXPECT_GE (level, lastDb - 0.05) << inputDb;
        EXPECT_GT (correlation, 0.0) << inputDb;
        lastDb = level;
    }
}

TEST (ZendrakEngineSwitches, KnobsLeavingZeroBringNothingBack)
{
    // A bass (or treble) knob that rests at 0 still runs its filter, so the state its last setting
    // left drains; moving on from 0 starts from the present signal.
    struct Row
    {
        int stage;
        double frequency;
    };
    for (const auto& r : { Row { dsp::bassColour, 60.0 }, Row { dsp::trebleColour, 2000.0 } })
    {
        auto p = withPitch (0);
        p.colours[dsp::compressColour] = 0;
        p.colours[dsp::subColour] = 0;
        p.colours[dsp::distortionColour] = 0;
        double& knob = r.stage == dsp::bassColour ? p.bass : p.treble;
        knob = 10.0;
        auto engine = prepared (p);
        int clock = 0;
        const auto signal = [&clock, &r] (int) { return (float) (0.25 * std::sin (2.0 * pi * r.frequency * clock++ / rate)); };
        run (engine, 24000, signal);
        knob = 0.0;
        engine.setParams (p);
        const auto resting = run (engine, 48000, signal);
        knob = 0.1;
        engine.setParams (p);
        const auto moving = run (engine, 4800, signal);
        const float steady = largestSecondDifference (resting.left, 24000, resting.left.size());
        const float step = largestSecondDifference (moving.left, 0, moving.left.size());
        std::printf ("stage %d leaving 0: %.2fx the steady second difference\n", r.stage, step / steady);
        EXPECT_LT (step, 1.2f * steady) << r.stage;
    }
}

TEST (ZendrakEngineSwitches, PitchSwitchedBackOnHoldsNoOldVoiceState)
{
    // Voices on over noise, off, a long silence, on again: the voice filters start from silence
    // too, so nothing of the noise comes out.
    auto p = withPitch (1);
    p.colours[dsp::compressColour] = 0;
    p.colours[dsp::subColour] = 0;
    p.colours[dsp::distortionColour] = 0;
    p.colours[dsp::bassColour] = 0;
    p.colours[dsp::trebleColour] = 0;
    p.pitch = 10.0;
    auto engine = prepared (p);
    run (engine, 12000, noise (0.5f, 11));
    p.colours[dsp::pitchColour] = 0;
    engine.setParams (p);
    run (engine, 4800, noise (0.5f, 12));
    run (engine, 96000, [] (int) { return 0.0f; });
    for (int colour : { 1, 2, 3 })
    {
        // The same engine with the voices kept off is the reference: the chains' tails are far
        // below anything audible by now, and the voices add nothing to them.
        auto still = engine;
        auto on = p;
        on.colours[dsp::pitchColour] = colour;
        engine.setParams (on);
        const auto a = run (engine, 4800, [] (int) { return 0.0f; });
        const auto b = run (still, 4800, [] (int) { return 0.0f; });
        float largest = 0.0f;
        for (size_t i = 0; i < a.left.size(); ++i)
            largest = std::max ({ largest, std::abs (a.left[i] - b.left[i]), std::abs (a.right[i] - b.right[i]) });
        EXPECT_LT (largest, 1e-20f) << colour;
        engine.setParams (p);
        run (engine, 4800, [] (int) { return 0.0f; });
    }
}

TEST (ZendrakEngineSwitches, NoFiniteSpikeHoldsTheCompressorLongerThanFullScale)
{
    // A -20 dBFS tone with one stray sample; a second later the level is what it is after a
    // +40 dBFS sample (the most a float input means), however large the stray one was.
    const auto levelAfter = [] (float spike) {
        auto engine = prepared (withPitch (0));
        const int at = 24000, second = 48000;
        auto signal = tone (55.0, 0.1);
        const auto out = run (engine, at + 2 * second, [&] (int i) { return i == at ? spike : signal (i); });
        return rmsDb (out.left, at + second, at + second + 9600);
    };
    const double fullScale = levelAfter (1.0f), loudest = levelAfter (100.0f);
    std::printf ("a +40 dBFS sample: level a second later %+.2f dB re a 0 dBFS one\n", loudest - fullScale);
    for (float spike : { 1e3f, 1e6f, 1e30f })
    {
        const double level = levelAfter (spike);
        std::printf ("spike %g: level a second later %+.2f dB re a +40 dBFS one\n", (double) spike, level - loudest);
        EXPECT_NEAR (level, loudest, 0.5) << spike;
    }
}

TEST (ZendrakEngineSwitches, PowerFadesSampleBySampleAtEveryBlockSize)
{
    // Power off and on again: at every block size the output is the delayed input and the running
    // chain mixed by a ramp that moves one step a sample from the block the switch arrived in,
    // and the chain comes back as it runs, not from a cleared state.
    const int n = 24000, offAt = 9000, onAt = 9700;
    auto p = dsp::EngineParams {};
    auto wetEngine = prepared (p);
    const auto wet = run (wetEngine, n, noise (0.3f, 21));
    std::vector<float> dry ((size_t) n, 0.0f);
    {
        auto gen = noise (0.3f, 21);
        const int latency = wetEngine.latencySamples;
        for (int i = 0; i < n; ++i)
        {
            const float x = gen (i);
            if (i + latency < n)
                dry[(size_t) (i + latency)] = x;
        }
    }
    for (int block : { 1, 32, 97, 512 })
    {
        auto engine = prepared (p);
        auto gen = noise (0.3f, 21);
        std::vector<float> left ((size_t) n), right ((size_t) n);
        for (int i = 0; i < n; ++i)
            left[(size_t) i] = right[(size_t) i] = gen (i);
        std::vector<double> mix ((size_t) n, 1.0);
        double m = 1.0;
        const double step = 1.0 / (0.01 * rate);
        for (int s = 0; s < n; s += block)
        {
            const int count = std::min (block, n - s);
            auto q = p;
            q.power = ! (s >= offAt && s < onAt);
            engine.setParams (q);
            engine.process (left.data() + s, right.data() + s, count, 2);
            for (int i = s; i < s + count; ++i)
            {
                m = q.power ? std::min (1.0, m + step) : std::max (0.0, m - step);
                mix[(size_t) i] = m;
            }
        }
        for (int i = 0; i < n; ++i)
        {
            const double expected = (1.0 - mix[(size_t) i]) * dry[(size_t) i] + mix[(size_t) i] * wet.left[(size_t) i];
            ASSERT_NEAR (left[(size_t) i], expected, 2e-6) << "block " << block << " sample " << i;
        }
    }
}

TEST (ZendrakEngineSwitches, ToneKnobsGlideInTheSameTimeAtEveryRate)
{
    // Bass 0 -> +10 and treble 0 -> -10: the last redesign of the glide comes 133 ms on at every
    // rate (a step every 32 samples, smaller at higher rates).
    for (double fs : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        dsp::Engine engine;
        engine.setParams (dsp::EngineParams {});
        engine.prepare (fs);
        std::vector<float> left (32, 0.0f), right (32, 0.0f);
        engine.process (left.data(), right.data(), 32, 2);
        auto p = dsp::EngineParams {};
        p.bass = 10.0;
        p.treble = -10.0;
        engine.setParams (p);
        int last = engine.currentChain().getRedesignCount(), lastAt = 0;
        for (int s = 0; s < (int) (0.3 * fs); s += 32)
        {
            engine.process (left.data(), right.data(), 32, 2);
            if (engine.currentChain().getRedesignCount() != last)
            {
                last = engine.currentChain().getRedesignCount();
                lastAt = s + 32;
            }
        }
        EXPECT_NEAR (lastAt / fs, 10.0 / 0.05 * 32.0 / 48000.0, 32.0 / fs + 1e-9) << fs;
    }
}
