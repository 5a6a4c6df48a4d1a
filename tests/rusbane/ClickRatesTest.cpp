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
    // taken from the detector as first built, before its limits followed the rate.
    struct Case
    {
        double fs;
        double threshold, shape;
        uint64_t sum;
    };
    const Case cases[] = {
        { 44100.0, 50.0, 70.0, 0x061ae75e63c09527ull },
        { 48000.0, 50.0, 70.0, 0xb3c60a8b66e557a0ull },
        { 44100.0, 65.0, 80.0, 0x343ccf1397ff164eull },
        { 48000.0, 65.0, 80.0, 0xcc68ce477ebad0cfull },
        { 44100.0, 30.0, 10.0, 0x974881f2581e8af8ull },
        { 48000.0, 55.0, 15.0, 0x6628b8ea0c62599eull },
        { 48000.0, 40.0, 90.0, 0x9e7358a44177bf04ull },
        { 48000.0, 100.0, 100.0, 0x9d66cc7fb52b24ddull },
        { 44100.0, 100.0, 0.0, 0xc5a9cd0e1150bafbull },
    };
    for (const auto& c : cases)
    {
        const int n = (int) (c.fs * 3.0);
        auto x = withTimedClicks (attackProgramme (n, c.fs), timedClicks (n, c.fs, 80e-6));
        const auto tone = toneOverNoise (n, c.fs, 1000.0, -20.0, -70.0);
        const auto clickedTone = withClicks (tone, clickTrain (n - 3000, 3000, 611), 0.3);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] += clickedTone[i];
        const auto sum = checksum (render (c.fs, c.threshold, c.shape, x, 257));
        std::printf ("[ measure ] %.0f Hz %.0f/%.0f: 0x%016llxull\n", c.fs, c.threshold, c.shape, (unsigned long long) sum);
        EXPECT_EQ (sum, c.sum) << c.fs << " " << c.threshold << " " << c.shape;
    }
}

TEST (RusbaneRates, ClicksOfOneDurationAreRemovedAlikeAtEveryRate)
{
    // "Record - Medium" on 4 s of programme with attacks and 65 half-sine clicks of 0.25-0.5; the
    // energy of the output's error against the clean programme (false repairs included) against
    // that of the clicks.
    const double rates[] = { 48000.0, 44100.0, 88200.0, 96000.0, 176400.0, 192000.0 };
    const double widths[] = { 20e-6, 40e-6, 80e-6, 150e-6 };
    for (const double w : widths)
    {
        double at48 = 0.0;
        for (const double fs : rates)
        {
            const int n = (int) (fs * 4.0);
            const auto clean = attackProgramme (n, fs);
            const auto x = withTimedClicks (clean, timedClicks (n, fs, w));
            const auto y = render (fs, 50.0, 70.0, x);
            const double down = db (energy (x, clean) / energy (y, clean));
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
