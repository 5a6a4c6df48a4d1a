/*
 * Each case builds a fresh dsp::Engine and checks it from outside, through its getters, its meters
 * and the samples it leaves in the buffers. The usual path is settings, then makeEngine, which
 * applies them before prepare so that a run starts settled, then run, which overwrites the buffers
 * in place. Impulses serve where the engine acts as a linear filter and its spectrum can be read;
 * seeded noise serves where two runs must match bit for bit. Because processing is in place, tests
 * that compare against the input keep a copy of it first.
 */
#include "tests/support/RealtimeGuard.h"
#include "tests/tavrik/EngineTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavrik::test
{
namespace
{
// Needs an engine prepared for one channel and not yet run, since any earlier signal would still
// ring into the response. Whatever rings on after length samples is cut off, so callers ask for a
// full second.
std::vector<float> impulseResponse (dsp::Engine& engine, int length)
{
    std::vector<std::vector<float>> io { std::vector<float> ((size_t) length, 0.0f) };
    io[0][0] = 1.0f;
    run (engine, io, 512);
    return io[0];
}

// Neighbouring points differ by a constant ratio: 20 to 20000 in 48 points gives steps of about
// 1.158. The count must be at least 2, because count - 1 is the divisor.
std::vector<double> logFrequencies (double from, double to, int count)
{
    std::vector<double> f;
    for (int i = 0; i < count; ++i)
        f.push_back (from * std::pow (to / from, i / (count - 1.0)));
    return f;
}
} // namespace

struct FlatCase
{
    double rate;
    double q;
};

class EngineFlatSum : public ::testing::TestWithParam<FlatCase>
{
};

// All-passes turn the phase but leave the level alone, so the output can't be compared with the
// input sample by sample. Only the magnitude spectrum and the onset are checked.
TEST_P (EngineFlatSum, NeutralBandsAreTheInputThroughAllPassesDelayed)
{
    const auto [rate, q] = GetParam();
    auto s = neutralSettings();
    s.crossoverQ = q;
    auto engine = makeEngine (rate, 1, s);
    // The lookahead grows in whole multiples of 64: 44100 rounds to 1 and gives 64 samples, 96000
    // gives 128, 192000 gives 256. The lower bound of 1 matters for rates under 24000, which would
    // round to 0.
    const int f = std::max (1, (int) std::lround (rate / 48000.0));
    EXPECT_EQ (engine->getLookahead(), 64 * f);

    const auto response = impulseResponse (*engine, (int) rate);
    for (int i = 0; i < 64 * f; ++i)
        ASSERT_EQ (response[(size_t) i], 0.0f) << "sample " << i << " before the latency";
    // Together with the exact zeros before it, this pins the latency to the first sample of the
    // response, although the all-passes spread the rest of the energy later.
    EXPECT_NE (response[(size_t) (64 * f)], 0.0f);

    double worst = 0;
    for (double frequency : logFrequencies (20, 20000, 48))
        worst = std::max (worst, std::abs (magnitudeDb (response, frequency, rate)));
    EXPECT_LT (worst, 0.01) << "rate " << rate << " Q " << q;
}

INSTANTIATE_TEST_SUITE_P (RatesAndQ,
                          EngineFlatSum,
                          ::testing::Values (FlatCase { 44100, 0.1 }, FlatCase { 44100, 0.6 }, FlatCase { 44100, 0.75 },
                                             FlatCase { 96000, 0.1 }, FlatCase { 96000, 0.6 }, FlatCase { 96000, 0.75 },
                                             FlatCase { 192000, 0.1 }, FlatCase { 192000, 0.6 },
                                             FlatCase { 192000, 0.75 }));

// The window is twice the lookahead, and the ring is the smallest power of two above the window.
// At 144000 the factor is 3, so 192 and 384 lead to a ring of 512, while a window of 128 needs
// 256.
TEST (Engine, SizesFollowTheRate)
{
    struct Row
    {
        double rate;
        int lookahead, window;
        long long ring;
    };
    for (const Row& row : { Row { 22050, 64, 128, 256 }, Row { 44100, 64, 128, 256 }, Row { 48000, 64, 128, 256 },
                            Row { 88200, 128, 256, 512 }, Row { 96000, 128, 256, 512 }, Row { 144000, 192, 384, 512 },
                            Row { 176400, 256, 512, 1024 }, Row { 192000, 256, 512, 1024 } })
    {
        dsp::Engine engine;
        engine.prepare (row.rate, 2);
        EXPECT_EQ (engine.getLookahead(), row.lookahead) << row.rate;
        EXPECT_EQ (engine.getWindow(), row.window) << row.rate;
        EXPECT_EQ (engine.getRingSize(), row.ring) << row.rate;
        EXPECT_EQ (engine.getSampleRate(), row.rate);
    }
}

// -6.0206 dB is half the amplitude, so two sides that meet in phase add up to one. Each split is
// measured once from below and once from above; where two bands are soloed, they form one whole
// side of the middle split.
TEST (Engine, SplitsMeetAtMinusSixDecibels)
{
    struct Row
    {
        double low, mid, high;
        std::array<int, 4> solo;
        double at;
    };
    // Each split alone: the neighbouring crossovers far away.
    for (const Row& row : { Row { 40, 1000, 16000, { 1, 1, 0, 0 }, 1000 }, Row { 40, 1000, 16000, { 0, 0, 1, 1 }, 1000 },
                            Row { 100, 6000, 16000, { 1, 0, 0, 0 }, 100 }, Row { 100, 6000, 16000, { 0, 1, 0, 0 }, 100 },
                            Row { 40, 100, 10000, { 0, 0, 1, 0 }, 10000 }, Row { 40, 100, 10000, { 0, 0, 0, 1 }, 10000 } })
    {
        auto s = neutralSettings();
        s.lowCrossover = row.low;
        s.midCrossover = row.mid;
        s.highCrossover = row.high;
        for (int b = 0; b < 4; ++b)
            s.band[(size_t) b].solo = (std::uint8_t) row.solo[(size_t) b];
        auto engine = makeEngine (48000, 1, s);
        const auto response = impulseResponse (*engine, 48000);
        EXPECT_NEAR (magnitudeDb (response, row.at, 48000), -6.0206, 0.05) << row.low << " " << row.mid << " " << row.high;
    }
}

// Each frequency is first clamped to its own range, then mid is raised to at least low and high to
// at least mid. For 120, 50, 3000 the mid becomes 100 by its range and then 120 by the order.
TEST (Engine, CrossoversAreClampedAndOrdered)
{
    struct Row
    {
        double low, mid, high, expectLow, expectMid, expectHigh;
    };
    for (const Row& r : { Row { 92, 4000, 11071, 92, 4000, 11071 }, Row { 20, 50, 500, 40, 100, 1000 },
                          Row { 200, 150, 100, 200, 200, 1000 }, Row { 300, 9000, 20000, 250, 6000, 16000 },
                          Row { 120, 50, 3000, 120, 120, 3000 }, Row { 250, 5000, 2000, 250, 5000, 5000 } })
    {
        const auto c = dsp::orderCrossovers (r.low, r.mid, r.high);
        EXPECT_EQ (c.low, r.expectLow);
        EXPECT_EQ (c.mid, r.expectMid);
        EXPECT_EQ (c.high, r.expectHigh);
    }

    // A mid crossover below the low one sounds as the mid crossover at the low one.
    auto a = neutralSettings();
    // Band 2 lies between the low and mid crossovers, so making it compress lets the output depend
    // on where the mid crossover really lands.
    a.band[1].range = -12;
    a.band[1].threshold = -40;
    a.lowCrossover = 120;
    a.midCrossover = 50;
    auto b = a;
    b.midCrossover = 120;
    std::vector<std::vector<float>> ioA { seededNoise (9600, 0.25, 3) }, ioB = ioA;
    auto engineA = makeEngine (48000, 1, a), engineB = makeEngine (48000, 1, b);
    run (*engineA, ioA, 256);
    run (*engineB, ioB, 256);
    EXPECT_EQ (ioA, ioB);
}

// Glides and detectors must advance by samples, not by calls, or the block size would change the
// sound. None of the sizes above 1 divides 24000, so the last block is short: 448 samples at 512,
// 24 at 37.
TEST (Engine, BlockSizesGiveTheSameOutput)
{
    dsp::Settings s;
    std::vector<std::vector<float>> reference { seededNoise (24000, 0.25, 11), seededNoise (24000, 0.25, 12) };
    std::vector<std::vector<float>> first;
    for (int block : { 512, 1, 37 })
    {
        auto engine = makeEngine (48000, 2, s);
        // Crossovers glide from their defaults during the run.
        auto moved = s;
        moved.lowCrossover = 180;
        moved.midCrossover = 900;
        moved.highCrossover = 3000;
        moved.crossoverQ = 0.3;
        // This has to come after prepare: given beforehand, the new crossovers would be the
        // starting point and nothing would glide.
        engine->setSettings (moved);
        auto io = reference;
        run (*engine, io, block);
        if (first.empty())
        {
            first = io;
            continue;
        }
        EXPECT_EQ (io, first) << "block " << block;
    }
}

// A NaN that enters a recursive filter stays in its state, so the whole run is checked and not
// just the samples near the bad ones.
TEST (Engine, NonFiniteInputGivesFiniteOutput)
{
    auto engine = makeEngine (48000, 2, dsp::Settings {});
    std::vector<std::vector<float>> io { seededNoise (4800, 0.5, 5), seededNoise (4800, 0.5, 6) };
    io[0][100] = std::nanf ("");
    io[1][200] = INFINITY;
    io[0][300] = -INFINITY;
    run (*engine, io, 480);
    for (const auto& channel : io)
        for (float v : channel)
            ASSERT_TRUE (std::isfinite (v));
    EXPECT_TRUE (std::isfinite (engine->inputPeak.load()));
    // The noise stays within 0.5 in magnitude, so a higher reading would mean that a bad sample
    // counted as a peak.
    EXPECT_LE (engine->inputPeak.load(), 0.5f);
}

TEST (Engine, SilenceStaysSilentAndResetRepeats)
{
    auto engine = makeEngine (48000, 2, dsp::Settings {});
    std::vector<std::vector<float>> silence { std::vector<float> (4800), std::vector<float> (4800) };
    run (*engine, silence, 512);
    for (const auto& channel : silence)
        for (float v : channel)
            ASSERT_EQ (v, 0.0f);

    std::vector<std::vector<float>> first { seededNoise (9600, 0.3, 7), seededNoise (9600, 0.3, 8) }, second = first;
    // This run starts from a state that has only seen silence, the second from reset. Equality
    // therefore shows both that reset clears the noise and that silence leaves nothing behind that
    // affects later output.
    run (*engine, first, 512);
    engine->reset();
    run (*engine, second, 512);
    EXPECT_EQ (first, second);
}

TEST (Engine, MonoRepeatsItsPeakOnBothMeters)
{
    auto engine = makeEngine (48000, 1, dsp::Settings {});
    std::vector<std::vector<float>> io { seededNoise (4800, 0.5, 9) };
    // One block covers the whole signal, so the block's peak and the held peak must agree. With
    // several blocks the held one could be larger.
    run (*engine, io, 4800);
    EXPECT_GT (engine->outputPeak[0].load(), 0.0f);
    EXPECT_EQ (engine->outputPeak[1].load(), engine->outputPeak[0].load());
    EXPECT_EQ (engine->heldOutputPeak.load(), engine->outputPeak[0].load());

    // The held peak stays until a reader asks for a reset.
    const float held = engine->heldOutputPeak.load();
    std::vector<std::vector<float>> quiet { std::vector<float> (48000, 0.0f) };
    // The second of silence also lets the delayed signal and the filter tails die away, so that
    // the reading after the reset can fall close to zero.
    run (*engine, quiet, 48000);
    EXPECT_EQ (engine->heldOutputPeak.load(), held);
    // The request is a flag that the engine picks up and sets back to 0 while processing, so it
    // takes effect only once another block has run.
    engine->resetHeldPeak.store (1);
    std::vector<std::vector<float>> silence { std::vector<float> (4800, 0.0f) };
    run (*engine, silence, 4800);
    EXPECT_LT (engine->heldOutputPeak.load(), 1e-6f);
    EXPECT_EQ (engine->resetHeldPeak.load(), 0);
}

struct SwitchCase
{
    const char* name;
    bool viaPower; // power parameter off; else the host's bypassed call
};

class EngineSwitch : public ::testing::TestWithParam<SwitchCase>
{
};

// Two engines get the same input and only one is switched. The exact match after switching back
// requires the compressor to keep running while its output is faded out; a frozen state would have
// to catch up.
TEST_P (EngineSwitch, CrossfadesInTenMillisecondsToTheDelayedInputAndBack)
{
    const bool viaPower = GetParam().viaPower;
    const double rate = 48000;
    const int ramp = 480, latency = 64, block = 480;
    dsp::Settings s;
    for (auto& b : s.band)
        b.threshold = -50; // compressing throughout, so wet and dry differ
    auto engine = makeEngine (rate, 2, s);
    auto reference = makeEngine (rate, 2, s);

    const int total = 48000;
    std::vector<std::vector<float>> input { seededNoise (total, 0.5, 21), seededNoise (total, 0.5, 22) };
    auto io = input, refIo = input;
    // Both points are multiples of the block, as the switch is decided once for each block: 9600
    // is block 20 and 28800 is block 60.
    const int offAt = 9600, onAt = 28800;
    for (int start = 0; start < total; start += block)
    {
        const bool off = start >= offAt && start < onAt;
        auto now = s;
        if (viaPower)
            now.power = off ? 0 : 1;
        engine->setSettings (now);
        float* ch[2] = { io[0].data() + start, io[1].data() + start };
        engine->process (ch, block, ! viaPower && off);
        float* rch[2] = { refIo[0].data() + start, refIo[1].data() + start };
        reference->process (rch, block, false);
    }

    for (int c = 0; c < 2; ++c)
    {
        // Fully off: exactly the input 64 samples late.
        for (int i = offAt + ramp; i < onAt; ++i)
            ASSERT_EQ (io[(size_t) c][(size_t) i], input[(size_t) c][(size_t) (i - latency)]) << i;
        // During the ramp: between wet and dry, moving linearly.
        const int mid = offAt + ramp / 2;
        const double dry = input[(size_t) c][(size_t) (mid - latency)], wet = refIo[(size_t) c][(size_t) mid];
        // The mix is recovered by dividing by the difference between wet and dry, which says
        // nothing when the two nearly coincide.
        if (std::abs (wet - dry) > 1e-3)
        {
            // After 240 of 480 samples the mix is one half. One sample moves it by about 0.002, so
            // the tolerance allows for where the ramp starts counting.
            EXPECT_NEAR ((io[(size_t) c][(size_t) mid] - dry) / (wet - dry), 0.5, 0.01);
        }
        // Back on: the same output as an engine that never switched.
        for (int i = onAt + ramp; i < total; ++i)
            ASSERT_EQ (io[(size_t) c][(size_t) i], refIo[(size_t) c][(size_t) i]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P (PowerAndBypass,
                          EngineSwitch,
                          ::testing::Values (SwitchCase { "power", true }, SwitchCase { "bypass", false }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (Engine, SoloMutesTheOtherBandsAndOutBandsPassUntouched)
{
    // Band 2 soloed plus bands 1, 3 and 4 soloed together give back the whole response.
    auto one = neutralSettings();
    one.band[1].solo = 1;
    auto others = neutralSettings();
    for (int b : { 0, 2, 3 })
        others.band[(size_t) b].solo = 1;
    auto e1 = makeEngine (48000, 1, one), e2 = makeEngine (48000, 1, others), all = makeEngine (48000, 1, neutralSettings());
    const auto r1 = impulseResponse (*e1, 48000), r2 = impulseResponse (*e2, 48000), whole = impulseResponse (*all, 48000);
    // With neutral bands the engine is linear and the crossovers are the same in all three
    // engines, so the soloed parts must add up to the whole.
    for (size_t i = 0; i < whole.size(); ++i)
        ASSERT_NEAR (r1[i] + r2[i], whole[i], 1e-6) << i;
    EXPECT_NEAR (magnitudeDb (r1, 500, 48000), 0.0, 0.2);
    EXPECT_LT (magnitudeDb (r1, 12000, 48000), -20.0);
    EXPECT_LT (magnitudeDb (r2, 500, 48000), -10.0);

    // A band switched out passes at unity: its gain and compression are ignored.
    dsp::Settings out = neutralSettings();
    out.band[1].gain = 12;
    out.band[1].range = -24;
    out.band[1].threshold = -80;
    // Without this, the gain of 12 dB and the low threshold would move band 2 well away from 0 dB
    // at 500 Hz.
    out.band[1].in = 0;
    auto outEngine = makeEngine (48000, 1, out);
    const auto outResponse = impulseResponse (*outEngine, 48000);
    for (double frequency : { 50.0, 500.0, 2000.0, 9000.0 })
        EXPECT_NEAR (magnitudeDb (outResponse, frequency, 48000), 0.0, 0.01) << frequency;
}

TEST (Engine, ProcessNeitherAllocatesNorLocks)
{
    auto engine = makeEngine (48000, 2, dsp::Settings {});
    std::vector<std::vector<float>> io { seededNoise (4096, 0.5, 1), seededNoise (4096, 0.5, 2) };
    dsp::Settings moving;
    moving.midCrossover = 700;
    moving.knee = 0.7;
    moving.band[2].range = 6;
    // The guard is created after the engine and the buffers, whose construction allocates. The
    // settings change falls inside it, so gliding is covered as well as steady processing.
    qmtest::RealtimeGuard guard;
    engine->setSettings (moving);
    run (*engine, io, 256);
    EXPECT_EQ (guard.hits(), 0);
}
} // namespace tavrik::test
