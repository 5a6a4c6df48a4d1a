// The crackle engine on signals: latency, the dry path, the cascade keeping up, click repair,
// channel independence, the difference monitor and the repair-amount glide.
#include "tests/ostrel/CrackleSignals.h"
#include "effects/ostrel/dsp/CrackleEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using ostrel::dsp::CrackleEngine;
using ostrel::dsp::SampleFlag;
using namespace ostrel::test;

struct Controls
{
    double threshold = 0.0, reduction = 0.0;
    bool difference = false, enabled = true;
};

constexpr Controls kRecordMedium { 65.0, 60.0, false, true };

// Loud clicks are detected up to two samples early at the base rates (the centred band filter
// spreads a click's onset forwards); a click that outlasts its event leaves its tail in the
// interpolation context, and the plausibility check then rejects the overshooting repair.
// Single-sample clicks at the base rate are repaired throughout.

struct Run
{
    std::vector<std::vector<float>> out;
    std::vector<uint8_t> flags; // of the last channel
    std::vector<float> removedMix;
};

Run runEngine (CrackleEngine& engine, std::vector<std::vector<float>> in, int block, const Controls& c)
{
    engine.threshold = c.threshold;
    engine.reduction = c.reduction;
    engine.monitorDifference = c.difference;
    engine.enabled = c.enabled;
    const int n = (int) in[0].size();
    Run r;
    r.flags.reserve ((size_t) n);
    for (int done = 0; done < n; done += block)
    {
        const int len = std::min (block, n - done);
        float* ptrs[2] = { in[0].data() + done, in.size() > 1 ? in[1].data() + done : nullptr };
        engine.process (ptrs, (int) in.size(), len);
        r.flags.insert (r.flags.end(), engine.flagData(), engine.flagData() + len);
        r.removedMix.insert (r.removedMix.end(), engine.removedMixData(), engine.removedMixData() + len);
    }
    r.out = std::move (in);
    return r;
}

Run runFresh (double fs, std::vector<std::vector<float>> in, int block, const Controls& c)
{
    CrackleEngine engine;
    engine.reduction = c.reduction;
    engine.enabled = c.enabled;
    engine.prepare (fs, (int) in.size(), block);
    return runEngine (engine, std::move (in), block, c);
}

TEST (CrackleEngine, LatencyIsThreeStageLatenciesPerRate)
{
    const struct
    {
        double fs;
        int latency;
    } rows[] = { { 44100, 3984 }, { 48000, 4173 }, { 88200, 7782 }, { 96000, 8157 }, { 176400, 15375 }, { 192000, 16125 } };
    for (const auto& row : rows)
    {
        CrackleEngine e;
        e.prepare (row.fs, 2, 512);
        EXPECT_EQ (e.latencySamples(), row.latency) << row.fs;
    }
}

TEST (CrackleEngine, WithoutRepairTheOutputIsTheInputDelayedBitForBit)
{
    const double fs = 48000;
    const int n = 20000;
    const auto x = tonesOverNoise (n, fs, -12, -60);
    const Controls rows[] = { { 80, 0, false, true }, { 80, 100, false, false }, { 100, 2, false, true },
                              { 80, 100, true, false } };
    for (const auto& c : rows)
    {
        const auto r = runFresh (fs, { x }, 256, c);
        const int latency = 4173;
        for (int i = 0; i < n; ++i)
            ASSERT_EQ (r.out[0][(size_t) i], i < latency ? 0.0f : x[(size_t) (i - latency)]) << i;
        for (float v : r.removedMix)
            ASSERT_EQ (v, 0.0f);
    }
}

