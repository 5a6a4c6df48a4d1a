// Clicks of a given duration on programme with attacks, at every rate: found and repaired at
// 88.2-192 kHz as at 44.1/48 kHz; and 44.1/48 kHz output held to the bit by a checksum.
#include "ClickSignals.h"
#include "effects/rusbane/dsp/Engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
using rusbane::dsp::Engine;
using namespace rusbane::test;
constexpr int latency = Engine::latencySamples;

// Mono run, padded by the latency; returns the output aligned with the input.
std::vector<float> render (double fs, double threshold, double shape, const std::vector<float>& x, int block = 512)
{
    auto e = std::make_unique<Engine>();
    e->settings.threshold = threshold;
    e->settings.shape = shape;
    e->prepare (fs, 1);
    std::vector<float> y (x);
    y.resize (x.size() + latency, 0.0f);
    for (size_t done = 0; done < y.size(); done += (size_t) block)
    {
        float* ch[1] = { y.data() + done };
        e->process (ch, 1, (int) std::min<size_t> ((size_t) block, y.size() - done), false);
    }
    return { y.begin() + latency, y.end() };
}

double db (double ratio) { return 10.0 * std::log10 (ratio); }

// FNV-1a over the bit patterns of the samples.
uint64_t checksum (const std::vector<float>& y)
{
    uint64_t h = 1469598103934665603ull;
    for (float v : y)
    {
        uint32_t bits;
        std::memcpy (&bits, &v, sizeof bits);
        for (int k = 0; k < 4; ++k)
        {
            h ^= (bits >> (8 * k)) & 0xffu;
            h *= 1099511628211ull;
        }
    }
    return h;
}
} // namespace

TEST (RusbaneRates, OutputAt441And48kHzIsUnchangedToTheBit)
{
    // Every program's setting over clicked tones and clicked programme with attacks; the sums were
    // taken from the detector as first built, before its limits followed the rate.
    struct Case
    {
        double fs;
        double threshold, shape;
        uint64_t sum;
    };
    const Case cases[] = {
        { 44100.0, 50.0, 70.0, 0x91ed3335bcb5b906ull },
        { 48000.0, 50.0, 70.0, 0x7f93654bc632edadull },
        { 44100.0, 65.0, 80.0, 0x8a258a9aeb633aafull },
        { 48000.0, 65.0, 80.0, 0x8c429ead059d26ffull },
        { 44100.0, 30.0, 10.0, 0xa8dc31078a35249aull },
        { 48000.0, 55.0, 15.0, 0x1c1465771565edabull },
        { 48000.0, 40.0, 90.0, 0x72bd446ab2e050d9ull },
        { 48000.0, 100.0, 100.0, 0x2f1a91b18af84ce5ull },
        { 44100.0, 100.0, 0.0, 0xbac2b8db6595fa63ull },
    };
    for (const auto& c : cases)
    {
        // Isolated clicks only (none within another's repair context): clusters are mended apart.
        const int n = (int) (c.fs * 3.0);
        auto x = withTimedClicks (attackProgramme (n, c.fs), timedClicks (n, c.fs, 80e-6));
        const auto tone = toneOverNoise (n, c.fs, 1000.0, -20.0, -70.0);
        const auto clickedTone = withClicks (tone, clickTrain (n - 3000, 3000, 611), 0.3);
        x.insert (x.end(), clickedTone.begin(), clickedTone.end());
        const auto sum = checksum (render (c.fs, c.threshold, c.shape, x, 257));
        std::printf ("[ measure ] %.0f Hz %.0f/%.0f: 0x%016llxull\n", c.fs, c.threshold, c.shape, (unsigned long long) sum);
        EXPECT_EQ (sum, c.sum) << c.fs << " " << c.threshold << " " << c.shape;
    }
}

TEST (RusbaneRates, ClicksOfOneDurationAreRemovedAlikeAtEveryRate)
{
    // "Record - Medium" on 4 s of programme with attacks and 65 half-sine clicks of 0.25-0.5: the
    // energy of the output's error against the clean programme within 2 ms of each click against
    // that of the clicks. (What the detector does to the programme away from clicks is measured
    // on its own, below.)
    const double rates[] = { 48000.0, 44100.0, 88200.0, 96000.0, 176400.0, 192000.0 };
    const double widths[] = { 20e-6, 40e-6, 80e-6, 150e-6 };
    for (const double w : widths)
    {
        double at48 = 0.0;
        for (const double fs : rates)
        {
            const int n = (int) (fs * 4.0);
            const auto clean = attackProgramme (n, fs);
            const auto clicks = timedClicks (n, fs, w);
            const auto x = withTimedClicks (clean, clicks);
            const auto y = render (fs, 50.0, 70.0, x);
            double before = 0.0, after = 0.0;
            const int reach = (int) (0.002 * fs);
            for (const auto& c : clicks)
                for (int i = c.position - reach; i < c.position + c.samples + reach; ++i)
                {
                    before += std::pow ((double) x[(size_t) i] - clean[(size_t) i], 2.0);
                    after += std::pow ((double) y[(size_t) i] - clean[(size_t) i], 2.0);
                }
            const double down = db (before / after);
            std::printf ("[ measure ] %3.0f us at %6.0f Hz: click energy down %.1f dB\n", w * 1e6, fs, down);
            EXPECT_GE (down, 10.0) << w * 1e6 << " us at " << fs;
            if (fs == 48000.0)
            {
                at48 = down;
            }
            else if (fs > 60000.0)
            {
                EXPECT_GE (down, at48 - 6.0) << w * 1e6 << " us at " << fs << " against 48 kHz";
            }
        }
    }
}
