// The VCA compressor's engine on signals: the static curve through the fitted tables, the RMS
// detector's attack and release, the harmonic term, mix, the hum-and-hiss floor, latency and the
// on/off crossfade, the stereo modes and monitor table, bad input and odd rates.
#include "effects/umbrel/dsp/Engine.h"
#include "tests/support/Signals.h"
#include "tests/umbrel/AboveThreeKilohertz.h"
#include "tests/umbrel/PlainEngine.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
using umbrel::dsp::Engine;
using umbrel::dsp::Settings;

struct Stereo
{
    std::vector<float> left, right;
};

/** Runs both channels through the engine in blocks; `perBlock` sees the engine after each block. */
template <typename PerBlock>
Stereo runStereo (Engine& engine, std::vector<float> left, std::vector<float> right, int block, PerBlock&& perBlock)
{
    for (size_t start = 0; start < left.size(); start += (size_t) block)
    {
        const auto n = (int) std::min<size_t> ((size_t) block, left.size() - start);
        float* ch[2] { left.data() + start, right.data() + start };
        engine.process (ch, n);
        perBlock (engine, start + (size_t) n);
    }
    return { std::move (left), std::move (right) };
}

Stereo runStereo (Engine& engine, std::vector<float> left, std::vector<float> right, int block = 512)
{
    return runStereo (engine, std::move (left), std::move (right), block, [] (Engine&, size_t) {});
}

std::vector<float> runMono (Engine& engine, std::vector<float> x, int block = 512)
{
    for (size_t start = 0; start < x.size(); start += (size_t) block)
    {
        float* ch[1] { x.data() + start };
        engine.process (ch, (int) std::min<size_t> ((size_t) block, x.size() - start));
    }
    return x;
}

Settings withChannel (double threshold, double ratio)
{
    Settings s;
    for (auto& c : s.channel)
    {
        c.threshold = threshold;
        c.compression = ratio;
    }
    return s;
}

// A steady 1 kHz sine: settled gain reduction and output level against the input, at 48 kHz.
TEST (UmbrelEngine, StaticCurveThroughTheTables)
{
    struct Case
    {
        double peakDbfs, volts, ratio, expectedGr;
    };
    const Case cases[] = {
        { 0.0, 1.0, 4.0, 13.48 }, { -10.0, 1.0, 4.0, 6.09 }, { -30.0, 1.0, 4.0, 0.0 }, { 0.0, 0.01, 100.0, 58.69 }, { 0.0, 3.0, 1.0, 0.15 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.peakDbfs << " dBFS, " << c.volts << " V, " << c.ratio << ":1");
        Engine engine;
        engine.settings = withChannel (c.volts, c.ratio);
        engine.prepare (48000.0, 1);
        const auto in = qmtest::sine (48000, c.peakDbfs);
        const auto out = runMono (engine, in);
        EXPECT_NEAR (engine.gainReductionDb[0].load(), c.expectedGr, 0.05);
        const double gainDb = qmtest::gainToDb (qmtest::rms (out, 24000, 48000) / qmtest::rms (in, 24000, 48000));
        EXPECT_NEAR (gainDb, 0.32 - c.expectedGr, 0.05);
    }
}

// The make-up of the voicing is the same at every rate: output = input + 0.32 dB - GR.
TEST (UmbrelEngine, OutputFollowsTheCurveAtEveryRate)
{
    for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        Engine engine;
        engine.prepare (rate, 1);
        const auto n = (size_t) rate;
        const auto in = qmtest::sine (n, -10.0, 1000.0, rate);
        const auto out = runMono (engine, in);
        EXPECT_NEAR (engine.gainReductionDb[0].load(), 6.09, 0.05);
        EXPECT_NEAR (qmtest::gainToDb (qmtest::rms (out, n / 2, n) / qmtest::rms (in, n / 2, n)), 0.32 - 6.09, 0.05);
    }
}