TEST (CrackleEngine, AfterWarmUpEverySampleIsRepairedAtEveryRateAndBlockSize)
{
    for (double fs : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (int block : { 1, 37, 512, 4096 })
        {
            CrackleEngine probe;
            probe.prepare (fs, 1, 512);
            const int latency = probe.latencySamples();
            const int n = latency + (int) (fs * 0.6);
            auto x = tonesOverNoise (n, fs, -12, -60);
            const auto c = clicks (n, regularClicks (2000, n, (int) (fs / 50), 8), 0.3);
            for (size_t i = 0; i < x.size(); ++i)
                x[i] += c[i];
            const auto r = runFresh (fs, { x }, block, kRecordMedium);
            int late = 0;
            for (int i = latency; i < n; ++i)
                late += r.flags[(size_t) i] != (uint8_t) SampleFlag::Repaired;
            EXPECT_EQ (late, 0) << fs << " Hz, blocks of " << block;
            for (int i = 0; i < latency; ++i)
                ASSERT_EQ (r.flags[(size_t) i], (uint8_t) SampleFlag::WarmUp);
        }
}

TEST (CrackleEngine, OutputDoesNotDependOnHostBlockSize)
{
    const double fs = 48000;
    const int n = 30000;
    auto x = tonesOverNoise (n, fs, -12, -60);
    auto y = tonesOverNoise (n, fs, -18, -60, 5);
    const auto c = clicks (n, regularClicks (3000, n, 700, 8), 0.3);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] += c[i];
    const auto reference = runFresh (fs, { x, y }, 1, kRecordMedium);
    for (int block : { 37, 4096 })
    {
        const auto r = runFresh (fs, { x, y }, block, kRecordMedium);
        EXPECT_EQ (r.out[0], reference.out[0]) << block;
        EXPECT_EQ (r.out[1], reference.out[1]) << block;
    }
}

// On dense crackle (a click every 250 or 500 us, threshold and reduction at 100, repairs queued
// all the time) the output does not depend on the host's block size above 60 kHz either: the events are
// grouped alike however the statistic arrives, and the top rates' short calls, which put some of
// the stages' steps off for a call or two, still repair every sample in time.
TEST (CrackleEngine, OnDenseCrackleTheOutputDoesNotDependOnHostBlockSize)
{
    const struct
    {
        double fs;
        int spacing;
    } rows[] = { { 96000.0, 24 }, { 192000.0, 96 } };
    for (const auto& [fs, spacing] : rows)
    {
        CrackleEngine probe;
        probe.prepare (fs, 2, 512);
        const int latency = probe.latencySamples();
        const int n = latency + (int) (fs * 1.2);
        std::vector<std::vector<float>> in;
        for (uint32_t c = 0; c < 2; ++c)
        {
            auto x = tonesOverNoise (n, fs, -12, -40, 1 + c);
            const auto k = clicks (n, regularClicks (10, n, spacing, 4), 0.2, 11 + c);
            for (size_t i = 0; i < x.size(); ++i)
                x[i] += k[i];
            in.push_back (std::move (x));
        }
        const Controls strongest { 100.0, 100.0, false, true };
        const auto reference = runFresh (fs, in, 2048, strongest);
        for (int block : { 16, 37, 64 })
        {
            const auto r = runFresh (fs, in, block, strongest);
            EXPECT_EQ (r.out[0], reference.out[0]) << fs << " Hz, blocks of " << block;
            EXPECT_EQ (r.out[1], reference.out[1]) << fs << " Hz, blocks of " << block;
            int late = 0;
            for (int i = latency; i < n; ++i)
                late += r.flags[(size_t) i] != (uint8_t) SampleFlag::Repaired;
            EXPECT_EQ (late, 0) << fs << " Hz, blocks of " << block;
        }
    }
}

struct ClickCase
{
    double fs;
    double floors[8]; // least reduction (dB) of 1..8-sample clicks
};

// Measured figures less about 3 dB. At 44.1 kHz a click wider than three samples outlasts its
// 12-position event and keeps its tail; the higher rates group and repair over m times as many
// positions, so 2 to 8 samples there are a click of the same duration as 1 to 4 at the base rate
// (before they followed the rate, 96 kHz managed -0.2 to 5.6 dB and 192 kHz 1.8 to 17 dB; before
// the repair was trimmed to the click's own samples, 25 to 35 dB and 22 to 29 dB).
class ClickRepair : public ::testing::TestWithParam<ClickCase>
{
};

