#include "effects/vessarin/dsp/DecayAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace vessarin::dsp;

namespace
{
constexpr double pi = 3.14159265358979323846;

/** amplitude × e^(-6.9078 t / t60): falls 60 dB in t60 seconds. */
double envelope (double seconds, double t60)
{
    return std::exp (-3.0 * std::log (10.0) * seconds / t60);
}
} // namespace

TEST (DecayResponseLength, FollowsTheTimeBetweenTwoAndFourteenSeconds)
{
    const struct
    {
        double time, rate;
        int samples;
    } cases[] {
        { 2.4, 24000.0, 201600 },  // 8.4 s
        { 0.4, 24000.0, 48000 },   // 1.4 s raised to 2 s
        { 6.0, 24000.0, 336000 },  // 21 s limited to 14 s
        { 4.0, 24000.0, 336000 },  // exactly 14 s
        { 1.0, 48000.0, 168000 },  // 3.5 s
        { std::numeric_limits<double>::quiet_NaN(), 24000.0, 48000 },
        { 0.0, 24000.0, 48000 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (decayResponseLength (c.time, c.rate), c.samples) << c.time << " s at " << c.rate << " Hz";
}

// Broadband noise that falls 60 dB in 1.2 s, measured against a nominal 2.4 s: every band 0.5.
TEST (MeasureBandDecays, NoiseDecayGivesItsRatioInEveryBand)
{
    const double fs = 24000.0, nominal = 2.4;
    const int n = decayResponseLength (nominal, fs);
    std::mt19937 random (11);
    std::normal_distribution<double> noise;
    std::vector<double> response ((size_t) n);
    for (int k = 0; k < n; ++k)
        response[(size_t) k] = noise (random) * envelope (k / fs, 1.2);

    const auto ratios = measureBandDecays (response.data(), n, fs, nominal);
    ASSERT_EQ (ratios.size(), 8u);
    // Narrow low bands hold few independent modes of the noise, so their decay curves scatter more.
    const double tolerance[8] { 0.08, 0.05, 0.03, 0.03, 0.03, 0.03, 0.03, 0.03 };
    for (size_t b = 0; b < 8; ++b)
        EXPECT_NEAR (ratios[b], 0.5, tolerance[b]) << decayBandCentresHz[b] << " Hz";
}

// Decaying sines at two band centres: each band reports its own sine's decay.
TEST (MeasureBandDecays, EachBandMeasuresItsOwnDecay)
{
    const double fs = 24000.0, nominal = 2.0;
    const int n = decayResponseLength (nominal, fs);
    std::vector<double> response ((size_t) n);
    for (int k = 0; k < n; ++k)
    {
        const double t = k / fs;
        response[(size_t) k] = std::sin (2 * pi * 250.0 * t) * envelope (t, 3.0)
                               + std::sin (2 * pi * 4000.0 * t) * envelope (t, 0.5);
    }
    const auto ratios = measureBandDecays (response.data(), n, fs, nominal);
    ASSERT_EQ (ratios.size(), 8u);
    EXPECT_NEAR (ratios[2], 1.5, 0.05);  // 250 Hz: 3 s against 2 s
    EXPECT_NEAR (ratios[6], 0.25, 0.02); // 4 kHz: 0.5 s against 2 s
}

// Without any energy no band has a slope: the first takes 1 and the others repeat it.
TEST (MeasureBandDecays, SilenceRepeatsTheFallbackRatio)
{
    std::vector<double> silence (48000, 0.0);
    EXPECT_EQ (measureBandDecays (silence.data(), (int) silence.size(), 24000.0, 2.4), std::vector<double> (8, 1.0));
}

TEST (MeasureBandDecays, AStopRequestAbandonsTheMeasurement)
{
    std::vector<double> response (48000, 0.0);
    response[0] = 1.0;
    EXPECT_TRUE (measureBandDecays (response.data(), (int) response.size(), 24000.0, 2.4, [] { return true; }).empty());
}

TEST (AnalyseDecay, DefaultSettingsGiveEightFinitePositiveRatios)
{
    const auto ratios = analyseDecay (ReverbSettings {}, 24000.0);
    ASSERT_EQ (ratios.size(), 8u);
    for (const double r : ratios)
    {
        EXPECT_TRUE (std::isfinite (r));
        EXPECT_GT (r, 0.0);
    }
}

TEST (AnalyseDecay, TheEchoTypeHasNoNetworkToMeasure)
{
    ReverbSettings echo;
    echo.type = 10;
    EXPECT_TRUE (analyseDecay (echo, 24000.0).empty());
}

TEST (AnalyseDecay, AStopRequestGivesAnEmptyResult)
{
    int polls = 0;
    EXPECT_TRUE (analyseDecay (ReverbSettings {}, 24000.0, [&] { return ++polls > 3; }).empty());
    EXPECT_GT (polls, 3);
}

// Settings-road designs (time 3 s, no reference preset) measured on their own tail networks:
// flat without damping, the top bands shortened by the treble decay, the bottom bands lengthened
// by the bass decay.
TEST (AnalyseDecay, TheBandsFollowTheDampingControls)
{
    const struct
    {
        double bassDecay, bassHz, trebleDecay;
        double low[2], middle[2], high[2]; // ranges of the 63 Hz, 1 kHz and 8 kHz ratios
    } cases[] {
        { 1.0, 492.0, 1.0, { 0.9, 1.1 }, { 0.9, 1.1 }, { 0.9, 1.1 } },
        { 1.0, 492.0, 0.3, { 0.9, 1.1 }, { 0.75, 1.0 }, { 0.25, 0.5 } },
        { 1.8, 300.0, 1.0, { 1.5, 2.0 }, { 0.9, 1.1 }, { 0.9, 1.1 } },
    };
    for (const auto& c : cases)
    {
        ReverbSettings s;
        s.time = 3.0;
        s.bassDecay = c.bassDecay;
        s.bassFreq = c.bassHz;
        s.trebleDecay = c.trebleDecay;
        const auto r = analyseDecay (s, 24000.0);
        ASSERT_EQ (r.size(), 8u);
        const auto where = "bass " + std::to_string (c.bassDecay) + ", treble " + std::to_string (c.trebleDecay);
        EXPECT_GE (r[0], c.low[0]) << where;
        EXPECT_LE (r[0], c.low[1]) << where;
        EXPECT_GE (r[4], c.middle[0]) << where;
        EXPECT_LE (r[4], c.middle[1]) << where;
        EXPECT_GE (r[7], c.high[0]) << where;
        EXPECT_LE (r[7], c.high[1]) << where;
    }
}

TEST (ModelDecayRatio, UnitRatiosGiveOneEverywhere)
{
    for (const double f : { 20.0, 63.0, 492.0, 2008.0, 8000.0, 20000.0 })
        for (const double t : { 0.3, 2.4, 12.0 })
            EXPECT_DOUBLE_EQ (modelDecayRatio (f, 48000.0, t, 1.0, 492.0, 1.0, 2008.0), 1.0) << f << " Hz, " << t << " s";
}

// The pack's damping laws bring the far ends to the set ratios and leave the middle alone.
TEST (ModelDecayRatio, FollowsTheDecayControls)
{
    const struct
    {
        double f, bassDecay, bassHz, trebleDecay, trebleHz, expected, tolerance;
    } cases[] {
        { 100, 1.0, 250, 0.8, 2008, 1.0, 0.02 },     // below a mild treble corner: untouched
        { 12000, 1.0, 250, 0.8, 2008, 0.8, 0.03 },   // far above it: the set ratio
        { 12000, 1.0, 250, 0.45, 2008, 0.45, 0.06 }, // inside the blend of the two high laws
        { 12000, 1.0, 250, 0.2, 2008, 0.2, 0.05 },   // the strong law alone
        { 40, 1.5, 250, 1.0, 4000, 1.5, 0.08 },      // below the bass corner: the bass ratio
        { 40, 0.5, 250, 1.0, 4000, 0.5, 0.05 },
        { 4000, 1.5, 250, 1.0, 8000, 1.0, 0.03 },    // well above the bass corner: untouched
    };
    for (const auto& c : cases)
        EXPECT_NEAR (modelDecayRatio (c.f, 48000.0, 2.4, c.bassDecay, c.bassHz, c.trebleDecay, c.trebleHz), c.expected, c.tolerance)
            << c.f << " Hz, bass " << c.bassDecay << ", treble " << c.trebleDecay;

    // Falls steadily with the treble decay at the top.
    double previous = 0.0;
    for (const double t : { 0.2, 0.4, 0.6, 0.8, 1.0 })
    {
        const double r = modelDecayRatio (16000.0, 48000.0, 2.4, 1.0, 492.0, t, 2008.0);
        EXPECT_GT (r, previous) << t;
        previous = r;
    }
}

TEST (ModelDecayRatio, MissingLawsReadAsTransparent)
{
    const DataPack empty;
    EXPECT_DOUBLE_EQ (modelDecayRatio (10000.0, 48000.0, 2.4, 0.5, 492.0, 0.3, 2008.0, empty), 1.0);
}
