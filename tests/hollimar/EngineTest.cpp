// The engine on signals: filters, static curves, timing, sidechain weighting, link, hum, mix,
// trim, power, bad input and low rates.
#include "effects/hollimar/dsp/Engine.h"
#include "effects/hollimar/dsp/GainCurves.h"
#include "effects/hollimar/dsp/RateDesign.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

namespace
{
using hollimar::Engine;
using hollimar::EngineSettings;
using qmtest::dbToGain;
using qmtest::gainToDb;

// Runs whole signals through a fresh engine and judges levels, reduction readings or exact
// samples, with separate checks of the filter design and the peak scale. Settings go in before
// prepare, which jumps the ramps to them; the other way round, a test that compares from the first
// sample would see a ramp. Settings are also passed to each run, so a test changes them in
// mid-stream by running the same engine again with others. Tests of steady compression share one
// measurement that compares a loud sine with a very quiet one.
std::unique_ptr<Engine> preparedEngine (const EngineSettings& s, double rate = 48000.0, int channels = 2)
{
    auto engine = std::make_unique<Engine>();
    engine->setSettings (s);
    engine->prepare (rate, channels);
    return engine;
}

// Leaves mix, trim, emphasis and hum at their defaults, so a test changes only what it is about.
EngineSettings compressing (double peak, bool limit = false)
{
    EngineSettings s;
    s.peak = peak;
    s.limit = limit;
    return s;
}

// Level change (dB) the engine applies to a steady 1 kHz sine, relative to the same path at
// -80 dBFS (no reduction): the gain reduction as a listener measures it.
double measuredReduction (const EngineSettings& s, double peakDbfs, double hz = 1000.0, double rate = 48000.0)
{
    // Three seconds are run and only the last half second is measured, so the attack has settled:
    // at 48 kHz that is samples 120000 to 144000.
    const auto n = (size_t) (3.0 * rate);
    const auto from = n - (size_t) (0.5 * rate);
    const auto level = [&] (double dbfs)
    {
        // Each level gets its own engine, so no reduction from one run carries into the other.
        auto engine = preparedEngine (s, rate);
        const auto in = qmtest::sine (n, dbfs, hz, rate);
        const auto out = qmtest::run (*engine, s, in);
        return gainToDb (qmtest::rms (out.left, from, n) / qmtest::rms (in, from, n));
    };
    // The quiet run holds every fixed gain of the path, which the subtraction removes. If the
    // quiet sine passes at +3 dB and the loud one at -5 dB, the result is 8 dB; reduction is
    // positive.
    return level (-80.0) - level (peakDbfs);
}

std::complex<double> analogResponse (const hollimar::AnalogPrototype& p, double hz)
{
    // On the imaginary axis, s = j·2πf, the transfer function gives the steady response to a sine
    // of f Hz.
    const std::complex<double> s (0.0, 2.0 * M_PI * hz);
    return (p.alpha * s * s + p.beta * s + p.gamma) / (p.delta * s * s + p.epsilon * s + p.zeta);
}
} // namespace

TEST (HollimarFilters, WeightingAtOneKilohertzIsTheRecordedLevelAtEveryStandardRate)
{
    for (int c = 0; c < hollimar::numRateClasses; ++c)
    {
        const auto rate = hollimar::standardRates[(size_t) c];
        auto engine = preparedEngine ({}, rate);
        EXPECT_EQ (engine->getRateClass(), c);
        // The five stages are read through the address of the first, so the engine has to keep
        // them next to each other in memory, in order.
        const auto h = hollimar::cascadeResponse (&engine->getStage (0), 5, 1000.0, rate);
        EXPECT_NEAR (gainToDb (std::abs (h)), hollimar::rateDesigns[(size_t) c].weightingLevelDb, 1e-9) << rate;
    }
}

TEST (HollimarFilters, EachStageMeetsItsPrototypeAtItsWarpFrequency)
{
    for (const auto rate : hollimar::standardRates)
    {
        const auto& design = hollimar::rateDesigns[(size_t) hollimar::rateClassOf (rate)];
        for (int k = 1; k < 5; ++k)
        {
            const auto& st = design.weighting[(size_t) k];
            const auto proto = hollimar::stagePrototype ((hollimar::ShelfType) st.type, st.frequencyHz, st.q, st.gainDb);
            // A bilinear transform bends the frequency axis and can match the analog filter
            // exactly at one chosen frequency, here the stage's own. That is why the comparison is
            // made there and nowhere else.
            const auto digital = hollimar::bilinear (proto, rate, st.frequencyHz);
            const auto h = hollimar::cascadeResponse (&digital, 1, st.frequencyHz, rate);
            const auto a = analogResponse (proto, st.frequencyHz);
            // The complex difference covers phase as well as magnitude; the tolerance scales with
            // the response.
            EXPECT_NEAR (std::abs (h - a), 0.0, 1e-9 * std::abs (a)) << rate << " stage " << k;
        }
    }
}