TEST_P (ClickRepair, ClicksOnTonesAreRemovedAndCleanMaterialPasses)
{
    const double fs = GetParam().fs;
    CrackleEngine probe;
    probe.prepare (fs, 1, 512);
    const int latency = probe.latencySamples();
    const int n = latency + (int) (fs * 1.5);
    const auto clean = tonesOverNoise (n, fs, -12, -60);
    const int m = probe.getConfig().rateMultiplier;
    const auto where = regularClicks (4000 * m, n - latency - 2000, (int) (fs / 20), 8);
    const auto c = clicks (n, where, 0.25);
    auto dirty = clean;
    for (size_t i = 0; i < dirty.size(); ++i)
        dirty[i] += c[i];

    const auto repaired = runFresh (fs, { dirty }, 512, kRecordMedium);
    // Energy of the clicks and of what is left of them, per click width.
    double clickEnergy[9] = {}, leftEnergy[9] = {};
    for (const auto& k : where)
        for (int i = k.position - 4; i < k.position + k.width + 4; ++i)
        {
            clickEnergy[k.width] += (double) c[(size_t) i] * c[(size_t) i];
            const double err = repaired.out[0][(size_t) (i + latency)] - clean[(size_t) i];
            leftEnergy[k.width] += err * err;
        }
    for (int w = 1; w <= 8; ++w)
    {
        const double downDb = 10.0 * std::log10 (clickEnergy[w] / std::max (leftEnergy[w], 1e-30));
        std::printf ("  %.1f kHz, %d-sample clicks: energy left %.1f dB down\n", fs / 1000.0, w, downDb);
        EXPECT_GT (downDb, GetParam().floors[w - 1]) << w;
    }

    const auto passed = runFresh (fs, { clean }, 512, kRecordMedium);
    double worst = 0.0;
    for (int i = latency; i < n; ++i)
        worst = std::max (worst, (double) std::abs (passed.out[0][(size_t) i] - clean[(size_t) (i - latency)]));
    const double worstDb = 20.0 * std::log10 (worst + 1e-30);
    std::printf ("  %.1f kHz: clean material differs by at most %.1f dBFS\n", fs / 1000.0, worstDb);
    EXPECT_LT (worstDb, -100.0);
}

INSTANTIATE_TEST_SUITE_P (Rates, ClickRepair,
                          ::testing::Values (ClickCase { 44100.0, { 30, 25, 30, 6, 1, 5, 1, 1 } },
                                             ClickCase { 96000.0, { 35, 39, 39, 40, 40, 42, 42, 39 } },
                                             ClickCase { 192000.0, { 38, 43, 42, 42, 40, 40, 44, 42 } }));

TEST (CrackleEngine, AClickInTheLeftChannelLeavesTheRightBitExact)
{
    const double fs = 48000;
    const int n = 30000;
    auto left = tonesOverNoise (n, fs, -12, -60, 3);
    const auto right = tonesOverNoise (n, fs, -12, -60, 4);
    const auto c = clicks (n, regularClicks (5000, 20000, 1500, 8), 0.3);
    for (size_t i = 0; i < left.size(); ++i)
        left[i] += c[i];
    const auto withClicks = runFresh (fs, { left, right }, 512, kRecordMedium);
    const auto monoRight = runFresh (fs, { right }, 512, kRecordMedium);
    EXPECT_EQ (withClicks.out[1], monoRight.out[0]);
}

TEST (CrackleEngine, AudioPlusDifferenceIsTheDelayedInput)
{
    const double fs = 48000;
    const int n = 30000;
    auto x = tonesOverNoise (n, fs, -12, -60);
    const auto c = clicks (n, regularClicks (5000, 25000, 900, 8), 0.3);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] += c[i];
    const auto audio = runFresh (fs, { x }, 512, kRecordMedium);
    Controls listen = kRecordMedium;
    listen.difference = true;
    const auto diff = runFresh (fs, { x }, 512, listen);
    double removed = 0.0;
    for (int i = 4173; i < n; ++i)
    {
        const float sum = audio.out[0][(size_t) i] + diff.out[0][(size_t) i];
        ASSERT_NEAR (sum, x[(size_t) (i - 4173)], 1e-6f) << i;
        removed = std::max (removed, (double) std::abs (diff.out[0][(size_t) i]));
    }
    EXPECT_GT (removed, 0.05) << "the difference carries the clicks";
}

