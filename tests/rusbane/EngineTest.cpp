// The engine on signals: the fixed delay, clicks on a tone at several rates, dense crackle, the
// power fade, the history and the meters.
#include "ClickSignals.h"
#include "effects/rusbane/dsp/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using rusbane::dsp::Engine;
using namespace rusbane::test;
constexpr int latency = Engine::latencySamples;

struct Stereo
{
    std::vector<float> l, r;
};

std::unique_ptr<Engine> makeEngine (double fs, int channels, double threshold, double shape, bool difference = false)
{
    auto e = std::make_unique<Engine>();
    e->settings.threshold = threshold;
    e->settings.shape = shape;
    e->settings.monitorDifference = difference;
    e->prepare (fs, channels);
    return e;
}

// Runs the input (padded by the latency) through the engine in blocks of `block` samples.
Stereo run (Engine& e, Stereo in, int block = 512, bool bypassed = false)
{
    in.l.resize (in.l.size() + latency, 0.0f);
    if (! in.r.empty())
        in.r.resize (in.l.size(), 0.0f);
    const int n = (int) in.l.size();
    for (int done = 0; done < n; done += block)
    {
        const int len = std::min (block, n - done);
        float* ch[2] = { in.l.data() + done, in.r.empty() ? nullptr : in.r.data() + done };
        e.process (ch, in.r.empty() ? 1 : 2, len, bypassed);
    }
    return in;
}

// Marks every sample position the engine's detector of `channel` repaired.
struct RepairMap
{
    std::vector<char> repaired;
    void attach (Engine& e, int channel, size_t n)
    {
        repaired.assign (n + latency, 0);
        e.detector (channel).onRepairContext = this;
        e.detector (channel).onRepair = [] (void* c, int64_t s, int64_t t)
        {
            auto& r = static_cast<RepairMap*> (c)->repaired;
            for (int64_t p = std::max<int64_t> (s, 0); p <= t && p < (int64_t) r.size(); ++p)
                r[(size_t) p] = 1;
        };
    }
};

TEST (RusbaneEngine, ThresholdZeroIsTheInputExactly2048Late)
{
    for (const double fs : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        Stereo in { programme (20000, fs, 1), programme (20000, fs, 2) };
        in.l[9000] += 0.8f; // a click is left alone while detection is off
        auto e = makeEngine (fs, 2, 0.0, 50.0);
        const auto out = run (*e, in, 333);
        for (size_t i = 0; i < out.l.size(); ++i)
        {
            const float l = i >= (size_t) latency ? in.l[i - latency] : 0.0f;
            const float r = i >= (size_t) latency ? in.r[i - latency] : 0.0f;
            ASSERT_EQ (out.l[i], l) << fs << " " << i;
            ASSERT_EQ (out.r[i], r) << fs << " " << i;
        }
        auto diff = makeEngine (fs, 2, 0.0, 50.0, true);
        const auto silent = run (*diff, in);
        for (size_t i = 0; i < silent.l.size(); ++i)
            ASSERT_EQ (silent.l[i] + silent.r[i], 0.0f);
    }
}