TEST (HollimarFilters, WarpStaysBelowNyquistAtLowRates)
{
    // A 13.9 kHz stage at 22.05 kHz: the warp is held at 0.45 of the rate, the poles stay inside.
    for (const auto rate : { 16000.0, 22050.0, 24000.0 })
    {
        // At 22.05 kHz the held warp is 9922.5 Hz, under the Nyquist frequency of 11025 Hz.
        auto engine = preparedEngine (compressing (5.0), rate);
        for (int k = 0; k < Engine::numStages; ++k)
        {
            const auto& c = engine->getStage (k);
            // First-order stages keep their cancelled pole and zero at Nyquist (|a1| = 1 + a2).
            EXPECT_LT (std::abs (c.a2), 1.0) << rate << " stage " << k;
            // Both poles lie inside the unit circle when |a2| < 1 and |a1| < 1 + a2. Equality is
            // allowed for a pole at -1: with the other at 0.5, a1 = 0.5 and a2 = -0.5, so 1 + a2 =
            // 0.5 as well. The small margin is for rounding.
            EXPECT_LE (std::abs (c.a1), 1.0 + c.a2 + 1e-12) << rate << " stage " << k;
        }
    }
}

TEST (HollimarEngine, EmphasisShelfInterpolatesItsRows)
{
    const auto& rows = hollimar::rateDesigns[1].emphasis;
    const auto flat = Engine::emphasisDesign (1, 0.0);
    EXPECT_EQ (flat.gainDb, 0.0);
    EXPECT_EQ (flat.frequencyHz, rows[0].frequencyHz);
    // 37.5 lies halfway between the first two rows. Frequency is interpolated on a logarithmic
    // scale, so 1000 and 4000 Hz would give 2000 and not 2500; Q and gain are interpolated
    // linearly.
    const auto mid = Engine::emphasisDesign (1, 37.5);
    EXPECT_NEAR (mid.frequencyHz, std::sqrt (rows[0].frequencyHz * rows[1].frequencyHz), 1e-9);
    EXPECT_NEAR (mid.q, 0.5 * (rows[0].q + rows[1].q), 1e-12);
    EXPECT_NEAR (mid.gainDb, 0.5 * (rows[0].gainDb + rows[1].gainDb), 1e-12);
    const auto full = Engine::emphasisDesign (1, 100.0);
    EXPECT_NEAR (full.frequencyHz, rows[3].frequencyHz, 1e-9);
    EXPECT_NEAR (full.gainDb, rows[3].gainDb, 1e-12);
}

// Sines from -60 to 0 dBFS at five settings of peak, both modes: the reduction a listener
// measures against the curve at the detector level (level minus the peak setting's offset).
TEST (HollimarEngine, StaticCurveAtFortyEightKilohertz)
{
    for (const bool limit : { false, true })
    {
        std::printf ("%s: measured (expected) dB of reduction\nlevel", limit ? "Limit" : "Compress");
        for (const auto peak : { 0.0, 2.5, 5.0, 7.5, 10.0 })
            std::printf ("   peak %-10.1f", peak);
        std::printf ("\n");
        for (double level = -60.0; level <= 0.0; level += 6.0)
        {
            std::printf ("%5.0f", level);
            for (const auto peak : { 0.0, 2.5, 5.0, 7.5, 10.0 })
            {
                // The offset is subtracted, so a higher peak setting drives the detector harder. A
                // sine at -12 dBFS reaches the curve at about -46.2 dB with peak 0 (offset 34.15)
                // and at about +23.3 dB with peak 10 (offset -35.3).
                const auto expected = hollimar::GainCurves::curveAt (limit ? 1 : 0, level - hollimar::peakToDecibels (peak));
                const auto measured = measuredReduction (compressing (peak, limit), level);
                std::printf ("   %6.2f (%6.2f)", measured, expected);
                EXPECT_NEAR (measured, expected, 0.25) << (limit ? "Limit" : "Compress") << " peak " << peak << " at " << level;
            }
            std::printf ("\n");
        }
    }
}

