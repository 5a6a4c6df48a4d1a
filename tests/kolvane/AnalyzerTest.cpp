// The analyzer's ring and the spectrum analyzer: windows, overruns, the FFT sizes and band grids,
// calibrated levels on sines and noise, ballistics and the tap-point wait.
#include "effects/kolvane/KolvaneAudioProcessor.h"
#include "effects/kolvane/ui/SpectrumAnalyzer.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace kolvane;
using kolvane::ui::SpectrumAnalyzer;

TEST (KolvaneAnalyzerRing, PushWrapsKeepsTheNewestAndFillsBothChannels)
{
    AnalyzerRing ring;
    // Each sample holds its own index, so the values read back tell their position in the stream.
    // Floats hold whole numbers this small exactly.
    std::vector<float> block (70000);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = (float) i;
    ring.push (block.data(), nullptr, 70000);
    EXPECT_EQ (ring.getWritePosition(), 70000u);
    std::vector<float> l (AnalyzerRing::size), r (AnalyzerRing::size);
    // Receives the write position that belongs to the window, so a caller can tell how recent its
    // data is.
    std::uint64_t at = 0;
    ASSERT_TRUE (ring.readWindow (AnalyzerRing::size, l.data(), r.data(), at));
    EXPECT_EQ (at, 70000u);
    EXPECT_EQ (l.front(), 70000.0f - AnalyzerRing::size);
    EXPECT_EQ (l.back(), 69999.0f);
    EXPECT_EQ (l, r) << "a one-channel tap fills both channels";

    const float nan = std::nanf (""), one = 1.0f;
    // With a right channel given, the two sides stay separate, and the NaN on the left must not
    // affect the right.
    ring.push (&nan, &one, 1);
    ASSERT_TRUE (ring.readWindow (1, l.data(), r.data(), at));
    EXPECT_EQ (l[0], 0.0f) << "non-finite samples enter as 0";
    EXPECT_EQ (r[0], 1.0f);

    AnalyzerRing fresh;
    EXPECT_FALSE (fresh.readWindow (16, l.data(), r.data(), at)) << "fewer samples than the window";
    // A push without a left channel or with no samples must not move the write position, or
    // readers would take it for new audio.
    fresh.push (nullptr, nullptr, 10);
    fresh.push (block.data(), nullptr, 0);
    EXPECT_EQ (fresh.getWritePosition(), 0u);
}

TEST (KolvaneAnalyzerSettings, DefaultsAndWrapping)
{
    AnalyzerSettings s;
    // Listed in the order of the setting indices, so a setting added in between shifts the
    // expected values.
    const int defaults[] = { 1, 0, 1, 0, 2, 1, 0, 0, 2, 1 };
    for (int i = 0; i < numAnalyzerSettings; ++i)
        EXPECT_EQ (s.get (i), defaults[i]);
    // Values wrap around the number of choices. Banding has five, so 7 becomes 2 and -1 becomes 4,
    // while the tap point has three and -1 becomes 2.
    s.set (analyzerBanding, 7);
    EXPECT_EQ (s.get (analyzerBanding), 2);
    s.set (analyzerBanding, -1);
    EXPECT_EQ (s.get (analyzerBanding), 4);
    s.set (analyzerPoint, -1);
    EXPECT_EQ (s.get (analyzerPoint), 2);
}

/** A stereo processor whose ring holds `left` and `right`, and an analyzer on it. */
struct Rig
{
    explicit Rig (double rate = 48000.0)
    {
        // Sets the rate before the first update, since the FFT size and bin width expected below
        // depend on it.
        processor.prepareToPlay (rate, 512);
        processor.getAnalyzerSettings().set (analyzerPoint, 0);
        // The first update latches the tap point; analyses follow once a whole window arrived.
        analyzer.update (1.0 / 30);
    }