TEST (RusbaneEngine, ClicksOnAToneAreRepairedAndNothingElseIsTouched)
{
    // 1-3 sample clicks of 0.3 every 50 ms on a -20 dBFS 1 kHz tone over -70 dBFS noise,
    // "Record - Medium" (threshold 50, shape 70).
    for (const double fs : { 44100.0, 96000.0, 192000.0 })
    {
        const int n = (int) (fs * 1.5);
        const auto clean = toneOverNoise (n, fs, 1000.0, -20.0, -70.0);
        const auto clicks = clickTrain (n - 3000, 6000, (int) (0.05 * fs));
        Stereo in { withClicks (clean, clicks, 0.3), clean };

        auto audio = makeEngine (fs, 2, 50.0, 70.0);
        RepairMap map;
        map.attach (*audio, 0, clean.size());
        const auto out = run (*audio, in);
        auto diffEngine = makeEngine (fs, 2, 50.0, 70.0, true);
        const auto removed = run (*diffEngine, in);

        for (const auto& c : clicks)
            for (int i = 0; i < c.width; ++i)
                ASSERT_TRUE (map.repaired[(size_t) (c.position + i)]) << fs << " click at " << c.position;

        double worst = 0.0, squared = 0.0;
        int repairedCount = 0;
        for (int i = 0; i < n; ++i)
        {
            const auto o = (size_t) (i + latency);
            if (map.repaired[(size_t) i])
            {
                const double e = std::abs (out.l[o] - clean[(size_t) i]);
                worst = std::max (worst, e);
                squared += e * e;
                ++repairedCount;
            }
            else
            {
                ASSERT_EQ (out.l[o], in.l[(size_t) i]) << fs << " " << i;
            }
            ASSERT_EQ (out.r[o], in.r[(size_t) i]) << "the clean channel is never touched " << i;
            ASSERT_NEAR (out.l[o] + removed.l[o], in.l[(size_t) i], 1e-7);
        }
        // The noise floor (-70 dBFS RMS) cannot be predicted inside a span and itself peaks near
        // -58 dBFS: the repair is held to -60 dBFS RMS and -50 dBFS at its worst sample.
        const double rmsDb = 10.0 * std::log10 (squared / repairedCount);
        EXPECT_LT (rmsDb, -60.0) << fs;
        EXPECT_LT (worst, fromDb (-50.0)) << fs;
        EXPECT_LT (repairedCount, 12 * (int) clicks.size()) << "spans stay close around the clicks";
        std::printf ("[ measure ] %.0f Hz: %zu clicks, %d samples repaired, error %.1f dBFS RMS, worst %.1f dBFS\n", fs,
                     clicks.size(), repairedCount, rmsDb, 20.0 * std::log10 (worst + 1e-30));
    }
}

TEST (RusbaneEngine, DenseCrackleBurstsAreRemoved)
{
    // Bursts of separate clicks 12 samples apart (shape 50) and of clicks 6 apart that merge into
    // 96-sample spans (shape 10), one burst every 100 ms. A steady train that dense would read as
    // the programme itself: the statistic's noise window is the train's own mean energy.
    struct Case
    {
        int spacing;
        double shape;
        int burst;
        int widest; // widths cycle 1..widest
        double worstRmsDb;
    };
    // Clicks 6 apart are single samples: three-sample clicks that close would chain their
    // exceedances into one run, which is no click at all.
    for (const Case c : { Case { 12, 50.0, 8, 3, -55.0 }, Case { 6, 10.0, 16, 1, -55.0 } })
        for (const double fs : { 48000.0, 192000.0 })
        {
            const int n = (int) fs;
            const auto clean = toneOverNoise (n, fs, 1000.0, -20.0, -70.0);
            std::vector<Click> clicks;
            int w = 1;
            for (int p = 6000; p < n - 6000; p += (int) (0.1 * fs))
                for (int b = 0; b < c.burst; ++b, w = w % c.widest + 1)
                    clicks.push_back ({ p + b * c.spacing, w });
            const auto x = withClicks (clean, clicks, 0.3);
            auto e = makeEngine (fs, 1, 50.0, c.shape);
            RepairMap map;
            map.attach (*e, 0, x.size());
            const auto out = run (*e, { x, {} });
            double error = 0.0;
            int count = 0;
            for (const auto& k : clicks)
                for (int i = 0; i < k.width; ++i)
                {
                    const auto p = (size_t) (k.position + i);
                    ASSERT_TRUE (map.repaired[p]) << c.spacing << " " << fs << " " << p;
                    error += std::pow (out.l[p + latency] - clean[p], 2.0);
                    ++count;
                }
            const double rmsDb = 10.0 * std::log10 (error / count);
            EXPECT_LT (rmsDb, c.worstRmsDb) << c.spacing << " " << fs;
            std::printf ("[ measure ] every %d, %.0f Hz: residual at the clicks %.1f dBFS RMS (clicks -10.5)\n",
                         c.spacing, fs, rmsDb);
        }
}

