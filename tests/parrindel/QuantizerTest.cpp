// Word-length reduction: the grid, the noise floor's level per word length and dither type, the
// shape each noise shaper gives the error, determinism, and the clip to the ceiling.
#include "tests/parrindel/LimiterTestHelpers.h"
#include "tests/parrindel/reference/ReferenceQuantizer.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>

using namespace parrindeltest;

namespace
{
constexpr double noClip = Quantizer::noClip;

/** The error (output - input) of a -120 dBFS 997 Hz tone through the quantizer. */
std::vector<double> errorOfTone (int wordLength, int dither, int shaping, size_t n = 1 << 18, double rate = 48000.0,
                                 double toneDbfs = -120.0)
{
    Quantizer q;
    std::vector<double> e (n);
    const double a = dbToGain (toneDbfs);
    for (size_t i = 0; i < n; ++i)
    {
        const double x = a * std::sin (2.0 * M_PI * 997.0 * (double) i / rate);
        e[i] = q.quantize (0, x, wordLength, dither, shaping, true, noClip) - x;
    }
    return e;
}

double rmsDb (const std::vector<double>& e)
{
    double s = 0;
    for (const double v : e)
        s += v * v;
    return 10.0 * std::log10 (s / (double) e.size());
}

TEST (Quantizer, GridValuesPassUnchangedWithoutDither)
{
    Quantizer q;
    for (int w = 0; w < 5; ++w)
    {
        const double step = Quantizer::stepFor (w);
        for (const double k : { 0.0, 1.0, -1.0, 1234.0, -4321.0, 16383.0 })
            EXPECT_EQ (q.quantize (0, k * step, w, 0, 0, true, noClip), k * step);
        EXPECT_EQ (q.quantize (1, 0.0, w, 0, 0, true, noClip), 0.0);
    }
    EXPECT_EQ (Quantizer::bitsFor (7), 16);
    EXPECT_EQ (Quantizer::bitsFor (-1), 24);
    EXPECT_EQ (Quantizer::stepFor (4), std::ldexp (1.0, -15));
}

struct FloorCase
{
    int wordLength, dither;
    double expectedDb;
};

class NoiseFloor : public ::testing::TestWithParam<FloorCase>
{
};

// Triangular dither of +-1 step adds step^2/6 to the rounding's step^2/12 whatever the signal:
// rms step/2, -96.3 dBFS at 16 bits, also on a -120 dBFS tone. Rectangular dither of +-1/2 step
// gives rms step/sqrt(6), -98.1 dBFS at 16 bits, only where the signal spans many steps (its
// error power follows the signal's position between steps), so it is measured on a -40 dBFS tone;
// on the -120 dBFS tone it stays far below (checked separately). Each 2 bits less noise 12 dB.
TEST_P (NoiseFloor, LevelWithoutShaping)
{
    const auto& c = GetParam();
    const auto e = errorOfTone (c.wordLength, c.dither, 0, 1 << 18, 48000.0, c.dither == 2 ? -40.0 : -120.0);
    EXPECT_NEAR (rmsDb (e), c.expectedDb, 0.2);

    // White: equal power in each octave per Hz, within 1 dB.
    const auto bands = bandPowers (e, 48000.0, { { 500, 1000 }, { 2000, 4000 }, { 8000, 16000 } });
    EXPECT_NEAR (10 * std::log10 (bands[1] / bands[0]), 10 * std::log10 (4.0), 1.0);
    EXPECT_NEAR (10 * std::log10 (bands[2] / bands[1]), 10 * std::log10 (4.0), 1.0);
}

INSTANTIATE_TEST_SUITE_P (Quantizer, NoiseFloor,
                          ::testing::Values (FloorCase { 4, 1, -96.33 }, FloorCase { 4, 2, -98.09 }, FloorCase { 2, 1, -120.41 },
                                             FloorCase { 2, 2, -122.17 }, FloorCase { 0, 1, -144.49 }, FloorCase { 0, 2, -146.25 },
                                             FloorCase { 3, 1, -108.37 }, FloorCase { 1, 2, -134.21 }));

// Rectangular dither on a tone far below one step: the error is mostly the tone itself, well under
// the nominal -98.1 dBFS (this is what a -120 dBFS tone at 16 bits measures).
TEST (Quantizer, RectangularDitherOnATinyToneStaysUnderItsNominalFloor)
{
    const double measured = rmsDb (errorOfTone (4, 2, 0));
    RecordProperty ("rpdf16at120", std::to_string (measured));
    EXPECT_LT (measured, -98.1);
}

class Shaper : public ::testing::TestWithParam<int>
{
};

// With triangular dither the output error is the white new error (rms step/2) filtered by
// 1 - sum c_i z^-(i+1): every third octave from 50 Hz to 20 kHz within 1 dB of that shape.
TEST_P (Shaper, ErrorFollowsTheFilterShape)
{
    const int shaping = GetParam();
    const double rate = 48000.0;
    const int fftSize = 4096;
    const auto e = errorOfTone (4, 1, shaping, 1 << 20, rate);
    const auto bands = thirdOctaves (50.0, 20000.0);
    const auto measured = bandPowers (e, rate, bands, fftSize);

    // The same bands of the theory, through the same window: white power step^2/4 per sample
    // spread over the bins, times |H|^2 at each bin.
    const auto& c = Quantizer::shapingCoefficients (shaping);
    const double step = Quantizer::stepFor (4);
    double windowPower = 0;
    for (int i = 0; i < fftSize; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (2.0 * M_PI * i / fftSize);
        windowPower += w * w;
    }
    for (size_t b = 0; b < bands.size(); ++b)
    {
        double theory = 0;
        for (int k = 0; k * rate / fftSize < bands[b].second; ++k)
        {
            const double f = k * rate / fftSize;
            if (f < bands[b].first)
                continue;
            std::complex<double> h (1.0);
            for (size_t i = 0; i < c.size(); ++i)
                h -= c[i] * std::polar (1.0, -2.0 * M_PI * f / rate * (double) (i + 1));
            theory += std::norm (h) * step * step / 4.0 * windowPower;
        }
        EXPECT_NEAR (10 * std::log10 (measured[b] / theory), 0.0, 1.0)
            << "shaping " << shaping << " band " << bands[b].first << ".." << bands[b].second << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P (Quantizer, Shaper, ::testing::Values (1, 2, 3));

TEST (Quantizer, RectangularDitherWithShapingDrawsNothing)
{
    Quantizer a, b;
    for (int i = 0; i < 5000; ++i)
    {
        const double x = 0.3 * std::sin (i * 0.01);
        ASSERT_EQ (a.quantize (i & 1, x, 4, 2, 2, true, noClip), b.quantize (i & 1, x, 4, 0, 2, true, noClip));
    }
    // The dither sequence is where both started: the next triangular draws agree too.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (a.quantize (0, 0.1, 4, 1, 0, true, noClip), b.quantize (0, 0.1, 4, 1, 0, true, noClip));
}

TEST (Quantizer, ChannelsDrawInOrderAndRunsRepeat)
{
    Quantizer a, b;
    int differ = 0;
    std::vector<double> first;
    for (int i = 0; i < 2000; ++i)
    {
        const double l = a.quantize (0, 0.0001, 4, 1, 1, true, noClip);
        const double r = a.quantize (1, 0.0001, 4, 1, 1, true, noClip);
        differ += l != r;
        first.push_back (l);
        first.push_back (r);
    }
    EXPECT_GT (differ, 500);
    a.reset();
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ (a.quantize ((int) (i & 1), 0.0001, 4, 1, 1, true, noClip), first[i]);
    (void) b;
}

TEST (Quantizer, InactiveMeansNoDitherNoShaping)
{
    Quantizer q;
    for (int i = 0; i < 1000; ++i)
        q.quantize (0, 0.3 * std::sin (i * 0.1), 4, 1, 3, true, noClip);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (q.quantize (0, 0.0, 4, 1, 3, false, noClip), 0.0);
}

struct ClipCase
{
    int wordLength, shaping;
    double limit;
};

class Clip : public ::testing::TestWithParam<ClipCase>
{
};

// Outputs stay on the grid, under the largest grid value below the limit and under the word's
// largest code (a 0 dB limit without shaping would otherwise let +1.0 through).
TEST_P (Clip, OutputOnGridAndWithinTheLimit)
{
    const auto& c = GetParam();
    Quantizer q;
    const double step = Quantizer::stepFor (c.wordLength);
    const double bound = std::min (std::floor (c.limit / step) * step, 1.0 - step);
    double top = 0, bottom = 0;
    for (int i = 0; i < 200000; ++i)
    {
        const double x = 1.2 * std::sin (i * 0.0123) * std::sin (i * 0.00017);
        const double y = q.quantize (i & 1, std::clamp (x, -c.limit, c.limit), c.wordLength, 1, c.shaping, true, c.limit);
        ASSERT_EQ (y / step, std::round (y / step));
        top = std::max (top, y);
        bottom = std::min (bottom, y);
    }
    EXPECT_LE (top, bound);
    EXPECT_GE (bottom, -std::floor (c.limit / step) * step);
    EXPECT_GT (top, bound - 64 * step); // the clip is reached
}

INSTANTIATE_TEST_SUITE_P (Quantizer, Clip,
                          ::testing::Values (ClipCase { 4, 0, 1.0 }, ClipCase { 4, 2, 0.999 }, ClipCase { 0, 0, 1.0 },
                                             ClipCase { 0, 3, 0.999 }, ClipCase { 2, 1, 0.5 }, ClipCase { 3, 0, 0.891 }));

// 16 bits, limit 0.999: nothing passes floor(0.999 x 32768) / 32768.
TEST (Quantizer, SixteenBitsUnderPointNineNineNine)
{
    Quantizer q;
    const double bound = std::floor (0.999 * 32768.0) / 32768.0;
    for (int i = 0; i < 100000; ++i)
        ASSERT_LE (std::abs (q.quantize (0, 0.999 * std::sin (i * 0.3), 4, 1, 3, true, 0.999)), bound);
}
// Both channels at once against the quantiser as it was, sample by sample, for every word length,
// dither and shaper: noise, a tone, values exactly half a step off the grid (ties), values too large
// for the fast rounding, several clip levels, odd run lengths, and runs handed over to the one-
// channel path and back (as the limiter does around silence). Every output must be the same bits.
class StereoRun : public ::testing::TestWithParam<std::tuple<int, int, int>>
{
};

TEST_P (StereoRun, MatchesTheOldQuantiserSampleBySample)
{
    const auto [wordLength, dither, shaping] = GetParam();
    const double step = Quantizer::stepFor (wordLength);
    Quantizer fast;
    parrindel::reference::Quantizer old;
    std::mt19937 rng (7u + (unsigned) (wordLength * 16 + dither * 4 + shaping));
    std::normal_distribution<double> noise (0.0, 0.2);
    std::uniform_int_distribution<int> grid (-30000, 30000);

    const auto sampleAt = [&] (int i, int ch) {
        switch ((i / 97) % 5)
        {
            case 0: return noise (rng);
            case 1: return 0.7 * std::sin (0.013 * i + ch);
            case 2: return (grid (rng) + 0.5) * step; // ties before dither and shaping
            case 3: return (i % 7 == 0) ? (ch == 0 ? 4.0e8 : -1.0e9) : noise (rng);
            default: return (double) grid (rng) * step;
        }
    };
    const double limits[] { noClip, 0.999, 0.5, 1.0 };

    int i = 0;
    for (int run = 0; run < 400; ++run)
    {
        const int count = 1 + (run * 37) % 64;
        double frames[2 * 64], want[2 * 64], limit[64];
        const bool oneByOne = run % 9 == 4;
        const bool inactive = run % 13 == 6;
        for (int k = 0; k < count; ++k, ++i)
        {
            limit[k] = limits[(size_t) ((i / 151) % 4)];
            for (int ch = 0; ch < 2; ++ch)
            {
                frames[2 * k + ch] = sampleAt (i, ch);
                want[2 * k + ch] = old.quantize (ch, frames[2 * k + ch], wordLength, dither, shaping, ! inactive, limit[k]);
            }
        }
        if (oneByOne || inactive)
        {
            for (int k = 0; k < count; ++k)
                for (int ch = 0; ch < 2; ++ch)
                    frames[2 * k + ch] = fast.quantize (ch, frames[2 * k + ch], wordLength, dither, shaping, ! inactive, limit[k]);
        }
        else
        {
            fast.quantizeStereo (frames, limit, count, wordLength, dither, shaping);
        }
        for (int k = 0; k < 2 * count; ++k)
            ASSERT_EQ (frames[k], want[k]) << "run " << run << ", value " << k;
    }
}

INSTANTIATE_TEST_SUITE_P (Quantizer, StereoRun,
                          ::testing::Combine (::testing::Values (0, 2, 4), ::testing::Values (0, 1, 2), ::testing::Values (0, 1, 2, 3)));
} // namespace
