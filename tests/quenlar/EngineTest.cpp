// The equalizer's engine on signals: the defaults pass bit for bit, a band change ramps to the
// exact design, power and bypass crossfade back to the input, the polarity, the analogue noise,
// the meters, bad input, block sizes and the factory programs' responses across sample rates.
#include "effects/quenlar/PresetRecord.h"
#include "effects/quenlar/dsp/Engine.h"
#include "tests/quenlar/Response.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using quenlar::dsp::Engine;
using quenlar::dsp::Settings;

struct Stereo
{
    std::vector<float> left, right;
};

/** Both channels through the engine in blocks, the settings handed over before every block. */
Stereo run (Engine& engine, const Settings& s, std::vector<float> left, std::vector<float> right, int block = 512)
{
    for (size_t start = 0; start < left.size(); start += (size_t) block)
    {
        const auto n = (int) std::min<size_t> ((size_t) block, left.size() - start);
        float* ch[2] { left.data() + start, right.data() + start };
        engine.update (s);
        engine.process (ch, n);
    }
    return { std::move (left), std::move (right) };
}

Stereo run (Engine& engine, const Settings& s, const std::vector<float>& x, int block = 512) { return run (engine, s, x, x, block); }

Settings busy()
{
    Settings s;
    s.filterIn = true;
    s.filterFreq = 120.0;
    s.lowGain = 5.0;
    s.lowmidGain = -6.0;
    s.lowmidDiv3 = true;
    s.highmidGain = 7.0;
    s.highGain = -4.0;
    s.outputDb = 3.0;
    s.analog = true;
    return s;
}

Settings fromRecord (const quenlar::PresetRecord& r)
{
    Settings s;
    s.filterIn = r.filterIn;
    s.filterFreq = r.filterFreq;
    s.lowGain = r.lowGain;
    s.lowFreq = r.lowFreq;
    s.lowmidGain = r.lowmidGain;
    s.lowmidFreq = r.lowmidFreq;
    s.lowmidQ = r.lowmidQ;
    s.lowmidDiv3 = r.lowmidDiv3;
    s.highmidGain = r.highmidGain;
    s.highmidFreq = r.highmidFreq;
    s.highmidQ = r.highmidQ;
    s.highmidTimes3 = r.highmidTimes3;
    s.highGain = r.highGain;
    s.highFreq = r.highFreq;
    s.eqIn = r.eqIn;
    s.outputDb = r.output;
    return s;
}

/** The settled response of an engine's bands (the high-pass while it is in) and output gain at a
    frequency, in dB. */
double responseDb (const Engine& engine, const Settings& s, double hz)
{
    double g = 1.0;
    for (int b = s.filterIn ? 0 : 1; b < quenlar::dsp::numBands; ++b)
        if (! engine.band (b).identity)
            g *= quenlar::test::magnitude (engine.band (b).current, hz, engine.getSampleRate());
    return quenlar::test::decibels (g) + s.outputDb;
}

TEST (QuenlarEngine, DefaultsPassTheInputBitForBit)
{
    Engine engine;
    engine.prepare (48000.0, 2);
    const auto left = qmtest::noise (4096, 1, -12.0), right = qmtest::noise (4096, 2, -12.0);
    const auto out = run (engine, Settings {}, left, right, 37);
    EXPECT_EQ (out.left, left);
    EXPECT_EQ (out.right, right);
}

