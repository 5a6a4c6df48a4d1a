/*
 * Checks the signal path that turns audio at the host's rate into per-frame measurements, from the
 * window maths, resampling kernels and FFT up to the levels and voicing decisions of the engine.
 * The engine tests prepare an engine for one rate, feed it a generated signal, and only then read
 * its fields directly. Per-frame results are found by passing a frame number through
 * BreathEngine::ring. The signals are computed or come from fixed seeds, so a failure repeats on
 * the next run.
 */
#include "BreathFixtures.h"
#include "effects/elkmoor/dsp/Fft.h"
#include "effects/elkmoor/dsp/ResampleKernel.h"

#include <gtest/gtest.h>

#include <complex>
#include <random>
#include <thread>

using elkmoor::dsp::BreathEngine;
using namespace elkmoortest;

TEST (BesselI0, KnownValues)
{
    const struct
    {
        double x, value;
    } cases[] = { { 0.0, 1.0 }, { 1.0, 1.2660658777520082 }, { 2.5, 3.2898391440501231 }, { 5.0, 27.239871823604442 },
                  { 10.0, 2815.7166284662544 } };
    // The tolerance is relative because the function grows quickly: at x = 10 it allows about
    // 2.8e-11, at x = 0 only 1e-14.
    for (const auto& c : cases)
        EXPECT_NEAR (elkmoor::dsp::besselI0 (c.x), c.value, 1e-14 * c.value) << c.x;
}

TEST (ResampleKernels, ShapesAtTheCommonRates)
{
    // In the rows that resample, halfLength is ten times the larger of up and down, and history is
    // the longest branch plus 7. For 48000, 2 * 1600 + 1 = 3201 taps over 147 branches gives at
    // most 22 per branch, and 22 + 7 = 29. The 44100 row is the identity case, which has no taps
    // but still keeps 16 samples.
    const struct
    {
        int rate, up, down, halfLength, history;
    } cases[] = { { 44100, 1, 1, 0, 16 },      { 48000, 147, 160, 1600, 29 }, { 88200, 1, 2, 20, 48 },
                  { 96000, 147, 320, 3200, 51 }, { 192000, 147, 640, 6400, 95 }, { 22050, 2, 1, 20, 28 } };
    for (const auto& c : cases)
    {
        const auto* k = elkmoor::dsp::kernelForRate (c.rate);
        EXPECT_EQ (k->up, c.up) << c.rate;
        EXPECT_EQ (k->down, c.down) << c.rate;
        EXPECT_EQ (k->halfLength, c.halfLength) << c.rate;
        EXPECT_EQ (k->taps.size(), k->isIdentity() ? 0u : (size_t) (2 * c.halfLength + 1)) << c.rate;
        auto engine = preparedEngine (c.rate);
        EXPECT_EQ (engine->historyLength(), c.history) << c.rate;
        // Every polyphase branch passes DC at unity (within the window's ripple).
        for (int branch = 0; ! k->isIdentity() && branch < k->up; ++branch)
        {
            double sum = 0.0;
            // Branch b owns taps b, b + up, b + 2 * up and so on, and one output sample uses one
            // branch. If the sums differed, a constant input would come out with a ripple that
            // repeats every up outputs.
            for (size_t i = (size_t) branch; i < k->taps.size(); i += (size_t) k->up)
                sum += k->taps[i];
            ASSERT_NEAR (sum, 1.0, 2e-3) << c.rate << " branch " << branch;
        }
    }
}