// Attack: within 1 dB of the settled 13.48 dB after 47 ms. Release: 6 dB less 67 ms after the
// sine stops, none at 151 ms (the 35.9 ms detector stage alone sets both).
TEST (UmbrelEngine, AttackAndReleaseTimes)
{
    Engine engine;
    engine.prepare (48000.0, 1);
    auto x = qmtest::sine (48000, 0.0);
    x.resize (48000 + 19200, 0.0f);
    constexpr int block = 24; // 0.5 ms
    std::vector<std::pair<double, float>> gr;
    for (size_t start = 0; start < x.size(); start += block)
    {
        float* ch[1] { x.data() + start };
        engine.process (ch, block);
        gr.emplace_back ((double) (start + block) / 48.0, engine.gainReductionDb[0].load());
    }
    auto firstTime = [&] (double fromMs, auto&& condition)
    {
        for (const auto& [ms, value] : gr)
            if (ms >= fromMs && condition (value))
                return ms;
        return -1.0;
    };
    const double attack = firstTime (0.0, [] (float v) { return v >= 13.48f - 1.0f; });
    EXPECT_NEAR (attack, 47.0, 5.0);
    const double sixLess = firstTime (1000.0, [] (float v) { return v <= 13.48f - 6.0f; }) - 1000.0;
    EXPECT_NEAR (sixLess, 67.0, 5.0);
    const double none = firstTime (1000.0, [] (float v) { return v <= 0.0f; }) - 1000.0;
    EXPECT_NEAR (none, 151.0, 5.0);
}

// Below the threshold the VCA's even-order term shows at the second and fourth harmonic only;
// mix 0 gives 0.9535 of the voiced input.
TEST (UmbrelEngine, HarmonicTermAndMix)
{
    const auto in = qmtest::sine (96000, -20.0);
    Engine wet;
    wet.prepare (48000.0, 1);
    const auto out = runMono (wet, in);
    const double fundamental = qmtest::toneRms (out, 48000, 96000, 1000.0, 48000.0);
    auto relativeDb = [&] (double hz) { return qmtest::gainToDb (qmtest::toneRms (out, 48000, 96000, hz, 48000.0) / fundamental); };
    EXPECT_NEAR (relativeDb (2000.0), -70.0, 0.3);
    EXPECT_NEAR (relativeDb (4000.0), -84.0, 0.5);
    EXPECT_LT (relativeDb (3000.0), -100.0);

    Engine dry;
    dry.settings.channel[0].mix = 0.0;
    dry.prepare (48000.0, 1);
    const auto dryOut = runMono (dry, in);
    EXPECT_NEAR (qmtest::rms (dryOut, 48000, 96000) / qmtest::rms (out, 48000, 96000), 0.9535, 0.0005);
}

// The floor: nothing at noise 0 (silence stays exact zeros); at 100 about -74 dBFS RMS with the
// 50 Hz line at -88.5 dBFS.
TEST (UmbrelEngine, HumAndHissFloor)
{
    const std::vector<float> silence (5 * 48000, 0.0f);
    Engine off;
    off.prepare (48000.0, 2);
    const auto quiet = runStereo (off, silence, silence);
    EXPECT_EQ (qmtest::peak (quiet.left), 0.0);
    EXPECT_EQ (qmtest::peak (quiet.right), 0.0);

    Engine on;
    on.settings.noise = 100.0;
    on.prepare (48000.0, 2);
    const auto floor = runStereo (on, silence, silence);
    for (const auto* ch : { &floor.left, &floor.right })
    {
        EXPECT_NEAR (qmtest::gainToDb (qmtest::rms (*ch, 24000, silence.size())), -74.1, 0.3);
        EXPECT_NEAR (qmtest::gainToDb (qmtest::toneRms (*ch, 24000, silence.size(), 50.0, 48000.0)), -88.5, 0.3);
        EXPECT_LT (std::abs (qmtest::mean (*ch, 24000, silence.size())), 1e-5);
    }
}

