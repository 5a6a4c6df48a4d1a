#include "effects/merrowk/FactoryPresets.h"
#include "tests/merrowk/EngineTestHelpers.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cstdio>

using namespace merrowktest;

namespace
{
constexpr double rate = 48000.0;
constexpr int fftOrder = 12;
constexpr int fftSize = 1 << fftOrder;
constexpr double octaveCentres[] { 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000 };
constexpr int numOctaves = 9;

// Mean power per bin in each octave band (Hann-windowed periodograms over the range).
std::array<double, numOctaves> octavePowers (const std::vector<float>& x, size_t from, size_t to, bool hann = true)
{
    juce::dsp::FFT fft (fftOrder);
    std::vector<float> frame (2 * fftSize);
    std::array<double, numOctaves> power {};
    std::array<int, numOctaves> bins {};
    for (size_t start = from; start + fftSize <= to; start += fftSize / 2)
    {
        for (int i = 0; i < fftSize; ++i)
            frame[(size_t) i] = x[start + (size_t) i] * (hann ? (float) (0.5 - 0.5 * std::cos (2.0 * M_PI * i / fftSize)) : 1.0f);
        std::fill (frame.begin() + fftSize, frame.end(), 0.0f);
        fft.performFrequencyOnlyForwardTransform (frame.data());
        for (int bin = 1; bin < fftSize / 2; ++bin)
        {
            const auto hz = bin * rate / fftSize;
            for (int b = 0; b < numOctaves; ++b)
                if (hz >= octaveCentres[b] / std::sqrt (2.0) && hz < octaveCentres[b] * std::sqrt (2.0))
                {
                    power[(size_t) b] += (double) frame[(size_t) bin] * frame[(size_t) bin];
                    ++bins[(size_t) b];
                }
        }
    }
    for (int b = 0; b < numOctaves; ++b)
        power[(size_t) b] /= std::max (1, bins[(size_t) b]);
    return power;
}

std::vector<float> uniformNoise (size_t n, unsigned seed, double rmsDbfs)
{
    std::mt19937 rng (seed);
    const auto a = (float) (dbToGain (rmsDbfs) * std::sqrt (3.0));
    std::uniform_real_distribution<float> u (-a, a);
    std::vector<float> x (n);
    for (auto& v : x)
        v = u (rng);
    return x;
}
} // namespace

// Every factory program on -12 dBFS noise, as a listener meets it: compressed (reduction in a
// FET compressor's range), no clipping, no DC, a level near the input's, and the spectrum's
// octave balance kept (the cell colours, it does not tilt).
TEST (FactoryPresets, NoiseAtMinus12Dbfs)
{
    const auto n = (size_t) (4 * rate);
    const auto left = uniformNoise (n, 21, -12.0), right = uniformNoise (n, 22, -12.0);
    const auto from = (size_t) (2 * rate);
    const auto inBands = octavePowers (left, from, n);
    // What each program measures here, in program order, each held to 1 dB: output RMS dBFS and
    // mean reduction.
    const struct
    {
        double levelDb, reductionDb;
    } measured[] {
        { -15.81, 9.56 }, { -15.82, 9.58 }, { -18.01, 11.19 }, { -16.92, 22.62 },
        { -15.39, 9.16 }, { -15.93, 8.72 }, { -15.66, 9.42 }, { -18.88, 15.24 },
        { -14.94, 10.69 }, { -16.12, 14.42 }, { -20.93, 16.08 }, { -20.99, 13.05 },
        { -15.29, 7.95 }, { -9.45, 8.51 }, { -14.75, 25.67 }, { -12.17, 16.32 },
        { -18.79, 9.77 },
    };
    ASSERT_EQ (std::size (measured), (size_t) merrowk::numFactoryPresets);
    std::printf ("program: out RMS dBFS, peak dBFS, DC, GR dB (mean of blocks), octave gain spread dB\n");
    for (int p = 0; p < merrowk::numFactoryPresets; ++p)
    {
        const auto& preset = merrowk::factoryPresets[(size_t) p];
        SCOPED_TRACE (preset.name);
        const auto s = settingsOf (preset.values);
        auto engine = preparedEngine (s, rate, 2);
        const auto r = run (*engine, s, left, 512, &right);

        const auto level = gainToDb (rms (r.left, from, n));
        const auto peakDb = gainToDb (std::max (peak (r.left, from, n), peak (r.right, from, n)));
        const auto dc = mean (r.left, from, n);
        double reduction = 0.0;
        for (size_t b = from / 512; b < r.reduction.size(); ++b)
            reduction += r.reduction[b];
        reduction /= (double) (r.reduction.size() - from / 512);

        const auto outBands = octavePowers (r.left, from, n);
        double low = 1e9, high = -1e9;
        for (int b = 0; b < numOctaves; ++b)
        {
            const auto gain = 10.0 * std::log10 (outBands[(size_t) b] / inBands[(size_t) b]);
            low = std::min (low, gain);
            high = std::max (high, gain);
        }
        std::printf ("  %-26s %7.2f %7.2f %9.2e %6.2f %5.2f\n", preset.name, level, peakDb, dc, reduction, high - low);

        EXPECT_LT (peakDb, 0.0) << "no clipping";
        EXPECT_LT (std::abs (dc), 1e-3);
        EXPECT_GT (reduction, 1.0) << "the program compresses noise at -12 dBFS";
        EXPECT_LT (reduction, 30.0);
        EXPECT_NEAR (level, measured[p].levelDb, 1.0);
        EXPECT_NEAR (reduction, measured[p].reductionDb, 1.0);
        // A program whose input staging drives a full-scale impulse into the cell's soft clip
        // (the hot "Snare - Fat Body" and "Drum Room - Explode") colours it more.
        const bool driven = engine->getInputGain (s.revision) > 6.0;
        EXPECT_LT (high - low, driven ? 6.0 : 3.0) << "octave balance";
    }
}