    // Pushes in chunks of at most 4096, so 20000 samples go in as four full chunks and one of
    // 3616. The length comes from the left vector alone, so the right one must be at least as
    // long.
    void feed (const std::vector<float>& left, const std::vector<float>& right)
    {
        for (size_t i = 0; i < left.size(); i += 4096)
        {
            const int n = (int) std::min<size_t> (4096, left.size() - i);
            processor.getAnalyzerRing().push (left.data() + i, right.data() + i, n);
        }
    }

    // Must stay declared before the analyzer, which is built on it. Members are destroyed in
    // reverse, so the analyzer can still lower the user count in a living processor.
    KolvaneAudioProcessor processor { qmfx::ChannelLayout::stereo };
    SpectrumAnalyzer analyzer { processor };
};

TEST (KolvaneSpectrumAnalyzer, FftSizeBandsAndUsers)
{
    struct Case
    {
        double rate;
        int fftSize;
    };
    for (const auto& c : { Case { 44100, 16384 }, Case { 48000, 16384 }, Case { 88200, 32768 }, Case { 192000, 32768 } })
    {
        Rig rig (c.rate);
        EXPECT_EQ (rig.processor.getAnalyzerUsers().load(), 1);
        // 40000 samples cover even the largest window of 32768, so one update is enough for an
        // analysis.
        const auto x = qmtest::sine (40000, -6.0, 1000.0, c.rate);
        rig.feed (x, x);
        rig.analyzer.update (1.0 / 30);
        EXPECT_EQ (rig.analyzer.getFftSize(), c.fftSize) << c.rate;
        EXPECT_NEAR (rig.analyzer.getBinWidth(), c.rate / c.fftSize, 1e-9);
    }
    Rig rig;
    const auto x = qmtest::sine (20000, -6.0);
    rig.feed (x, x);
    // Bands per setting over ten octaves: 24, 12, 6, 3 and 1 per octave. The grid hangs from 16000
    // Hz, so the lowest octave centre is 16000 / 2^9 = 31.25 Hz.
    const int expected[] = { 240, 120, 60, 30, 10 };
    for (int banding = 0; banding < 5; ++banding)
    {
        rig.processor.getAnalyzerSettings().set (analyzerBanding, banding);
        // Fresh samples are needed in each round, because an update with nothing new in the ring
        // runs no analysis.
        rig.feed (x, x);
        rig.analyzer.update (1.0 / 30);
        const auto& bands = rig.analyzer.getBands();
        ASSERT_EQ ((int) bands.size(), expected[banding]);
        EXPECT_NEAR (bands.back().centre, 16000.0, 1e-6);
        EXPECT_GE (bands.front().centre, 16.0);
    }
    EXPECT_NEAR (rig.analyzer.getBands().front().centre, 31.25, 1e-9) << "octave bands start at 31.25 Hz";
    {
        // The inner scope destroys the second analyzer before the last check, which proves that
        // its destructor gives the user count back.
        SpectrumAnalyzer second (rig.processor);
        EXPECT_EQ (rig.processor.getAnalyzerUsers().load(), 2);
    }
    EXPECT_EQ (rig.processor.getAnalyzerUsers().load(), 1);
}

TEST (KolvaneSpectrumAnalyzer, FullScaleSineReadsZeroDecibels)
{
    for (const double rate : { 48000.0, 96000.0 })
    {
        Rig rig (rate);
        // -200 dB is the reading for no data. It comes back before the first analysis and again
        // once the analyzer is switched off, although a result already exists.
        EXPECT_EQ (rig.analyzer.levelDbAt (1000.0), -200.0) << "nothing before the first analysis";
        const auto x = qmtest::sine (40000, 0.0, 1000.0, rate);
        rig.feed (x, x);
        rig.analyzer.update (1.0 / 30);
        EXPECT_NEAR (rig.analyzer.levelDbAt (1000.0), 0.0, 0.5) << rate;
        EXPECT_LT (rig.analyzer.levelDbAt (100.0), -60.0);
        rig.processor.getAnalyzerSettings().set (analyzerOn, 0);
        EXPECT_EQ (rig.analyzer.levelDbAt (1000.0), -200.0);
    }
}