// An impulse comes out 85 samples late below 80 kHz and at once from 88.2 kHz.
TEST (UmbrelEngine, LatencyByRate)
{
    const std::pair<double, int> cases[] = { { 44100.0, 85 }, { 48000.0, 85 }, { 64000.0, 85 }, { 88200.0, 0 }, { 96000.0, 0 }, { 192000.0, 0 } };
    for (const auto& [rate, expected] : cases)
    {
        SCOPED_TRACE (rate);
        Engine engine;
        engine.prepare (rate, 1);
        EXPECT_EQ (engine.getLatencySamples(), expected);
        std::vector<float> x (1024, 0.0f);
        x[0] = 0.5f;
        const auto out = runMono (engine, x);
        const auto peakAt = std::max_element (out.begin(), out.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); }) - out.begin();
        EXPECT_EQ (peakAt, expected);
        for (int i = 0; i < expected; ++i)
            ASSERT_EQ (out[(size_t) i], 0.0f);
    }
}

// Power off fades to the latency-aligned dry input over 10 ms; from there on it is exact.
TEST (UmbrelEngine, OffIsTheDelayedInputExactly)
{
    Engine engine;
    engine.settings = withChannel (0.01, 100.0);
    engine.prepare (48000.0, 2);
    engine.settings.active = false;
    const auto left = qmtest::noise (4800, 3, -6.0);
    const auto right = qmtest::noise (4800, 4, -6.0);
    const auto out = runStereo (engine, left, right, 37);
    for (size_t i = 480; i < left.size(); ++i)
    {
        ASSERT_EQ (out.left[i], left[i - 85]) << i;
        ASSERT_EQ (out.right[i], right[i - 85]) << i;
    }
    // ... and back on, it is compressing again after the 10 ms ramp and the detector's rise.
    engine.settings.active = true;
    const auto again = runStereo (engine, left, right, 37);
    EXPECT_GT (engine.gainReductionDb[0].load(), 20.0f);
}

// Non-finite input is read as silence; the clip latch holds until the editor asks for a reset,
// and the reset comes before the next block's own test.
TEST (UmbrelEngine, BadInputAndClipLatch)
{
    Engine a, b;
    a.prepare (48000.0, 2);
    b.prepare (48000.0, 2);
    auto x = qmtest::noise (2048, 5, -20.0);
    auto withBad = x;
    auto zeroed = x;
    for (size_t i : { 100u, 700u, 1500u })
    {
        withBad[i] = i == 700u ? std::numeric_limits<float>::infinity() : std::numeric_limits<float>::quiet_NaN();
        zeroed[i] = 0.0f;
    }
    const auto bad = runStereo (a, withBad, withBad);
    const auto good = runStereo (b, zeroed, zeroed);
    for (size_t i = 0; i < x.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (bad.left[i]));
        ASSERT_EQ (bad.left[i], good.left[i]);
    }

    Engine engine;
    engine.prepare (48000.0, 2);
    std::vector<float> loud (512, 1.0f), quiet (512, 0.01f);
    runStereo (engine, loud, loud);
    EXPECT_EQ (engine.clipLatch.load(), 1);
    runStereo (engine, quiet, quiet);
    EXPECT_EQ (engine.clipLatch.load(), 1);
    engine.clipResetRequest.exchange (1);
    runStereo (engine, quiet, quiet);
    EXPECT_EQ (engine.clipLatch.load(), 0);
    engine.clipResetRequest.exchange (1);
    runStereo (engine, loud, loud);
    EXPECT_EQ (engine.clipLatch.load(), 1);

    // A block without samples reports silence and no reduction.
    float* none[2] { nullptr, nullptr };
    engine.process (none, 0);
    EXPECT_FLOAT_EQ (engine.inputPeakDb[0].load(), -180.0f);
    EXPECT_EQ (engine.gainReductionDb[1].load(), 0.0f);
}