// 6 dB on the low shelf: the coefficients ramp and, within the 960-sample ramp and the wait for
// the next control step, the exact design is installed and the interpolation ends.
TEST (QuenlarEngine, BandChangeInstallsTheExactDesign)
{
    Engine engine;
    engine.prepare (48000.0, 2);
    Settings s;
    std::vector<float> silence (512, 0.0f);
    run (engine, s, silence);
    s.lowGain = 6.0;
    const auto target = quenlar::dsp::designBand (quenlar::dsp::lowShelfBand, 6.0, 60.0, 1.0, 0.0, 48000.0);

    std::vector<float> x (1, 0.0f);
    float* ch[2] { x.data(), x.data() };
    engine.update (s);
    int installedAt = -1;
    bool movedBetween = false;
    for (int i = 0; i < 1100 && installedAt < 0; ++i)
    {
        engine.process (ch, 1);
        const auto& band = engine.band (quenlar::dsp::lowShelfBand);
        if (! band.interpolating && ! band.identity && band.current.first.b0 == target.first.b0 && band.current.first.a1 == target.first.a1)
            installedAt = i + 1;
        else if (band.interpolating && band.current.first.b0 != 1.0)
            movedBetween = true;
    }
    EXPECT_TRUE (movedBetween);
    ASSERT_GT (installedAt, 0);
    EXPECT_LE (installedAt, 991);
    EXPECT_GE (installedAt, 960);
    const auto& c = engine.band (quenlar::dsp::lowShelfBand).current.first;
    EXPECT_EQ (c.b1, target.first.b1);
    EXPECT_EQ (c.b2, target.first.b2);
    EXPECT_EQ (c.a2, target.first.a2);
}

TEST (QuenlarEngine, PowerBypassAndPhase)
{
    const auto x = qmtest::noise (2048, 3, -12.0);
    {
        // Power off (or bypass, which the processor hands over the same way) after a busy setting:
        // the input again, bit for bit, once the 10 ms fade (480 samples) is over.
        Engine engine;
        engine.prepare (48000.0, 2);
        auto s = busy();
        run (engine, s, x);
        s.active = false;
        const auto out = run (engine, s, x);
        EXPECT_NE (out.left[100], x[100]);
        for (size_t i = 480; i < x.size(); ++i)
            ASSERT_EQ (out.left[i], x[i]) << i;
    }
    {
        Engine engine;
        engine.prepare (48000.0, 2);
        Settings s;
        run (engine, s, x);
        s.phaseInverted = true;
        const auto out = run (engine, s, x);
        for (size_t i = 480; i < x.size(); ++i)
            ASSERT_EQ (out.right[i], -x[i]) << i;
    }
}

TEST (QuenlarEngine, AnalogueNoiseFloor)
{
    const std::vector<float> silence (96000, 0.0f);
    Engine engine;
    engine.prepare (48000.0, 2);
    Settings s;
    s.analog = true;
    const auto out = run (engine, s, silence);
    const double l = qmtest::rms (out.left, 0, out.left.size()), r = qmtest::rms (out.right, 0, out.right.size());
    EXPECT_NEAR (qmtest::gainToDb (l), -105.14, 0.2);
    EXPECT_NEAR (qmtest::gainToDb (r), -105.14, 0.2);
    double cross = 0.0;
    for (size_t i = 0; i < out.left.size(); ++i)
        cross += (double) out.left[i] * out.right[i];
    EXPECT_LT (std::abs (cross / (double) out.left.size()) / (l * r), 0.02) << "independent per channel";

    s.active = false;
    const auto off = run (engine, s, silence);
    EXPECT_EQ (qmtest::peak (off.left, 480), 0.0);
    EXPECT_EQ (qmtest::peak (off.right, 480), 0.0);
}

TEST (QuenlarEngine, MetersReadVuAndHoldTheClip)
{
    Engine engine;
    engine.prepare (48000.0, 2);
    EXPECT_EQ (engine.meters[0].rms.load(), 0.0f);
    EXPECT_FALSE (engine.meters[0].clip.load());
    // A sine of peak -18 dBFS reads 0 VU (20 log10 (rms sqrt 2) + 18).
    run (engine, Settings {}, qmtest::sine (24000, -18.0));
    const double vu = 20.0 * std::log10 (engine.meters[0].rms.load() * std::sqrt (2.0)) + 18.0;
    EXPECT_NEAR (vu, 0.0, 0.05);
    EXPECT_FALSE (engine.meters[1].clip.load());

    std::vector<float> x (28801, 0.0f);
    x[0] = 1.001f;
    float* ch[2] { x.data(), x.data() };
    engine.process (ch, 28800);
    EXPECT_TRUE (engine.meters[0].clip.load()) << "held for 600 ms";
    float* last[2] { x.data() + 28800, x.data() + 28800 };
    engine.process (last, 1);
    EXPECT_FALSE (engine.meters[0].clip.load());
}