TEST (HollimarEngine, ReleaseIsTwoStage)
{
    const auto s = compressing (5.0);
    auto engine = preparedEngine (s);
    std::vector<float> in = qmtest::sine (48000, 0.0);
    // One second of tone is followed by two seconds of silence.
    in.resize (48000 + 2 * 48000, 0.0f);
    // Blocks of 48 samples give one reduction reading per millisecond at 48 kHz.
    const auto out = qmtest::run (*engine, s, in, 48);
    // Reading 999 is the last one under the tone. The lambda counts from there: 0.1 s after the
    // tone is index 1099, and 2 s is 2999, the last reading.
    const auto held = out.reduction[999];
    const auto at = [&] (double seconds) { return out.reduction[(size_t) (1000 + seconds * 1000.0) - 1]; };
    std::printf ("reduction %.2f dB held; %.2f at 0.1 s, %.2f at 0.3 s, %.2f at 1 s, %.2f at 2 s\n", held, at (0.1), at (0.3),
                 at (1.0), at (2.0));
    EXPECT_GT (held, 10.0);
    // The two limits need both stages: a fast one that gives up over half the reduction within 0.3
    // s, and a slow one that still holds more than 1 dB after 2 s.
    EXPECT_LT (at (0.3), 0.5 * held);
    EXPECT_GT (at (2.0), 1.0);
}

TEST (HollimarEngine, AttackFollowsAStepWithinMilliseconds)
{
    const auto s = compressing (5.0);
    auto engine = preparedEngine (s);
    std::vector<float> in (4800, 0.0f);
    const auto loud = qmtest::sine (48000, 0.0);
    in.insert (in.end(), loud.begin(), loud.end());
    const auto out = qmtest::run (*engine, s, in, 48);
    const auto settled = out.reduction.back();
    size_t half = 0;
    // The size is tested first, so the search ends at the end of the readings if the level is
    // never reached; half would then be 1100 and fail the 20 ms limit.
    while (half < out.reduction.size() && out.reduction[half] < 0.5 * settled)
        ++half;
    // The 4800 silent samples fill the first 100 readings, so reading 100 covers the first
    // millisecond of the tone and counts as 0 ms.
    const auto ms = (double) half - 100.0;
    std::printf ("step to 0 dBFS: half of %.2f dB after %.0f ms\n", settled, ms);
    EXPECT_GE (ms, 0.0);
    EXPECT_LT (ms, 20.0);
}

TEST (HollimarEngine, EmphasisMakesTheSidechainHearHighFrequenciesMore)
{
    std::printf ("tone Hz   emphasis 0   emphasis 100 (dB of reduction)\n");
    auto flat = compressing (5.0);
    auto bright = flat;
    bright.emphasis = 100.0;
    for (const auto hz : { 100.0, 1000.0, 3000.0, 10000.0 })
    {
        // The quiet reference uses the same tone, so the audio path's own response at that
        // frequency cancels and only the sidechain's weighting shows.
        const auto a = measuredReduction (flat, -10.0, hz);
        const auto b = measuredReduction (bright, -10.0, hz);
        std::printf ("%7.0f %12.2f %14.2f\n", hz, a, b);
        // 1 kHz lies between the two cases and is printed without a check.
        if (hz >= 3000.0)
        {
            EXPECT_GT (b, a + 1.0) << hz;
        }
        else if (hz <= 100.0)
        {
            EXPECT_NEAR (b, a, 0.3) << hz;
        }
    }
}

TEST (HollimarEngine, ALoudLeftCompressesTheRightEqually)
{
    const auto s = compressing (7.0);
    const size_t n = 96000;
    const auto left = qmtest::sine (n, 0.0);
    const auto right = qmtest::sine (n, -40.0, 440.0);
    auto linked = preparedEngine (s);
    const auto both = qmtest::run (*linked, s, left, 512, &right);
    auto alone = preparedEngine (s);
    const std::vector<float> silent (n, 0.0f);
    const auto rightOnly = qmtest::run (*alone, s, silent, 512, &right);
    // Both runs have the same right input, so the ratio of their right outputs is the reduction
    // the loud left adds. Only the second half counts, after the attack has settled.
    const auto dropRight = gainToDb (qmtest::rms (rightOnly.right, n / 2, n) / qmtest::rms (both.right, n / 2, n));
    const auto dropLeft = measuredReduction (s, 0.0);
    EXPECT_NEAR (dropRight, dropLeft, 0.3);
    // Guards against a pass in which neither side is compressed and both drops are near zero.
    EXPECT_GT (dropRight, 5.0);
}