// NaN or infinity all through one channel leaves the other channel's sound as it is with that
// channel silent, in Duo and (for the right channel's own reduction) in every mode; the bad
// channel itself comes out finite.
TEST (UmbrelEngine, ANonFiniteChannelLeavesTheOtherIntact)
{
    const auto right = qmtest::noise (9600, 51, -6.0);
    std::vector<float> bad (right.size(), std::numeric_limits<float>::quiet_NaN()), silent (right.size(), 0.0f);
    for (size_t i = 0; i < bad.size(); i += 7)
        bad[i] = std::numeric_limits<float>::infinity();
    for (int mode : { umbrel::dsp::stereoLinked, umbrel::dsp::stereoDuo, umbrel::dsp::stereoMidSide })
    {
        SCOPED_TRACE (mode);
        Engine a, b;
        for (auto* e : { &a, &b })
        {
            e->settings = withChannel (0.1, 6.0);
            e->settings.stereoMode = mode;
            e->prepare (48000.0, 2);
        }
        const auto withBad = runStereo (a, bad, right, 64);
        const auto withSilence = runStereo (b, silent, right, 64);
        EXPECT_EQ (withBad.right, withSilence.right);
        EXPECT_EQ (withBad.left, withSilence.left);
        for (float v : withBad.left)
            ASSERT_TRUE (std::isfinite (v));
    }
}

// Rates whose nearest voicing row puts the peak or shelf at or above half the rate stay stable.
TEST (UmbrelEngine, OddRatesStayFinite)
{
    for (double rate : { 8000.0, 16000.0, 22050.0, 32000.0, 46000.0, 46500.0, 46900.0, 64000.0, 384000.0 })
    {
        SCOPED_TRACE (rate);
        Engine engine;
        engine.settings.noise = 50.0;
        engine.prepare (rate, 2);
        const auto x = qmtest::noise ((size_t) rate, 6, -12.0);
        const auto out = runStereo (engine, x, x);
        for (float v : out.left)
            ASSERT_TRUE (std::isfinite (v));
        EXPECT_LT (qmtest::peak (out.left), 4.0);
        EXPECT_GT (qmtest::rms (out.left, out.left.size() / 2, out.left.size()), 0.01);
    }
}

// Stereo links the detectors (a loud left compresses the right), Duo keeps them apart, MS
// compresses mid and side.
TEST (UmbrelEngine, StereoModes)
{
    const auto loud = qmtest::sine (48000, 0.0);
    const auto soft = qmtest::sine (48000, -30.0, 700.0);
    struct Case
    {
        int mode;
        bool rightCompressed;
    };
    for (const auto& c : { Case { umbrel::dsp::stereoLinked, true }, Case { umbrel::dsp::stereoDuo, false } })
    {
        SCOPED_TRACE (c.mode);
        Engine engine;
        engine.settings.stereoMode = c.mode;
        engine.prepare (48000.0, 2);
        const auto out = runStereo (engine, loud, soft);
        EXPECT_NEAR (engine.gainReductionDb[0].load(), 13.48, 0.05);
        const double rightGain = qmtest::gainToDb (qmtest::rms (out.right, 24000, 48000) / qmtest::rms (soft, 24000, 48000));
        EXPECT_NEAR (rightGain, c.rightCompressed ? 0.32 - 13.48 : 0.32, 0.1);
    }

    // MS: identical channels are all mid; opposite channels are all side.
    Engine ms;
    ms.settings.stereoMode = umbrel::dsp::stereoMidSide;
    ms.prepare (48000.0, 2);
    auto inverted = loud;
    for (auto& v : inverted)
        v = -v;
    runStereo (ms, loud, loud);
    EXPECT_NEAR (ms.gainReductionDb[0].load(), 13.48, 0.05);
    EXPECT_EQ (ms.gainReductionDb[1].load(), 0.0f);
    ms.reset();
    const auto side = runStereo (ms, loud, inverted);
    EXPECT_EQ (ms.gainReductionDb[0].load(), 0.0f);
    EXPECT_NEAR (ms.gainReductionDb[1].load(), 13.48, 0.05);
    EXPECT_NEAR (qmtest::gainToDb (qmtest::rms (side.left, 24000, 48000) / qmtest::rms (loud, 24000, 48000)), 0.32 - 13.48, 0.1);
}

