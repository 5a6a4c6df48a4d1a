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

double energy (const std::vector<float>& a, const std::vector<float>& b)
{
    double s = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        s += std::pow ((double) a[i] - (double) b[i], 2.0);
    return s;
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
    // taken from the detector as first built, before its limits followed the rate, except at the
    // three most sensitive settings, whose false detections on the programme's attacks come in
    // close groups that clusters are now repaired as.
    struct Case
    {
        double fs;
        double threshold, shape;
        uint64_t sum;
    };
    const Case cases[] = {
        { 44100.0, 50.0, 70.0, 0x91ed3335bcb5b906ull },
        { 48000.0, 50.0, 70.0, 0x7f93654bc632edadull },
        { 44100.0, 65.0, 80.0, 0x43ba942ac92a8319ull },
        { 48000.0, 65.0, 80.0, 0xe3fd3ec357b6f8b8ull },
        { 44100.0, 30.0, 10.0, 0xa8dc31078a35249aull },
        { 48000.0, 55.0, 15.0, 0x1c1465771565edabull },
        { 48000.0, 40.0, 90.0, 0x72bd446ab2e050d9ull },
        { 48000.0, 100.0, 100.0, 0xa1edd26100f15d10ull },
        { 44100.0, 100.0, 0.0, 0x6aa9add5fde94d60ull },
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
    // "Record - Medium" on 10 s of programme with attacks and 165 half-sine clicks of 0.25-0.5: the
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
            const int n = (int) (fs * 10.0);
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

TEST (RusbaneRates, ClickClustersAreRemovedAsWellAsIsolatedClicks)
{
    // Clusters of 1-3 sample clicks of 0.3 (alternating signs) on a -20 dBFS 1 kHz tone over
    // -70 dBFS noise, one cluster every 100 ms, threshold 50 and shape 50; widths and spacings
    // scale with the rate. Each cluster is held to within 6 dB of the isolated click's reduction,
    // counting the error beside the clicks too.
    struct Shape
    {
        int count;
        int spacings[3]; // cycled
    };
    const Shape shapes[] = {
        { 1, { 0, 0, 0 } },    { 2, { 12, 12, 12 } }, { 2, { 16, 16, 16 } },  { 2, { 24, 24, 24 } },
        { 2, { 40, 40, 40 } }, { 2, { 150, 150, 150 } }, { 4, { 14, 14, 14 } }, { 4, { 18, 18, 18 } },
        { 4, { 24, 24, 24 } }, { 4, { 13, 21, 17 } }, { 8, { 12, 12, 12 } }, { 8, { 20, 20, 20 } },
    };
    for (const double fs : { 48000.0, 96000.0, 176400.0, 192000.0 })
    {
        const int m = fs < 60000.0 ? 1 : (fs < 120000.0 ? 2 : 4);
        double isolated = 0.0;
        for (const auto& shape : shapes)
        {
            const int n = (int) fs;
            const auto clean = toneOverNoise (n, fs, 1000.0, -20.0, -70.0);
            std::vector<Click> clicks;
            for (int p = 6000; p < n - 6000; p += (int) (0.1 * fs))
                for (int k = 0, q = p; k < shape.count; q += shape.spacings[k % 3] * m, ++k)
                    clicks.push_back ({ q, (k % 3 + 1) * m });
            const auto x = withClicks (clean, clicks, 0.3);
            const auto y = render (fs, 50.0, 50.0, x);
            const double down = db (energy (x, clean) / energy (y, clean));
            std::printf ("[ measure ] %.0f Hz, %d clicks %d/%d/%d apart: click energy down %.1f dB\n", fs, shape.count,
                         shape.spacings[0], shape.spacings[1], shape.spacings[2], down);
            if (shape.count == 1)
                isolated = down;
            EXPECT_GE (down, isolated - 6.0) << fs << " " << shape.count << " clicks " << shape.spacings[0] << " apart";
        }
    }
}

TEST (RusbaneRates, ClickClustersOnANoiseBedAreRemovedAsWellAsIsolatedClicks)
{
    // The same clusters on -50 dBFS noise alone, where the early window's loudest positions are
    // not all clicks: each cluster within 6 dB of the isolated click's reduction at every rate.
    struct Shape
    {
        int count, spacing;
    };
    const Shape shapes[] = { { 1, 0 }, { 2, 12 }, { 4, 14 }, { 8, 12 }, { 8, 20 } };
    for (const double fs : { 48000.0, 96000.0, 192000.0 })
    {
        const int m = fs < 60000.0 ? 1 : (fs < 120000.0 ? 2 : 4);
        double isolated = 0.0;
        for (const auto& shape : shapes)
        {
            const int n = (int) fs;
            const auto clean = toneOverNoise (n, fs, 1000.0, -120.0, -50.0);
            std::vector<Click> clicks;
            for (int p = 6000; p < n - 6000; p += (int) (0.1 * fs))
                for (int k = 0; k < shape.count; ++k)
                    clicks.push_back ({ p + k * shape.spacing * m, (k % 3 + 1) * m });
            const auto x = withClicks (clean, clicks, 0.3);
            const auto y = render (fs, 50.0, 50.0, x);
            const double down = db (energy (x, clean) / energy (y, clean));
            std::printf ("[ measure ] %.0f Hz, noise bed, %d clicks %d apart: click energy down %.1f dB\n", fs, shape.count,
                         shape.spacing, down);
            if (shape.count == 1)
                isolated = down;
            EXPECT_GE (down, isolated - 6.0) << fs << " " << shape.count << " clicks " << shape.spacing << " apart";
        }
    }
}

TEST (RusbaneRates, RepairsWaitingForTheirChannelsTurnGiveTheSameOutput)
{
    // At 176.4/192 kHz a channel's repairs wait for its turns, channel 1's between channel 0's:
    // with the same clicked input in both channels, 64-sample blocks, both channels come out the
    // same to the bit, as a mono engine's channel (whose repairs take channel 0's turns), and the
    // clicks are gone, so every span was repaired before it reached the output.
    struct Case
    {
        const char* name;
        int count, spacing, width; // per cluster, in samples at 48 kHz (scaled by the rate)
        int every;                 // samples between clusters
    };
    const Case cases[] = {
        { "eight clicks 12 apart", 8, 12, 0, 19200 },
        { "2000 clicks/s", 1, 0, 1, 96 },
        { "eight clicks 20 apart", 8, 20, 0, 9600 },
    };
    for (const double fs : { 176400.0, 192000.0 })
        for (const auto& c : cases)
        {
            const int n = (int) fs;
            const auto clean = toneOverNoise (n, fs, 1000.0, -20.0, -70.0);
            std::vector<Click> clicks;
            for (int p = 6000; p < n - 6000; p += c.every)
                for (int k = 0; k < c.count; ++k)
                    clicks.push_back ({ p + k * c.spacing * 4, c.width > 0 ? c.width : (k % 3 + 1) * 4 });
            const auto x = withClicks (clean, clicks, 0.3);

            auto e = std::make_unique<Engine>();
            e->settings.threshold = 50.0;
            e->settings.shape = 50.0;
            e->prepare (fs, 2);
            std::vector<float> left (x), right (x);
            left.resize (x.size() + latency, 0.0f);
            right.resize (x.size() + latency, 0.0f);
            for (size_t done = 0; done < left.size(); done += 64)
            {
                float* ch[2] = { left.data() + done, right.data() + done };
                e->process (ch, 2, (int) std::min<size_t> (64, left.size() - done), false);
            }
            const std::vector<float> y0 (left.begin() + latency, left.end()), y1 (right.begin() + latency, right.end());
            EXPECT_TRUE (y0 == y1) << fs << " " << c.name;
            EXPECT_TRUE (y0 == render (fs, 50.0, 50.0, x, 64)) << fs << " " << c.name;
            const double down = db (energy (x, clean) / energy (y0, clean));
            std::printf ("[ measure ] %.0f Hz, %s: click energy down %.1f dB\n", fs, c.name, down);
            EXPECT_GT (down, 30.0) << fs << " " << c.name;
        }
}