/** Mean and spread (dB) of the curve over 100 Hz..10 kHz after a few analyses of noise. */
std::pair<double, double> curveOnNoise (const std::vector<float>& noise, int slope)
{
    Rig rig;
    rig.processor.getAnalyzerSettings().set (analyzerSlope, slope);
    rig.processor.getAnalyzerSettings().set (analyzerResponse, 1);
    rig.processor.getAnalyzerSettings().set (analyzerAveraging, 3);
    // Feeds 8192 samples per pass, half a window at 48 kHz, so successive analyses overlap by
    // half. The first pass alone cannot fill a window, so analysis begins with the second.
    for (size_t start = 0; start + 16384 <= noise.size(); start += 8192)
    {
        std::vector<float> part (noise.begin() + (long) start, noise.begin() + (long) start + 8192);
        rig.feed (part, part);
        rig.analyzer.update (1.0 / 30);
    }
    double sum = 0, lo = 1e9, hi = -1e9;
    int count = 0;
    // Steps of 10 percent space the 49 probes evenly on a logarithmic axis, so low and high
    // octaves weigh the same in the mean.
    for (double f = 100; f <= 10000; f *= 1.1)
    {
        const double level = rig.analyzer.levelDbAt (f);
        sum += level;
        lo = std::min (lo, level);
        hi = std::max (hi, level);
        ++count;
    }
    return { sum / count, hi - lo };
}

TEST (KolvaneSpectrumAnalyzer, WhiteNoiseReadsFlatWithWhiteAndPinkNoiseWithPink)
{
    // Forty seconds at 48 kHz give 233 passes in curveOnNoise, enough averaging to bring the
    // random ripple under the 2 dB limit.
    const auto white = qmtest::noise (48000 * 40, 21, -12.0);
    const auto [whiteMean, whiteSpread] = curveOnNoise (white, 1);
    EXPECT_NEAR (whiteMean, -32.2, 1.0);
    EXPECT_LT (whiteSpread, 2.0);

    // Pink noise: white noise through Kellet's economy filter (-3 dB per octave within ±0.5 dB).
    std::vector<float> pink (white.size());
    double b0 = 0, b1 = 0, b2 = 0;
    for (size_t i = 0; i < white.size(); ++i)
    {
        const double w = white[i];
        b0 = 0.99765 * b0 + w * 0.0990460;
        b1 = 0.96300 * b1 + w * 0.2965164;
        b2 = 0.57000 * b2 + w * 1.0526913;
        pink[i] = (float) ((b0 + b1 + b2 + w * 0.1848) * 0.25);
    }
    // Slope 0 is the pink reference and slope 1 the white one, so the same noise must read flat
    // with the first and tilted with the second.
    const auto [pinkMean, pinkSpread] = curveOnNoise (pink, 0);
    EXPECT_LT (pinkSpread, 2.0) << pinkMean;
    const auto [pinkAsWhite, pinkWhiteSpread] = curveOnNoise (pink, 1);
    juce::ignoreUnused (pinkAsWhite);
    // 100 Hz to 10 kHz is about 6.6 octaves. At 3 dB per octave the tilt comes to nearly 20 dB,
    // well clear of the limit of 15.
    EXPECT_GT (pinkWhiteSpread, 15.0) << "pink noise slopes under the white reference";
}