TEST (ResampleKernels, OneSharedStableKernelPerRate)
{
    const auto* first = elkmoor::dsp::kernelForRate (48000);
    auto a = preparedEngine (48000.0);
    auto b = preparedEngine (48000.0);
    // Moving to another rate and back must find the original 48000 kernel again, not build a
    // second one.
    b->prepare (96000.0, 512, 1.0);
    b->prepare (48000.0, 512, 1.0);
    EXPECT_EQ (a->kernel, first);
    EXPECT_EQ (b->kernel, first);
    const auto* tapsBefore = first->taps.data();

    // Many threads asking at once get the same kernels, and old ones never move.
    std::vector<const elkmoor::dsp::ResampleKernel*> seen (16);
    std::vector<std::thread> threads;
    // Even threads ask for 48000, which already exists, and odd ones for 176400, which this test
    // has not requested before, so its first creation can be contended. Each thread writes only
    // its own slot, so the vector needs no lock, and the joins below must finish before the slots
    // are read.
    for (size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back ([&seen, t] { seen[t] = elkmoor::dsp::kernelForRate (t % 2 ? 176400 : 48000); });
    for (auto& th : threads)
        th.join();
    for (size_t t = 0; t < seen.size(); ++t)
        EXPECT_EQ (seen[t], elkmoor::dsp::kernelForRate (t % 2 ? 176400 : 48000));
    EXPECT_EQ (elkmoor::dsp::kernelForRate (48000), first);
    // The pointer to the kernel could stay the same while its tap storage was reallocated, so the
    // storage address is checked separately.
    EXPECT_EQ (first->taps.data(), tapsBefore);
}

TEST (ResampleKernels, ConvertedSineMatchesTheSineSampledAtTheAnalysisRate)
{
    const struct
    {
        double rate, hz;
    } cases[] = { { 48000.0, 1000.0 }, { 48000.0, 9000.0 }, { 96000.0, 440.0 }, { 96000.0, 15000.0 },
                  { 192000.0, 3000.0 }, { 88200.0, 7000.0 }, { 32000.0, 2000.0 } };
    for (const auto& c : cases)
    {
        auto engine = preparedEngine (c.rate);
        // 0.17 s gives about 7497 samples at 44100 Hz whatever the input rate, enough to pass the
        // 7000 check below and keep the 5000-sample comparison clear of the first 2000.
        std::vector<float> x ((size_t) (c.rate * 0.17));
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = (float) (0.5 * std::sin (2.0 * M_PI * c.hz * (double) i / c.rate));
        run (*engine, x);
        // Compare away from the start, where the converter still reads silence before sample 0.
        double err = 0.0, ref = 0.0;
        const int64_t newest = engine->analysisCount;
        ASSERT_GT (newest, 7000);
        for (int64_t t = newest - 5000; t < newest; ++t)
        {
            // Analysis sample t is compared with the sine at time t / analysisRate with no offset,
            // so a delay left in by the converter fails here just as a gain error would.
            const double expected = 0.5 * std::sin (2.0 * M_PI * c.hz * (double) t / analysisRate);
            const double d = engine->sampleAt (t) - expected;
            err += d * d;
            ref += expected * expected;
        }
        // -55 dB is an error-to-signal power ratio of about 3.2e-6, or roughly 0.18 % in
        // amplitude.
        EXPECT_LT (10.0 * std::log10 (err / ref), -55.0) << c.rate << " Hz rate, " << c.hz << " Hz";
    }
}

TEST (Fft, MatchesADirectDft)
{
    std::mt19937 rng (7);
    std::uniform_real_distribution<double> u (-1.0, 1.0);
    for (int n : { 2, 8, 64, 1024, 2048 })
    {
        elkmoor::dsp::Fft fft;
        fft.prepare (n);
        std::vector<std::complex<double>> x ((size_t) n);
        for (auto& v : x)
            v = { u (rng), u (rng) };
        for (bool inverse : { false, true })
        {
            // The transform works in place, so each direction starts from a fresh copy and x stays
            // intact for the direct sum.
            auto y = x;
            fft.transform (y.data(), inverse);
            double worst = 0.0;
            for (int k = 0; k < n; ++k)
            {
                std::complex<double> sum;
                // Neither direction is scaled: the inverse has no 1/n factor, so a forward and
                // inverse pair multiplies the data by n.
                for (int i = 0; i < n; ++i)
                    sum += x[(size_t) i] * std::polar (1.0, (inverse ? 2.0 : -2.0) * M_PI * (double) k * i / n);
                worst = std::max (worst, std::abs (sum - y[(size_t) k]));
            }
            EXPECT_LT (worst, 1e-12 * n) << n << (inverse ? " inverse" : " forward");
        }
    }
}

TEST (BreathFrontEnd, BandAndFlatnessBins)
{
    auto engine = preparedEngine (44100.0);
    // Bands are half-open and adjoin: each end is the next band's start, so no bin is counted
    // twice or skipped between bins 4 and 371.
    const int starts[] = { 4, 6, 8, 12, 17, 25, 36, 54, 79, 116, 171, 252 };
    const int ends[] = { 6, 8, 12, 17, 25, 36, 54, 79, 116, 171, 252, 372 };
    for (int b = 0; b < 12; ++b)
    {
        EXPECT_EQ (engine->bandStart[(size_t) b], starts[b]) << b;
        EXPECT_EQ (engine->bandEnd[(size_t) b], ends[b]) << b;
    }
    EXPECT_EQ (engine->flatStart, 7);
    EXPECT_EQ (engine->flatEnd, 279);
}

TEST (BreathFrontEnd, FirstFrameWaitsForAnalysisSample870)
{
    auto engine = preparedEngine (44100.0);
    // At 44100 Hz the kernel is the identity, so input and analysis samples correspond one to one.
    // Samples 0 to 869 yield no frame, and the next one, index 870, completes the first.
    std::vector<float> x (870, 0.0f);
    run (*engine, x);
    EXPECT_EQ (engine->framesAnalysed, 0);
    float one = 0.0f;
    engine->process (&one, 1);
    EXPECT_EQ (engine->framesAnalysed, 1);
}

TEST (BreathFrontEnd, SilenceMeasurements)
{
    auto engine = preparedEngine (48000.0);
    run (*engine, std::vector<float> (48000, 0.0f));
    ASSERT_GT (engine->scoredCount, 50);
    // Frame 40 is well past the start, and the check above that more than 50 frames are scored
    // ensures its results are final.
    const int f = BreathEngine::ring (40);
    EXPECT_EQ (engine->energyDb[(size_t) f], -140.0);
    EXPECT_EQ (engine->level20Db[(size_t) f], -140.0);
    EXPECT_EQ (engine->level10Db[(size_t) f], -140.0);
    EXPECT_EQ (engine->aperiodicity[(size_t) f], 1.0);
    EXPECT_EQ (engine->voiced[(size_t) f], 0.0);
    EXPECT_NEAR (engine->flatnessDb[(size_t) f], 0.0, 1e-9);
    for (int b = 0; b < 12; ++b)
    {
        // Silence leaves the same floor in every bin, so a band's share is its bin count over 513.
        // Band 0 holds bins 4 and 5: 10 * log10 (2 / 513) is about -24.09.
        const double bins = engine->bandEnd[(size_t) b] - engine->bandStart[(size_t) b];
        EXPECT_NEAR (engine->bandDb[(size_t) f][(size_t) b], 10.0 * std::log10 (bins / 513.0), 1e-8) << b; // the ratio carries +1e-12
    }
    EXPECT_NEAR (engine->bandDb[(size_t) f][0], -24.1, 0.05);
    EXPECT_EQ (engine->relativeEnergyDb[(size_t) f], 0.0);
}

TEST (BreathFrontEnd, SteadyToneIsVoicedAndNoiseIsNot)
{
    // The -60 dB tone must be unvoiced although its aperiodicity is still required to be below
    // 0.02, so voicing depends on level as well as periodicity.
    const struct
    {
        bool tone;
        double peakDb;
        bool voiced;
    } cases[] = { { true, -20.0, true }, { true, -45.0, true }, { true, -60.0, false }, { false, -20.0, false } };
    for (const auto& c : cases)
    {
        auto engine = preparedEngine (48000.0);
        std::vector<float> x (48000);
        // The xorshift state must start nonzero, since zero would map to itself forever. Scaling
        // by 2^-31 and subtracting 1 maps the 32-bit value to the range -1 to 1.
        uint32_t r = 99;
        const double a = std::pow (10.0, c.peakDb / 20.0);
        for (size_t i = 0; i < x.size(); ++i)
        {
            r ^= r << 13;
            r ^= r >> 17;
            r ^= r << 5;
            x[i] = (float) (a * (c.tone ? std::sin (2.0 * M_PI * 200.0 * (double) i / 48000.0) : (double) r * 0x1p-31 - 1.0));
        }
        run (*engine, x);
        // Frames before 20 are skipped as start-up. The rest are read after the whole signal has
        // run, so the rings must be long enough to still hold frame 20 by then.
        for (int64_t k = 20; k < engine->framesAnalysed; ++k)
        {
            const int f = BreathEngine::ring (k);
            ASSERT_EQ (engine->voiced[(size_t) f] == 1.0, c.voiced) << c.peakDb << " frame " << k;
            if (c.tone)
                ASSERT_LT (engine->aperiodicity[(size_t) f], 0.02) << k;
            else
                ASSERT_GT (engine->aperiodicity[(size_t) f], 0.5) << k;
        }
    }
}

TEST (BreathFrontEnd, ALowVoiceIsVoicedForTheSpeechRulesOnly)
{
    // A voice-like tone (30 equal harmonics, phases spread so no lag short of the
    // period repeats it): at 150 Hz the pitch search finds it; at 72 Hz its period lies past that
    // search, and only the longer search the speech rules read finds it. Noise is neither.
    const struct
    {
        double f0;
        bool voiced, lowVoiced;
    } cases[] = { { 150.0, true, true }, { 72.0, false, true }, { 0.0, false, false } };
    // At 44100 Hz the periods are 294 samples for 150 Hz and 612.5 for 72 Hz. An f0 of 0 selects
    // the noise, which the tone cases overwrite.
    for (const auto& c : cases)
    {
        auto engine = preparedEngine (44100.0);
        std::vector<float> x (44100);
        uint32_t r = 7;
        for (size_t i = 0; i < x.size(); ++i)
        {
            r ^= r << 13;
            r ^= r >> 17;
            r ^= r << 5;
            double v = 0.05 * ((double) r * 0x1p-31 - 1.0);
            if (c.f0 > 0.0)
            {
                v = 0.0;
                for (int h = 1; h <= 30; ++h)
                    v += 0.01 * std::sin (2.0 * M_PI * c.f0 * h * (double) i / 44100.0 + M_PI * h * h / 30.0);
            }
            x[i] = (float) v;
        }
        run (*engine, x);
        for (int64_t k = 20; k < engine->framesAnalysed; ++k)
        {
            const int f = BreathEngine::ring (k);
            ASSERT_EQ (engine->voiced[(size_t) f] == 1.0, c.voiced) << c.f0 << " Hz, frame " << k;
            ASSERT_EQ (engine->lowVoiced[(size_t) f] == 1.0, c.lowVoiced) << c.f0 << " Hz, frame " << k;
        }
    }
}
