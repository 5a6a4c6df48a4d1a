/*
 * Checks a minimum-phase filter design made from per-band levels in dB. Small helpers build band
 * shapes, the design turns a shape into an impulse response, and levelDbAt measures that response
 * at single frequencies, so the gain is judged without a transform from the code under test.
 * Further tests pin the fade at the tail, the clamping of requested lengths, and that
 * bandShapeFilter returns the same samples as designMinimumPhase.
 */
#include "effects/vessarin/dsp/BandShapeFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace vessarin::dsp;

namespace
{
constexpr double pi = 3.14159265358979323846;

// Evaluates the frequency response at one frequency by summing h[n] times a phasor that turns by
// -2 * pi * frequency / rate per sample.
double levelDbAt (const std::vector<double>& h, double frequency, double rate)
{
    std::complex<double> sum;
    const auto step = std::polar (1.0, -2.0 * pi * frequency / rate);
    std::complex<double> phasor (1.0, 0.0);
    for (size_t n = 0; n < h.size(); ++n)
    {
        sum += h[n] * phasor;
        phasor *= step;
        if ((n & 1023) == 1023) // keep the recursive phasor on the unit circle
            phasor /= std::abs (phasor);
    }
    return 20.0 * std::log10 (std::abs (sum));
}

BandShape flat (double db)
{
    BandShape s;
    s.fill (db);
    return s;
}

BandShape tilt()
{
    BandShape s;
    for (int i = 0; i < bandCount; ++i)
        s[(size_t) i] = -6.0 + 12.0 * i / (bandCount - 1);
    return s;
}

BandShape ripple()
{
    BandShape s;
    for (int i = 0; i < bandCount; ++i)
        s[(size_t) i] = 6.0 * std::sin (i / 2.5);
    return s;
}

// Bands 0 to 14 stay at 0 dB, then each band drops 1.5 dB more: band 15 is -1.5 dB, band 16 is -3
// dB.
BandShape highRollOff()
{
    BandShape s;
    for (int i = 0; i < bandCount; ++i)
        s[(size_t) i] = i < 15 ? 0.0 : -1.5 * (i - 14);
    return s;
}
} // namespace

TEST (BandShapeFilter, BandCentres)
{
    const auto& f = bandFrequencies();
    // Index 0 lies 13 third-octaves below 1 kHz, about 49.6 Hz.
    EXPECT_NEAR (f.front(), 1000.0 * std::pow (2.0, -13.0 / 3.0), 1.0e-9);
    EXPECT_NEAR (f[13], 1000.0, 1.0e-9);
    EXPECT_NEAR (f.back(), 16000.0, 1.0e-9);
}

TEST (BandShapeFilter, FlatShapeGivesAnImpulse)
{
    const auto h = designMinimumPhase (flat (0.0), 48000.0, 4096);
    ASSERT_EQ (h.size(), 4096u);
    EXPECT_NEAR (h[0], 1.0, 1.0e-9);
    for (size_t n = 1; n < h.size(); ++n)
        ASSERT_NEAR (h[n], 0.0, 1.0e-9) << n;

    // -200 dB is floored at -160 dB: 1e-8 times an impulse.
    const auto quiet = designMinimumPhase (flat (-200.0), 48000.0, 1024);
    EXPECT_NEAR (quiet[0], 1.0e-8, 1.0e-15);
    for (size_t n = 1; n < quiet.size(); ++n)
        ASSERT_NEAR (quiet[n], 0.0, 1.0e-15);
}

TEST (BandShapeFilter, MagnitudeFollowsTheShapeAtTheBandCentres)
{
    struct Case { const char* name; BandShape shape; };
    const Case shapes[] { { "tilt", tilt() }, { "ripple", ripple() }, { "roll-off", highRollOff() } };
    for (const auto& c : shapes)
        for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        {
            SCOPED_TRACE (testing::Message() << c.name << " at " << rate << " Hz");
            // A fixed duration keeps the frequency resolution equal across rates; 48000 Hz gives
            // 4094 samples, truncated from 4094.4.
            const auto length = (int) (rate * 0.0853);
            const auto h = designMinimumPhase (c.shape, rate, length);
            ASSERT_EQ ((int) h.size(), length);
            for (int b = 0; b < bandCount; ++b)
                EXPECT_NEAR (levelDbAt (h, bandFrequencies()[(size_t) b], rate), c.shape[(size_t) b], 0.5) << "band " << b;
        }
}

TEST (BandShapeFilter, FadesOverTheLastTenthToZero)
{
    // The design's impulse does not depend on the length, so a long design shows the unfaded values.
    const auto full = designMinimumPhase (ripple(), 48000.0, designSize);
    const auto h = designMinimumPhase (ripple(), 48000.0, 4096);
    ASSERT_EQ (h.size(), 4096u);
    for (int k = 0; k < 3687; ++k)
        ASSERT_EQ (h[(size_t) k], full[(size_t) k]) << k;
    // A tenth of 4096, truncated, so the fade starts at 4096 - 409 = 3687.
    const int a = 409;
    for (int k = 3687; k < 4096; ++k)
    {
        // Falling half of an 818-point Hann window: the index runs from 409, where w is almost 1,
        // to 817, where the cosine's argument is a full turn and w is 0.
        const auto w = 0.5 - 0.5 * std::cos (2.0 * pi * (k - 4096 + 2 * a) / (2 * a - 1));
        ASSERT_NEAR (h[(size_t) k], full[(size_t) k] * w, 1.0e-12 * std::abs (full[(size_t) k]) + 1.0e-300) << k;
    }
    EXPECT_EQ (h.back(), 0.0);
    EXPECT_EQ (full.back(), 0.0);
}

TEST (BandShapeFilter, LengthsBeyondTheDesignAreClamped)
{
    const auto h = designMinimumPhase (tilt(), 96000.0, 100000);
    EXPECT_EQ ((int) h.size(), designSize);
    EXPECT_EQ (h.back(), 0.0);
    // Zero and negative lengths give an empty vector.
    EXPECT_TRUE (designMinimumPhase (tilt(), 96000.0, 0).empty());
    EXPECT_TRUE (designMinimumPhase (tilt(), 96000.0, -5).empty());
    EXPECT_EQ (bandShapeFilter (tilt(), 96000.0, 70000).size(), (size_t) designSize);
}

TEST (BandShapeFilter, CacheReturnsTheDesign)
{
    const auto shape = highRollOff();
    const auto designed = designMinimumPhase (shape, 44100.0, 2048);
    // Asked twice so that a repeated request is compared too; the checks after these change the
    // rate, then the length, and must not get this result back.
    EXPECT_EQ (bandShapeFilter (shape, 44100.0, 2048), designed);
    EXPECT_EQ (bandShapeFilter (shape, 44100.0, 2048), designed);
    EXPECT_NE (bandShapeFilter (shape, 48000.0, 2048), designed);
    EXPECT_EQ (bandShapeFilter (shape, 44100.0, 1024).size(), 1024u);
}