TEST (KolvaneSpectrumAnalyzer, HeldMaximumAndResetOnSettings)
{
    Rig rig;
    auto& settings = rig.processor.getAnalyzerSettings();
    settings.set (analyzerMax, 1);
    settings.set (analyzerResponse, 1);
    const auto loud = qmtest::sine (16384, -6.0), quiet = qmtest::sine (16384, -40.0);
    rig.feed (loud, loud);
    rig.analyzer.update (1.0 / 30);
    rig.feed (loud, loud);
    rig.analyzer.update (1.0 / 30);
    rig.feed (quiet, quiet);
    rig.analyzer.update (1.0 / 30);
    const auto& bands = rig.analyzer.getBands();
    // Finds the band centred on 1 kHz, where the test sine lies. The index is reused after later
    // updates, which holds as long as the banding is left alone.
    size_t at1k = 0;
    for (size_t j = 0; j < bands.size(); ++j)
        if (std::abs (bands[j].centre - 1000.0) < 1.0)
            at1k = j;
    EXPECT_GT (rig.analyzer.getBandHeld()[at1k], rig.analyzer.getBandFast()[at1k]) << "the hold keeps the loud level";
    // Off and on again: the hold starts from the current value.
    settings.set (analyzerMax, 0);
    // An update has to run while the hold is off, otherwise the analyzer would never see the
    // switch between the two settings.
    rig.feed (quiet, quiet);
    rig.analyzer.update (1.0 / 30);
    settings.set (analyzerMax, 1);
    rig.feed (quiet, quiet);
    rig.analyzer.update (1.0 / 30);
    EXPECT_DOUBLE_EQ (rig.analyzer.getBandHeld()[at1k], rig.analyzer.getBandFast()[at1k]);
    // A new source resets the ballistics: all three take the new input.
    settings.set (analyzerSource, 0);
    rig.feed (loud, loud);
    rig.analyzer.update (1.0 / 30);
    EXPECT_DOUBLE_EQ (rig.analyzer.getBandSlow()[at1k], rig.analyzer.getBandFast()[at1k]);
}

TEST (KolvaneSpectrumAnalyzer, NewTapPointWaitsForAWholeWindow)
{
    Rig rig;
    const auto x = qmtest::sine (20000, -6.0);
    rig.feed (x, x);
    rig.analyzer.update (1.0 / 30);
    const int count = rig.analyzer.getAnalysisCount();
    EXPECT_EQ (count, 1);
    rig.processor.getAnalyzerSettings().set (analyzerPoint, 1);
    // This update notices the new tap point. The samples pushed before it no longer count, so the
    // two halves of 8192 below make up the first whole window of 16384.
    rig.analyzer.update (1.0 / 30);
    const auto part = qmtest::sine (8192, -6.0);
    rig.feed (part, part);
    rig.analyzer.update (1.0 / 30);
    EXPECT_EQ (rig.analyzer.getAnalysisCount(), count) << "half a window since the switch";
    rig.feed (part, part);
    rig.analyzer.update (1.0 / 30);
    EXPECT_EQ (rig.analyzer.getAnalysisCount(), count + 1);
    // Nothing new in the ring: no new analysis.
    rig.analyzer.update (1.0 / 30);
    EXPECT_EQ (rig.analyzer.getAnalysisCount(), count + 1);
}

TEST (KolvaneSpectrumAnalyzer, SourcesOfTheStereoBuild)
{
    Rig rig;
    const auto x = qmtest::sine (20000, -6.0);
    const std::vector<float> silent (x.size(), 0.0f);
    struct Case
    {
        int source;
        double expectedDb;
    };
    // Left only: L, R, (L+R)/2, (L-R)/2.
    for (const auto& c : { Case { 0, -6.0 }, Case { 2, -12.0 }, Case { 3, -12.0 } })
    {
        // A new source resets the ballistics, and 20000 samples fill a whole window, so a reading
        // carries nothing over from the previous case.
        rig.processor.getAnalyzerSettings().set (analyzerSource, c.source);
        rig.feed (x, silent);
        rig.analyzer.update (1.0 / 30);
        // With a silent right side, sum and difference are both L/2. Halving lowers the level by
        // 6.02 dB, which takes -6 to about -12.
        EXPECT_NEAR (rig.analyzer.levelDbAt (1000.0), c.expectedDb, 0.5) << c.source;
    }
    // Source 1 is the right channel, which gets only zeros, so the sine on the left must not leak
    // into it.
    rig.processor.getAnalyzerSettings().set (analyzerSource, 1);
    rig.feed (x, silent);
    rig.analyzer.update (1.0 / 30);
    EXPECT_LT (rig.analyzer.levelDbAt (1000.0), -100.0);
}
} // namespace