// The monitor switch crossfades: switched mid-programme (in 32-sample blocks, both ways) the output
// moves from the audio to the removed part over 10 ms, sample by sample, and then is exactly it.
TEST (CrackleEngine, MonitorSwitchCrossfadesTheAudioAndTheDifference)
{
    const double fs = 48000;
    const int n = 30000, switchAt = 12000, back = 20000, fade = 480;
    auto x = tonesOverNoise (n, fs, -12, -60);
    const auto c = clicks (n, regularClicks (5000, 25000, 900, 8), 0.3);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] += c[i];
    Controls listen = kRecordMedium;
    listen.difference = true;
    const auto audio = runFresh (fs, { x }, 32, kRecordMedium);
    const auto diff = runFresh (fs, { x }, 32, listen);

    CrackleEngine e;
    e.reduction = kRecordMedium.reduction;
    e.prepare (fs, 1, 32);
    auto head = runEngine (e, { std::vector<float> (x.begin(), x.begin() + switchAt) }, 32, kRecordMedium);
    auto middle = runEngine (e, { std::vector<float> (x.begin() + switchAt, x.begin() + back) }, 32, listen);
    auto tail = runEngine (e, { std::vector<float> (x.begin() + back, x.end()) }, 32, kRecordMedium);
    std::vector<float> out = head.out[0];
    out.insert (out.end(), middle.out[0].begin(), middle.out[0].end());
    out.insert (out.end(), tail.out[0].begin(), tail.out[0].end());

    for (int i = 0; i < n; ++i)
    {
        const auto k = (size_t) i;
        double w = 0.0; // the difference's share
        if (i >= switchAt)
            w = std::min (1.0, (i - switchAt + 1) / (double) fade);
        if (i >= back)
            w = std::max (0.0, 1.0 - (i - back + 1) / (double) fade);
        const double expected = (1.0 - w) * audio.out[0][k] + w * diff.out[0][k];
        ASSERT_NEAR (out[k], expected, 1e-6) << i;
        // Settled (a sample past the fade's end, whose steps add up with rounding), exactly either.
        const bool settled = i < switchAt || (i >= switchAt + fade + 1 && i < back) || i >= back + fade + 1;
        if (settled)
        {
            ASSERT_EQ (out[k], i >= switchAt && i < back ? diff.out[0][k] : audio.out[0][k]) << i;
        }
    }
}

TEST (CrackleEngine, RepairAmountGlidesFromZeroToFullIn480Steps)
{
    const double fs = 48000;
    CrackleEngine e;
    e.prepare (fs, 1, 4096);
    e.threshold = 65.0;
    auto x = tonesOverNoise (4173 + 8192 + 2000, fs, -12, -60);
    // Start the repair at a tiny amount so the cascade is warm, then step to full.
    e.reduction = 3.0;
    std::vector<float> a (x.begin(), x.begin() + 4173 + 8192);
    float* p[1] = { a.data() };
    for (int done = 0; done < (int) a.size(); done += 4096)
    {
        p[0] = a.data() + done;
        e.process (p, 1, std::min (4096, (int) a.size() - done));
    }
    EXPECT_NEAR (e.mixAmount, 0.01, 1e-12);
    e.reduction = 100.0;
    std::vector<float> b (1000, 0.1f);
    p[0] = b.data();
    int steps = 0;
    double last = e.mixAmount;
    for (int i = 0; i < 1000 && e.mixAmount < 1.0; ++i)
    {
        e.process (p, 1, 1);
        EXPECT_NEAR (e.mixAmount - last, std::min (1.0 / 480.0, 1.0 - last), 1e-12);
        last = e.mixAmount;
        ++steps;
    }
    EXPECT_EQ (steps, 476); // (1 - 0.01) x 480, rounded up
    EXPECT_EQ (e.mixAmount, 1.0);
}

TEST (CrackleEngine, NonFiniteInputEntersAsSilence)
{
    const double fs = 48000;
    const int n = 20000;
    auto x = tonesOverNoise (n, fs, -12, -60);
    for (int i : { 6000, 6001, 9000, 12000 })
        x[(size_t) i] = i == 9000 ? INFINITY : NAN;
    const auto r = runFresh (fs, { x }, 512, kRecordMedium);
    for (float v : r.out[0])
        ASSERT_TRUE (std::isfinite (v));
}
} // namespace