// The monitor table in the linked and the MS mode (the output is compared with Stereo monitor).
TEST (UmbrelEngine, MonitorTable)
{
    const auto left = qmtest::sine (9600, -30.0, 500.0);
    const auto right = qmtest::sine (9600, -36.0, 1300.0);
    auto render = [&] (int mode, int monitor)
    {
        Engine engine;
        engine.settings.stereoMode = mode;
        engine.settings.monitor = monitor;
        engine.prepare (48000.0, 2);
        return runStereo (engine, left, right);
    };
    for (int mode : { umbrel::dsp::stereoLinked, umbrel::dsp::stereoMidSide })
    {
        SCOPED_TRACE (mode);
        const auto stereo = render (mode, umbrel::dsp::monitorStereo);
        std::vector<float> mono (left.size()), side (left.size()), silent (left.size(), 0.0f);
        for (size_t i = 0; i < left.size(); ++i)
        {
            mono[i] = (stereo.left[i] + stereo.right[i]) * 0.5f;
            side[i] = (stereo.left[i] - stereo.right[i]) * 0.5f;
        }
        struct Row
        {
            int monitor;
            const std::vector<float>* l;
            const std::vector<float>* r;
        };
        const bool ms = mode == umbrel::dsp::stereoMidSide;
        const Row rows[] = {
            { umbrel::dsp::monitorLeft, ms ? &mono : &stereo.left, ms ? &mono : &silent },
            { umbrel::dsp::monitorMono, &mono, &mono },
            { umbrel::dsp::monitorRight, ms ? &side : &silent, ms ? &side : &stereo.right },
        };
        for (const auto& row : rows)
        {
            SCOPED_TRACE (row.monitor);
            const auto out = render (mode, row.monitor);
            for (size_t i = 0; i < left.size(); ++i)
            {
                ASSERT_NEAR (out.left[i], (*row.l)[i], 1e-6f) << i;
                ASSERT_NEAR (out.right[i], (*row.r)[i], 1e-6f) << i;
            }
        }
    }
}

// A mode change fades out over 240 samples, switches at silence and fades in over 240; neither a
// stereo-mode nor a monitor change loses the detectors (the new mode carries on from the old
// one's reduction). Identical channels make Mono monitor sound as Stereo, so the ratio to an
// unchanged engine is the fade itself.
TEST (UmbrelEngine, ModeChangeFadesAndKeepsTheDetectors)
{
    const auto x = qmtest::sine (48000, 0.0);
    const std::vector<float> next (x.begin(), x.begin() + 960);
    auto settled = [&]
    {
        auto engine = std::make_unique<Engine>();
        engine->prepare (48000.0, 2);
        runStereo (*engine, x, x);
        return engine;
    };
    auto reference = settled();
    const auto steady = runStereo (*reference, next, next);

    for (bool stereoModeChange : { false, true })
    {
        SCOPED_TRACE (stereoModeChange);
        auto engine = settled();
        if (stereoModeChange)
            engine->settings.stereoMode = umbrel::dsp::stereoDuo;
        else
            engine->settings.monitor = umbrel::dsp::monitorMono;
        std::vector<float> gr;
        const auto out = runStereo (*engine, next, next, 1, [&] (Engine& e, size_t) { gr.push_back (e.gainReductionDb[0].load()); });
        constexpr size_t latency = 85;
        auto fadeAt = [&] (size_t i)
        {
            // the largest ratio over one cycle around i keeps zero crossings out
            double best = 0.0;
            for (size_t k = i; k < i + 4; ++k)
                if (std::abs (steady.left[k + latency]) > 0.05f)
                    best = std::max (best, (double) out.left[k + latency] / steady.left[k + latency]);
            return best;
        };
        if (! stereoModeChange)
        {
            EXPECT_NEAR (fadeAt (60), 1.0 - 61.0 / 240.0, 0.02);
            EXPECT_NEAR (fadeAt (400), (403.0 - 239.0) / 240.0, 0.02);
        }
        EXPECT_NEAR (out.left[239 + latency], 0.0f, 1e-6f);
        EXPECT_NEAR (out.right[239 + latency], 0.0f, 1e-6f);
        // 240 samples after the switch the kept detector still reduces 13.5 dB.
        EXPECT_NEAR (gr[479], 13.48f, 0.1f);
    }
}