// Every factory program on a full-scale impulse: a finite, bounded, short response whose
// spectrum keeps the octave balance and whose DC sum the blocker returns to zero. The first
// sample passes before the feedback detector can act, so the drive of the hotter programs shows
// as a peak above full scale, bounded by the cell's soft clip.
TEST (FactoryPresets, Impulse)
{
    const auto n = (size_t) (10 * rate);
    for (int p = 0; p < merrowk::numFactoryPresets; ++p)
    {
        const auto& preset = merrowk::factoryPresets[(size_t) p];
        SCOPED_TRACE (preset.name);
        const auto s = settingsOf (preset.values);
        auto engine = preparedEngine (s, rate, 2);
        std::vector<float> x (n, 0.0f);
        x[100] = 1.0f;
        const auto r = run (*engine, s, x);
        bool finite = true;
        double sum = 0.0;
        for (const auto v : r.left)
        {
            finite = finite && std::isfinite (v);
            sum += v;
        }
        EXPECT_TRUE (finite);
        const auto p0 = peak (r.left);
        EXPECT_GT (p0, 0.1);
        const auto wet = preset.values.mix / 100.0, trim = dbToGain (preset.values.trim);
        const auto clipBound = 6.0 * std::max (engine->getOutputGain (s.revision), engine->getOutputGainAll (s.revision));
        EXPECT_LT (p0, 1.05 * (wet * clipBound + (1.0 - wet)) * trim) << "the soft clip bounds the first sample";
        EXPECT_LT (peak (r.left, 24000), 1e-4) << "the response dies away";
        EXPECT_NEAR (sum, (1.0 - wet) * trim, 0.01 * p0) << "no DC but the dry path's";

        std::vector<float> response (r.left.begin() + 100, r.left.begin() + 100 + fftSize);
        const auto bands = octavePowers (response, 0, response.size(), false);
        double low = 1e9, high = -1e9;
        for (const auto b : bands)
        {
            low = std::min (low, 10.0 * std::log10 (b));
            high = std::max (high, 10.0 * std::log10 (b));
        }
        std::printf ("impulse %-26s peak %.3f, after 0.5 s %.2e, DC sum %.2e, octave spread %.2f dB\n", preset.name, p0,
                     peak (r.left, 24000), sum, high - low);
        // A program whose input staging drives a full-scale impulse into the cell's soft clip
        // (the hot "Snare - Fat Body" and "Drum Room - Explode") colours it more.
        const bool driven = engine->getInputGain (s.revision) > 6.0;
        EXPECT_LT (high - low, driven ? 6.0 : 3.0) << "octave balance";
    }
}