TEST (RusbaneEngine, PowerOffFadesToTheDelayedDryAndKeepsTheHistory)
{
    const double fs = 48000.0;
    const int n = 48000;
    auto clean = toneOverNoise (n, fs, 1000.0, -20.0, -70.0);
    auto x = withClicks (clean, clickTrain (n - 3000, 3000, 2400), 0.3);
    auto e = makeEngine (fs, 1, 50.0, 70.0, true); // Difference: the fade is easy to see
    x.resize ((size_t) n + latency, 0.0f);
    std::vector<float> y = x;
    const int switchAt = 24000;
    float* ch[1] = { y.data() };
    e->process (ch, 1, switchAt, false);
    e->clickPeak.take();
    e->settings.active = false;
    e->applySettings();
    ch[0] = y.data() + switchAt;
    e->process (ch, 1, (int) y.size() - switchAt, false);

    // Fully dry from 480 samples on, with the latency kept.
    for (size_t i = (size_t) switchAt + 480; i < y.size(); ++i)
        ASSERT_EQ (y[i], x[i - latency]) << i;
    // Half way through the fade (no click there, so the removed part is 0) half the dry signal.
    const size_t half = (size_t) switchAt + 239;
    EXPECT_NEAR (y[half], 0.5f * x[half - latency], 1e-6);
    EXPECT_EQ (e->clickPeak.take(), 0.0f) << "no click peak while off";
    EXPECT_EQ (e->historyCount.load(), (int64_t) (y.size() / 800));
    float clicksLate = 0.0f;
    for (int64_t k = 40; k < e->historyCount.load(); ++k)
        clicksLate = std::max (clicksLate, e->historyClicks[(size_t) (k % Engine::historySlots)].load());
    EXPECT_GT (clicksLate, 0.1f) << "the detectors and the history keep running while off";

    // Bypass behaves alike, and switching back fades in again.
    auto b = makeEngine (fs, 1, 0.0, 50.0);
    std::vector<float> ramp (2000, 1.0f);
    float* r[1] = { ramp.data() };
    b->settings.active = true;
    b->process (r, 1, 1000, true);
    EXPECT_NEAR (b->getMix(), 0.0, 1e-12);
    r[0] = ramp.data() + 1000;
    b->process (r, 1, 240, false);
    EXPECT_NEAR (b->getMix(), 0.5, 1e-9);
}

TEST (RusbaneEngine, HistorySlotsFollowTheRate)
{
    const std::pair<double, int> cases[] = { { 44100.0, 735 }, { 48000.0, 800 }, { 192000.0, 3200 }, { 0.0, 800 } };
    for (const auto& [fs, slot] : cases)
    {
        auto e = makeEngine (fs, 1, 0.0, 50.0);
        EXPECT_EQ (e->getSlotSamples(), slot) << fs;
        if (fs == 0.0)
        {
            EXPECT_EQ (e->getSampleRate(), 48000.0);
        }
    }
}

TEST (RusbaneEngine, NonFiniteInputGivesFiniteOutput)
{
    auto x = programme (20000, 48000.0);
    x[5000] = std::numeric_limits<float>::quiet_NaN();
    x[5001] = std::numeric_limits<float>::infinity();
    x[9000] = -std::numeric_limits<float>::infinity();
    auto e = makeEngine (48000.0, 1, 100.0, 50.0);
    const auto out = run (*e, { x, {} });
    for (float v : out.l)
        ASSERT_TRUE (std::isfinite (v));
    EXPECT_TRUE (std::isfinite (e->clickPeak.take()));
}

TEST (RusbaneEngine, BlockSizeDoesNotChangeTheResult)
{
    const double fs = 48000.0;
    const auto clean = toneOverNoise (30000, fs, 1000.0, -20.0, -70.0);
    const Stereo in { withClicks (clean, clickTrain (27000, 4000, 1100), 0.3), programme (30000, fs) };
    std::vector<Stereo> outs;
    for (const int block : { 1, 37, 512 })
    {
        auto e = makeEngine (fs, 2, 60.0, 40.0);
        outs.push_back (run (*e, in, block));
    }
    for (size_t k = 1; k < outs.size(); ++k)
    {
        EXPECT_EQ (outs[k].l, outs[0].l);
        EXPECT_EQ (outs[k].r, outs[0].r);
    }
}

TEST (RusbaneEngine, MonoEngineGivenStereoLeavesTheSecondChannelAlone)
{
    auto e = makeEngine (48000.0, 1, 50.0, 50.0);
    std::vector<float> l (4000, 0.25f), r (4000, 0.5f);
    float* ch[2] = { l.data(), r.data() };
    e->process (ch, 2, 4000, false);
    EXPECT_TRUE (std::all_of (r.begin(), r.end(), [] (float v) { return v == 0.5f; }));
    EXPECT_EQ (e->outputPeak[1].take(), 0.0f);
}
} // namespace