TEST (HollimarEngine, SilenceGivesExactZerosWithHumOff)
{
    for (const bool limit : { false, true })
    {
        auto s = compressing (10.0, limit);
        s.emphasis = 60.0;
        auto engine = preparedEngine (s);
        const std::vector<float> silent (48000, 0.0f);
        const auto out = qmtest::run (*engine, s, silent);
        EXPECT_EQ (qmtest::peak (out.left), 0.0);
        EXPECT_EQ (qmtest::peak (out.right), 0.0);
        EXPECT_EQ (engine->inputPeak.load(), 0.0f);
        EXPECT_EQ (engine->outputPeak.load(), 0.0f);
        // Limit has to read exactly zero on silence, while Compress may keep a tiny remainder.
        if (limit)
        {
            EXPECT_EQ (engine->gainReductionPeak.load(), 0.0f);
        }
        else
        {
            EXPECT_LT (engine->gainReductionPeak.load(), 1e-7f);
        }
    }
}

TEST (HollimarEngine, HumLevelsAndFade)
{
    // The noise under the hum is the same sequence at 50 and 60 Hz (same seeds), so the
    // difference of the two runs holds the two tones alone.
    const std::vector<float> silent (2 * 48000, 0.0f);
    const auto humRun = [&silent] (int hum)
    {
        EngineSettings s;
        s.hum = hum;
        auto engine = preparedEngine (s);
        return qmtest::run (*engine, s, silent).left;
    };
    const auto fifty = humRun (1);
    const auto sixty = humRun (2);
    std::vector<float> tones (fifty.size());
    for (size_t i = 0; i < tones.size(); ++i)
        tones[i] = fifty[i] - sixty[i];

    struct Row
    {
        double hz, expectedDb;
    };
    const Row rows[] { { 50.0, -98.9 }, { 100.0, -107.5 }, { 150.0, -108.5 }, { 60.0, -98.6 }, { 120.0, -107.5 }, { 180.0, -108.6 } };
    for (const auto& row : rows)
    {
        // Two seconds hold a whole number of cycles of every listed tone, 100 of them at 50 Hz, so
        // the tones don't leak into each other's readings. The 60 Hz series enters the difference
        // with its sign turned, which doesn't change its RMS.
        const auto level = gainToDb (qmtest::toneRms (tones, 0, tones.size(), row.hz, 48000.0));
        std::printf ("hum %3.0f Hz: %.2f dBFS RMS\n", row.hz, level);
        EXPECT_NEAR (level, row.expectedDb, 0.3) << row.hz;
    }
    // Noise rides under the hum: its level over the whole band.
    const auto total = gainToDb (qmtest::rms (fifty, 0, fifty.size()));
    std::printf ("hum 50 Hz with noise: %.2f dBFS RMS in all\n", total);
    EXPECT_GT (total, -99.0);
    EXPECT_LT (total, -80.0);

    // Off after on: the hum fades out within 50 ms and leaves exact zeros.
    EngineSettings on;
    on.hum = 1;
    auto engine = preparedEngine (on);
    qmtest::run (*engine, on, std::vector<float> (4800, 0.0f));
    // The same engine goes on with default settings, so the hum has to fade from its running
    // level.
    const auto out = qmtest::run (*engine, EngineSettings {}, std::vector<float> (4800, 0.0f));
    // Sound in the first 100 samples shows a fade and not a cut; sample 2400 is 50 ms at 48 kHz.
    EXPECT_GT (qmtest::peak (out.left, 0, 100), 0.0);
    EXPECT_EQ (qmtest::peak (out.left, 2400), 0.0);
}

TEST (HollimarEngine, TheTwoChannelsGetDifferentNoiseThatRepeatsAfterPrepare)
{
    EngineSettings s;
    s.hum = 2;
    auto engine = preparedEngine (s);
    const std::vector<float> silent (4800, 0.0f);
    const auto a = qmtest::run (*engine, s, silent);
    // Preparing again restarts the noise from its seeds, so the second run has to match the first
    // bit for bit.
    engine->prepare (48000.0, 2);
    const auto b = qmtest::run (*engine, s, silent);
    EXPECT_EQ (a.left, b.left);
    EXPECT_NE (a.left, a.right);
}

TEST (HollimarEngine, MixZeroIsTheInputTimesTrim)
{
    EngineSettings s = compressing (8.0);
    s.mix = 0.0;
    s.trim = 6.0;
    auto engine = preparedEngine (s);
    const auto in = qmtest::noise (48000, 7, -12.0);
    const auto out = qmtest::run (*engine, s, in);
    const auto trim = std::pow (10.0, 6.0 / 20.0);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ (out.left[i], (float) ((double) in[i] * trim)) << i;
}