// After a stereo-mode switch the new mode starts from the old one's detectors (taken to mid/side
// and back where the switch crosses them): the level coming back after the fade is never more
// than 1.5 dB over what the new mode settles at, on a full-scale tone in both channels and on
// noise that differs between them.
TEST (UmbrelEngine, StereoModeSwitchComesBackAtTheSettledLevel)
{
    using umbrel::dsp::stereoDuo;
    using umbrel::dsp::stereoLinked;
    using umbrel::dsp::stereoMidSide;
    const auto tone = qmtest::sine (48000, 0.0);
    const auto noiseLeft = qmtest::noise (48000, 41, -6.0);
    auto noiseRight = qmtest::noise (48000, 42, -6.0);
    for (size_t i = 0; i < noiseRight.size(); ++i)
        noiseRight[i] = 0.6f * noiseRight[i] + 0.4f * noiseLeft[i];
    struct Case
    {
        int from, to;
        bool onTone;
    };
    const Case cases[] = {
        { stereoLinked, stereoDuo, true },  { stereoLinked, stereoMidSide, true },  { stereoDuo, stereoMidSide, true },
        { stereoMidSide, stereoLinked, true }, { stereoLinked, stereoDuo, false }, { stereoLinked, stereoMidSide, false },
        { stereoMidSide, stereoDuo, false }, { stereoDuo, stereoLinked, false },   { stereoMidSide, stereoLinked, false },
    };
    // The louder channel's RMS over 5 ms windows.
    auto windows = [] (const Stereo& s, size_t from, size_t to)
    {
        std::vector<double> w;
        for (size_t k = from; k + 240 <= to; k += 240)
            w.push_back (std::max (qmtest::rms (s.left, k, k + 240), qmtest::rms (s.right, k, k + 240)));
        return w;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.from << " -> " << c.to << (c.onTone ? " on a tone" : " on noise"));
        const auto& l = c.onTone ? tone : noiseLeft;
        const auto& r = c.onTone ? tone : noiseRight;
        const std::vector<float> firstHalf (l.begin(), l.begin() + 24000), secondHalfL (l.begin() + 24000, l.end());
        const std::vector<float> firstHalfR (r.begin(), r.begin() + 24000), secondHalfR (r.begin() + 24000, r.end());
        Engine switched, settled;
        switched.settings.stereoMode = c.from;
        settled.settings.stereoMode = c.to;
        for (auto* e : { &switched, &settled })
        {
            e->settings.channel[1] = e->settings.channel[0] = { 0.252, 4.0, 0.0, 0.0, 100.0, false };
            e->prepare (48000.0, 2);
            runStereo (*e, firstHalf, firstHalfR, 32);
        }
        switched.settings.stereoMode = c.to;
        const auto after = runStereo (switched, secondHalfL, secondHalfR, 32);
        const auto reference = runStereo (settled, secondHalfL, secondHalfR, 32);
        // From the end of the fade back in (240 + 240 samples, 85 late) over 200 ms.
        const auto a = windows (after, 600, 600 + 9600);
        const auto b = windows (reference, 600, 600 + 9600);
        double worst = -100.0;
        for (size_t k = 0; k < a.size(); ++k)
            worst = std::max (worst, qmtest::gainToDb (a[k] / b[k]));
        std::printf ("mode %d -> %d on %s: at most %.2f dB over the settled level\n", c.from, c.to, c.onTone ? "a tone" : "noise", worst);
        EXPECT_LT (worst, 1.5);
    }
}