// A NaN or infinity entering the bands comes out as silence for that sample and never reaches the
// following ones (the band states would otherwise hold it until their next control step).
TEST (QuenlarEngine, NonFiniteInputEntersAsSilence)
{
    Engine engine;
    engine.prepare (48000.0, 2);
    auto x = qmtest::noise (2048, 5, -12.0);
    auto s = busy();
    s.analog = false;
    const auto clean = run (engine, s, x);
    engine.prepare (48000.0, 2);
    auto poisoned = x;
    poisoned[700] = std::nanf ("");
    poisoned[701] = INFINITY;
    const auto out = run (engine, s, poisoned);
    for (const float v : out.left)
        ASSERT_TRUE (std::isfinite (v));
    EXPECT_EQ (out.left[699], clean.left[699]);
}

// Block size changes nothing, with every band moving, the variants crossfading and the switches
// fading after the change, which every block size hands over at the same sample (37 x 512).
TEST (QuenlarEngine, BlockSizesGiveTheSameOutput)
{
    constexpr size_t change = 37 * 512;
    const auto x = qmtest::noise (change + 3000, 7, -12.0);
    auto runAt = [&x] (int block)
    {
        Engine engine;
        engine.prepare (48000.0, 2);
        std::vector<float> left = x, right = x;
        for (size_t start = 0; start < x.size(); start += (size_t) block)
        {
            const auto n = (int) std::min<size_t> ((size_t) block, x.size() - start);
            Settings s = start >= change ? busy() : Settings {};
            s.highmidTimes3 = start >= change;
            float* ch[2] { left.data() + start, right.data() + start };
            engine.update (s);
            engine.process (ch, n);
        }
        return left;
    };
    const auto whole = runAt (512);
    EXPECT_EQ (runAt (1), whole);
    EXPECT_EQ (runAt (37), whole);
}

TEST (QuenlarEngine, ProgramsRespondAlikeAt441To192k)
{
    const double probes[] = { 20, 31.5, 63, 125, 250, 500, 1000, 2000, 4000, 8000 };
    for (const auto& preset : quenlar::factoryPresets())
    {
        SCOPED_TRACE (preset.name);
        const auto s = fromRecord (preset.record);
        auto settled = [&s] (double rate)
        {
            auto engine = std::make_unique<Engine>();
            engine->prepare (rate, 1);
            engine->update (s);
            return engine;
        };
        const auto reference = settled (48000.0);
        for (const double rate : { 44100.0, 88200.0, 96000.0, 176400.0, 192000.0 })
        {
            const auto other = settled (rate);
            for (const double hz : probes)
                EXPECT_NEAR (responseDb (*other, s, hz), responseDb (*reference, s, hz), 0.2) << rate << " Hz rate, " << hz << " Hz";
        }
    }
}

TEST (QuenlarEngine, NamedProgramResponses)
{
    const struct
    {
        int program;
        double hz, db;
    } points[] = { { 11, 63.0, 5.5 }, { 11, 2000.0, -3.1 }, { 15, 31.5, 0.5 }, { 15, 1000.0, -1.2 }, { 1, 31.5, -25.5 }, { 1, 4000.0, 1.7 } };
    for (const auto& p : points)
    {
        const auto s = fromRecord (quenlar::factoryPresets()[(size_t) p.program].record);
        Engine engine;
        engine.prepare (48000.0, 1);
        engine.update (s);
        EXPECT_NEAR (responseDb (engine, s, p.hz), p.db, 0.1) << quenlar::factoryPresets()[(size_t) p.program].name << " at " << p.hz;
    }
}
} // namespace