TEST (HollimarEngine, PowerOffFadesToTheExactInputWithinTenMilliseconds)
{
    auto s = compressing (8.0);
    auto engine = preparedEngine (s);
    const auto in = qmtest::noise (48000, 3, -12.0);
    // Fills the filters and the detector first, so the power goes off in the middle of active
    // compression.
    qmtest::run (*engine, s, in);
    auto off = s;
    off.active = false;
    const auto out = qmtest::run (*engine, off, in, 64);
    // 480 samples are 10 ms at 48 kHz; from there on the output has to equal the input exactly.
    for (size_t i = 480; i < in.size(); ++i)
        ASSERT_EQ (out.left[i], in[i]) << i;
    // The fade is gradual: no step larger than the signal's own in the first 10 ms.
    EXPECT_NE (out.left[100], in[100]);

    // Right after prepare and after a reset the change is immediate.
    auto fresh = preparedEngine (off);
    const auto direct = qmtest::run (*fresh, off, in);
    EXPECT_EQ (direct.left, in);
    auto snapped = preparedEngine (s);
    snapped->setSettings (off);
    // The reset has to follow setSettings: it makes the engine take the new power state at once
    // instead of fading to it.
    snapped->reset();
    EXPECT_EQ (qmtest::run (*snapped, off, in).left, in);
}

TEST (HollimarEngine, BadSamplesCountAsSilence)
{
    auto s = compressing (10.0);
    s.hum = 1;
    auto engine = preparedEngine (s);
    auto in = qmtest::sine (4800, -6.0);
    in[10] = std::numeric_limits<float>::quiet_NaN();
    in[200] = std::numeric_limits<float>::infinity();
    in[300] = -std::numeric_limits<float>::infinity();
    // The largest float is finite, so a test for NaN and infinity alone lets it through, yet its
    // square overflows a float.
    in[400] = std::numeric_limits<float>::max();
    const auto out = qmtest::run (*engine, s, in);
    // The whole output is checked because one NaN that enters a recursive filter stays in its
    // state and spoils every later sample.
    for (const auto v : out.left)
        ASSERT_TRUE (std::isfinite (v));
}

TEST (HollimarEngine, LowRatesStayFiniteAndCompress)
{
    for (const auto rate : { 16000.0, 22050.0 })
    {
        const auto reduction = measuredReduction (compressing (7.0), 0.0, 1000.0, rate);
        EXPECT_TRUE (std::isfinite (reduction));
        EXPECT_GT (reduction, 5.0) << rate;
    }
}

TEST (HollimarEngine, BlockSizesGiveTheSameOutput)
{
    auto s = compressing (6.0);
    s.emphasis = 40.0;
    s.hum = 1;
    const auto in = qmtest::noise (24000, 11, -12.0);
    std::vector<float> reference;
    // The first size sets the reference. 37 doesn't divide 24000, so that run ends on a block of
    // 24 samples; 1 puts a block boundary at every sample. Exact equality means that no ramp,
    // detector or hum phase may depend on where blocks begin.
    for (const int block : { 512, 37, 1 })
    {
        auto engine = preparedEngine (s);
        const auto out = qmtest::run (*engine, s, in, block);
        if (reference.empty())
            reference = out.left;
        else
            EXPECT_EQ (out.left, reference) << block;
    }
}

TEST (HollimarEngine, OtherRatesUseTheNearestDesign)
{
    // Rates outside the table fall to its ends, 384 kHz to class 5 and 8 kHz to class 0.
    EXPECT_EQ (hollimar::rateClassOf (60000.0), 1);
    EXPECT_EQ (hollimar::rateClassOf (44100.0), 0);
    EXPECT_EQ (hollimar::rateClassOf (384000.0), 5);
    EXPECT_EQ (hollimar::rateClassOf (8000.0), 0);
    EXPECT_DOUBLE_EQ (std::pow (10.0, -hollimar::peakToDecibels (0.0) / 20.0), std::pow (10.0, -34.1516098516757 / 20.0));
    EXPECT_NEAR (std::pow (10.0, -hollimar::peakToDecibels (10.0) / 20.0), 58.5, 0.05);
    // Peak 2.5 lies halfway between two table values and gives their mean in decibels, about
    // 9.153.
    EXPECT_NEAR (hollimar::peakToDecibels (2.5), 0.5 * (14.151609851675701 + 4.154823165198728), 1e-12);
}