// The stepped controls that change the signal path (the SC filters, the stereo mode, the monitor)
// switch without a click: on a steady -6 dBFS 100 Hz tone (left and right a little apart, so that
// mid/side and the monitors change the sound), nothing above 3 kHz rises past -50 dB of the tone
// at 32- or 512-sample blocks.
TEST (UmbrelEngine, SteppedControlsSwitchWithoutClicks)
{
    const auto left = qmtest::sine (48000, -6.0, 100.0);
    const auto right = qmtest::sine (48000, -9.0, 100.0);
    struct Case
    {
        const char* name;
        std::function<void (Settings&)> change;
    };
    const Case cases[] = {
        { "sc filter on", [] (Settings& s) { s.channel[0].scFilter = s.channel[1].scFilter = true; } },
        { "duo", [] (Settings& s) { s.stereoMode = umbrel::dsp::stereoDuo; } },
        { "ms", [] (Settings& s) { s.stereoMode = umbrel::dsp::stereoMidSide; } },
        { "ms, side monitor", [] (Settings& s) { s.stereoMode = umbrel::dsp::stereoMidSide; s.monitor = umbrel::dsp::monitorRight; } },
        { "left monitor", [] (Settings& s) { s.monitor = umbrel::dsp::monitorLeft; } },
        { "mono monitor", [] (Settings& s) { s.monitor = umbrel::dsp::monitorMono; } },
    };
    auto above3k = [] (const std::vector<float>& x) { return umbrel::test::peakAbove3kHzDb (x, 0.5); };
    for (const auto& c : cases)
        for (int block : { 32, 512 })
        {
            SCOPED_TRACE (testing::Message() << c.name << ", " << block);
            Engine engine;
            engine.settings = withChannel (0.1, 6.0);
            engine.prepare (48000.0, 2);
            const auto out = runStereo (engine, left, right, block, [&] (Engine& e, size_t done) {
                if (done >= 24000 && done < 24000 + (size_t) block)
                    c.change (e.settings);
            });
            const double l = above3k (out.left), r = above3k (out.right);
            std::printf ("%-18s %4d: above 3 kHz %.1f / %.1f dB\n", c.name, block, l, r);
            EXPECT_LT (std::max (l, r), -50.0);
        }
}

// In the mono engine stereo mode, monitor and the fade do nothing.
TEST (UmbrelEngine, MonoIgnoresStereoControls)
{
    const auto x = qmtest::noise (4800, 9, -10.0);
    Engine plain, moded;
    plain.prepare (48000.0, 1);
    moded.prepare (48000.0, 1);
    const auto a = runMono (plain, x);
    moded.settings.stereoMode = umbrel::dsp::stereoMidSide;
    moded.settings.monitor = umbrel::dsp::monitorRight;
    const auto b = runMono (moded, x);
    EXPECT_EQ (a, b);
}
} // namespace

namespace
{
// The engine against the plain reference of the same maths: every mode, mode switches (across
// left/right and mid/side too), the floor, power off and on, quiet stretches, odd block lengths.
// The reference takes its own (equivalent) forms of the logarithms, exponentials and sums, so the
// outputs agree to float precision rather than to the bit; so do the meters.
TEST (UmbrelEngine, EngineEqualsThePlainReference)
{
    struct Case
    {
        int mode, monitor, nextMode, nextMonitor;
        double noise;
        bool scFilter;
        int channels;
    };
    const Case cases[] = {
        { umbrel::dsp::stereoLinked, umbrel::dsp::monitorStereo, umbrel::dsp::stereoDuo, umbrel::dsp::monitorStereo, 0.0, false, 2 },
        { umbrel::dsp::stereoMidSide, umbrel::dsp::monitorRight, umbrel::dsp::stereoLinked, umbrel::dsp::monitorMono, 40.0, true, 2 },
        { umbrel::dsp::stereoDuo, umbrel::dsp::monitorLeft, umbrel::dsp::stereoDuo, umbrel::dsp::monitorRight, 100.0, false, 2 },
        { umbrel::dsp::stereoDuo, umbrel::dsp::monitorStereo, umbrel::dsp::stereoMidSide, umbrel::dsp::monitorStereo, 0.0, true, 2 },
        { umbrel::dsp::stereoLinked, umbrel::dsp::monitorStereo, umbrel::dsp::stereoMidSide, umbrel::dsp::monitorLeft, 70.0, true, 1 },
    };
    // Loud, then quiet (below every threshold), then loud again.
    auto left = qmtest::noise (24000, 31, -8.0);
    auto right = qmtest::noise (24000, 32, -14.0);
    for (size_t i = 5000; i < 17000; ++i)
    {
        left[i] *= 0.001f;
        right[i] *= 0.001f;
    }
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.mode << "/" << c.monitor << " -> " << c.nextMode << "/" << c.nextMonitor << ", " << c.channels << " ch");
        Engine engine;
        umbrel::test::PlainEngine plain;
        for (auto* s : { &engine.settings, &plain.settings })
        {
            s->stereoMode = c.mode;
            s->monitor = c.monitor;
            s->noise = c.noise;
            s->channel[0] = { 0.1, 6.0, 3.0, 1.0, 80.0, c.scFilter };
            s->channel[1] = { 0.5, 2.0, -2.0, 4.0, 100.0, false };
        }
        engine.prepare (44100.0, c.channels);
        plain.prepare (44100.0, c.channels);
        auto a = left, b = right, pa = left, pb = right;
        size_t start = 0;
        for (int k = 0; start < left.size(); ++k)
        {
            const int length = std::min<int> ((int) (left.size() - start), 1 + (k * 97) % 700);
            for (auto* s : { &engine.settings, &plain.settings })
            {
                if (k == 6)
                {
                    s->stereoMode = c.nextMode;
                    s->monitor = c.nextMonitor;
                }
                if (k == 24)
                {
                    s->stereoMode = c.mode; // and back, while loud
                    s->monitor = c.monitor;
                }
                if (k == 3)
                    s->channel[1].threshold = 0.6; // a glide that settles before the quiet stretch
                if (k == 12 || k == 18)
                    s->active = k == 18;
            }
            float* x[2] { a.data() + start, b.data() + start };
            float* y[2] { pa.data() + start, pb.data() + start };
            engine.process (x, length);
            const auto meters = plain.process (y, length);
            for (int ch = 0; ch < c.channels; ++ch)
            {
                const auto u = (size_t) ch;
                ASSERT_NEAR (engine.inputPeakDb[u].load(), meters.inputPeakDb[u], 1e-3) << k;
                ASSERT_NEAR (engine.outputPeakDb[u].load(), meters.outputPeakDb[u], 1e-3) << k;
                ASSERT_NEAR (engine.gainReductionDb[u].load(), meters.gainReductionDb[u], 1e-3) << k;
                ASSERT_EQ (engine.overThreshold[u].load() != 0, meters.over[u]) << k;
            }
            start += (size_t) length;
        }
        for (size_t i = 0; i < a.size(); ++i)
        {
            ASSERT_NEAR (a[i], pa[i], 2e-6f) << i;
            if (c.channels == 2)
            {
                ASSERT_NEAR (b[i], pb[i], 2e-6f) << i;
            }
        }
    }
}
} // namespace

namespace
{
// Duo runs the channels apart, so the stereo engine (both channels as one pair) must give each
// channel exactly what the one-channel engine gives it with that channel's controls: on noise,
// a sweep and a burst, with the floor off (its noise draws interleave the channels).
TEST (UmbrelEngine, StereoPairEqualsOneChannelEngines)
{
    const umbrel::dsp::ChannelSettings left { 0.1, 6.0, 3.0, 1.0, 80.0, true }, right { 0.5, 2.0, -2.0, 4.0, 100.0, false };
    for (const auto& signal : qmtest::comparisonSignals (24000, 48000.0))
    {
        SCOPED_TRACE (signal.name);
        Engine stereo, monoLeft, monoRight;
        stereo.settings.stereoMode = umbrel::dsp::stereoDuo;
        stereo.settings.noise = monoLeft.settings.noise = monoRight.settings.noise = 0.0;
        stereo.settings.channel[0] = monoLeft.settings.channel[0] = left;
        stereo.settings.channel[1] = monoRight.settings.channel[0] = right;
        stereo.prepare (48000.0, 2);
        monoLeft.prepare (48000.0, 1);
        monoRight.prepare (48000.0, 1);
        std::vector<float> r (signal.samples.size());
        for (size_t i = 0; i < r.size(); ++i)
            r[i] = -0.5f * signal.samples[(i + 13) % r.size()];
        const auto both = runStereo (stereo, signal.samples, r, 300);
        EXPECT_EQ (both.left, runMono (monoLeft, signal.samples, 300));
        EXPECT_EQ (both.right, runMono (monoRight, r, 300));
    }
}
} // namespace
