/*
 * Feeds synthetic tones, speech scenes and a labelled corpus through a prepared breath engine and
 * measures how its output differs from its input. For the scene tests, ratedScene resamples a
 * scene and scales its ranges, run pushes the samples through the engine, and changeDb or
 * worstWindowChangeDb compares the two sides. The output is late by latency() samples, so ranges
 * are kept as input positions and shifted only where the output is read. Settings are written
 * after preparedEngine returns and before the samples they are meant to affect. Tests that change
 * a setting mid-run, query single frames or run under the real-time guard call process directly,
 * which works in place.
 */
#include "BreathFixtures.h"
#include "tests/support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using elkmoor::dsp::BreathEngine;
using namespace elkmoortest;

namespace
{
std::vector<float> sine (double rate, double hz, double peakDb, double seconds)
{
    std::vector<float> x ((size_t) (rate * seconds));
    // Peak decibels to linear amplitude: -20 dB gives 0.1, -6 dB about 0.501.
    const double a = std::pow (10.0, peakDb / 20.0);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = (float) (a * std::sin (2.0 * M_PI * hz * (double) i / rate));
    return x;
}

/** The scene at a rate, with its ranges in that rate's samples. */
struct RatedScene
{
    std::vector<float> x;
    // Half-open ranges of input positions; add the engine's latency to find the same sound in the
    // output.
    int64_t breathStart, breathEnd, phrase1Start, phrase1End, phrase2Start, phrase2End;
};

// Builds the scene at the analysis rate first, then resamples it, so one seed gives the same
// material at each rate and only the positions scale.
RatedScene ratedScene (double rate, uint64_t seed, double breathPeakDb, double breathSeconds = 0.4)
{
    const auto s = makeScene (seed, breathSeconds, breathPeakDb);
    const double k = rate / analysisRate;
    const auto at = [k] (int64_t t) { return (int64_t) std::llround ((double) t * k); };
    // The first phrase is taken to start 0.5 s in and the second to end 1.5 s before the scene
    // does. With a latency of one second, the last range still ends half a second inside the
    // output after the shift.
    return { toRate (s.samples, rate), at (s.breathStart), at (s.breathEnd), at ((int64_t) (0.5 * analysisRate)),
             at (s.firstPhraseEnd), at (s.secondPhraseStart), at ((int64_t) s.samples.size() - (int64_t) (1.5 * analysisRate)) };
}

/** Level change (dB) of the engine's output against its input over [from, to) of the input. */
double changeDb (const std::vector<float>& in, const std::vector<float>& out, int latency, int64_t from, int64_t to)
{
    // Negative when the engine lowered the range. Only the output side is shifted, so both levels
    // cover the same stretch of sound.
    return rmsDb (out, from + latency, to + latency) - rmsDb (in, from, to);
}

/** Largest change (dB) of 20 ms windows of speech (input above -50 dBFS) over [from, to). */
double worstWindowChangeDb (const std::vector<float>& in, const std::vector<float>& out, int latency, double rate,
                            int64_t from, int64_t to)
{
    // 20 ms is 960 samples at 48 kHz and 882 at 44.1 kHz. Windows do not overlap, and a remainder
    // shorter than one window is not measured.
    const auto w = (int64_t) (0.02 * rate);
    // Stays 0 when no window is loud enough to count. The absolute value below makes a boost weigh
    // as much as a cut.
    double worst = 0.0;
    for (int64_t s = from; s + w <= to; s += w)
        if (rmsDb (in, s, s + w) > -50.0)
            worst = std::max (worst, std::abs (changeDb (in, out, latency, s, s + w)));
    return worst;
}
} // namespace

// The parameter is the sample rate in Hz; the tests that use it derive their sample counts from it
// rather than from fixed numbers.
class BreathEngineAtRate : public ::testing::TestWithParam<double>
{
};

TEST_P (BreathEngineAtRate, SineComesOutDelayedByTheLatencyBitForBit)
{
    const double rate = GetParam();
    auto engine = preparedEngine (rate);
    // The latency is one second of samples. This is an assertion because the loops below use the
    // latency as an index offset.
    ASSERT_EQ (engine->latency(), (int) std::lround (rate));
    // 2.5 s of tone leaves 1.5 s to compare once the first second of output has gone to the delay.
    const auto in = sine (rate, 440.0, -12.0, 2.5);
    const auto out = run (*engine, in);
    const int latency = engine->latency();
    for (int i = 0; i < latency; ++i)
        ASSERT_EQ (out[(size_t) i], 0.0f) << "sample " << i;
    // Exact equality, not a tolerance: where nothing is lowered the engine must pass samples
    // through without any arithmetic that rounds.
    for (size_t i = (size_t) latency; i < out.size(); ++i)
        ASSERT_EQ (out[i], in[i - (size_t) latency]) << "sample " << i;
}

TEST_P (BreathEngineAtRate, LowersABreathBetweenPhrasesAndLeavesTheSpeech)
{
    const double rate = GetParam();
    const auto scene = ratedScene (rate, 11, -40.0);
    auto engine = preparedEngine (rate);
    const auto out = run (*engine, scene.x);
    const int latency = engine->latency();

    // Only the middle half of the breath is measured, which keeps the fades at its edges out of
    // the figure. A breath of 19200 samples gives a quarter of 4800 and a measured stretch of
    // 9600.
    const int64_t quarter = (scene.breathEnd - scene.breathStart) / 4;
    const double breathDrop = -changeDb (scene.x, out, latency, scene.breathStart + quarter, scene.breathEnd - quarter);
    EXPECT_GE (breathDrop, 60.0);

    EXPECT_LT (worstWindowChangeDb (scene.x, out, latency, rate, scene.phrase1Start, scene.phrase1End), 0.1);
    EXPECT_LT (worstWindowChangeDb (scene.x, out, latency, rate, scene.phrase2Start, scene.phrase2End), 0.1);
    RecordProperty ("breathDropDb", std::to_string (breathDrop));
}

TEST_P (BreathEngineAtRate, ChartColumnsSpanFiveSeconds)
{
    const double rate = GetParam();
    auto engine = preparedEngine (rate);
    // Five seconds shared among 600 columns. At 44.1 kHz that is 367.5, which lround takes away
    // from zero to 368; at 48 kHz it is exactly 400.
    const int expected = (int) std::lround (rate * 5.0 / 600.0);
    EXPECT_EQ (engine->columnLength(), expected);
    const auto in = sine (rate, 300.0, -20.0, 1.5);
    run (*engine, in);
    // The integer division counts full columns only: 72000 samples at 48 kHz make 180, while 66150
    // at 44.1 kHz make 179 with a part column left over.
    EXPECT_EQ (engine->chartCount.load(), (int64_t) in.size() / expected);
}

INSTANTIATE_TEST_SUITE_P (Rates, BreathEngineAtRate, ::testing::Values (44100.0, 48000.0, 96000.0, 192000.0));

// Literal lengths, so a mistake shared by the engine and the formula in the parameterised test
// would still show.
TEST (BreathEngineColumns, LengthsAtTheCommonRates)
{
    const struct
    {
        double rate;
        int samples;
    } cases[] = { { 44100.0, 368 }, { 48000.0, 400 }, { 96000.0, 800 }, { 192000.0, 1600 } };
    for (const auto& c : cases)
        EXPECT_EQ (preparedEngine (c.rate)->columnLength(), c.samples) << c.rate;
}

TEST (BreathEngineReduction, BreathFallsByTheSetReduction)
{
    const struct
    {
        // The accepted drop is a band around the setting, since the measured level need not match
        // it exactly. The deepest setting asks for at least 60 dB with a very wide upper limit,
        // and 0 dB must leave the breath as it was.
        double reductionDb, minDrop, maxDrop;
    } cases[] = { { -80.0, 60.0, 400.0 }, { -40.0, 38.0, 41.0 }, { -20.0, 18.5, 20.5 }, { -6.0, 5.0, 6.5 }, { 0.0, -0.01, 0.01 } };
    const auto scene = ratedScene (48000.0, 21, -38.0, 0.5);
    for (const auto& c : cases)
    {
        // A new engine for each case, so no gain or decision carries over from the previous
        // reduction.
        auto engine = preparedEngine (48000.0);
        engine->settings.reduction = c.reductionDb;
        const auto out = run (*engine, scene.x);
        const int64_t quarter = (scene.breathEnd - scene.breathStart) / 4;
        const double drop = -changeDb (scene.x, out, engine->latency(), scene.breathStart + quarter, scene.breathEnd - quarter);
        EXPECT_GE (drop, c.minDrop) << c.reductionDb;
        EXPECT_LE (drop, c.maxDrop) << c.reductionDb;
    }
}

TEST (BreathEngineChunks, SameOutputInChunksOf1_37And512)
{
    const auto scene = ratedScene (48000.0, 31, -42.0);
    std::vector<float> reference;
    // 512 runs first and becomes the reference. 37 is odd, so its block edges drift against any
    // power-of-two frame grid, and 1 puts an edge at every sample.
    for (int chunk : { 512, 37, 1 })
    {
        auto engine = preparedEngine (48000.0);
        const auto out = run (*engine, scene.x, chunk);
        if (reference.empty())
            reference = out;
        else
            ASSERT_EQ (out, reference) << "chunk " << chunk;
    }
}

TEST (BreathEngineRealtime, ProcessNeitherAllocatesNorLocks)
{
    const auto scene = ratedScene (48000.0, 41, -40.0);
    auto engine = preparedEngine (48000.0);
    engine->settings.roomTone = true;
    auto x = scene.x;
    // Created after the scene, the engine and the working copy, so their allocations happen before
    // it exists. Anything added between here and the hits() check is under its watch too.
    qmtest::RealtimeGuard guard;
    for (size_t pos = 0; pos < x.size(); pos += 512)
        engine->process (x.data() + pos, (int) std::min<size_t> (512, x.size() - pos));
    EXPECT_EQ (guard.hits(), 0) << guard.allocations() << " allocations, " << guard.locks() << " locks";
}

TEST (BreathEngineSwitch, InactiveGivesTheDelayedInputAfterTenMs)
{
    const double rate = 48000.0;
    const auto scene = ratedScene (rate, 51, -40.0);
    auto engine = preparedEngine (rate);
    auto x = scene.x;
    const auto switchAt = (size_t) scene.breathStart; // the breath is still a second away in the output
    engine->process (x.data(), 0);
    for (size_t pos = 0; pos < x.size(); pos += 480)
    {
        // Written once per block, so the switch takes effect at the first block that starts at or
        // after switchAt, not at switchAt itself.
        engine->settings.active = pos < switchAt;
        engine->process (x.data() + pos, (int) std::min<size_t> (480, x.size() - pos));
    }
    const int latency = engine->latency();
    // Rounds up to that block's start. With switchAt at 1000, the blocks at 480 and 960 are still
    // active and the one at 1440 is the first inactive one: (1000 + 479) / 480 is 3, times 480 is
    // 1440.
    const auto switched = ((switchAt + 479) / 480) * 480;
    // 480 samples are the 10 ms allowed for the change-over. After that the output must equal the
    // delayed input exactly, breath included.
    for (size_t i = switched + 480; i < x.size(); ++i)
        ASSERT_EQ (x[i], i >= (size_t) latency ? scene.x[i - (size_t) latency] : 0.0f) << i;
    // Switching off must not change the reported delay, or a host's alignment would shift.
    EXPECT_EQ (engine->latency(), 48000);
}

TEST (BreathEngineRoomTone, NoiseOnlyWhereLoweredAndBelowMinus80dBFS)
{
    const double rate = 48000.0;
    const auto scene = ratedScene (rate, 61, -40.0);
    auto engine = preparedEngine (rate);
    engine->settings.roomTone = true;
    const auto out = run (*engine, scene.x);
    const int latency = engine->latency();
    const int64_t quarter = (scene.breathEnd - scene.breathStart) / 4;
    double peak = 0.0;
    for (int64_t i = scene.breathStart + quarter; i < scene.breathEnd - quarter; ++i)
        peak = std::max (peak, (double) std::abs (out[(size_t) (i + latency)]));
    // 1e-4 is -80 dBFS as a linear peak; the extra 1e-7 is room for float rounding.
    EXPECT_LE (peak, 1.0e-4 + 1e-7);
    EXPECT_GT (peak, 1.0e-5); // the room tone is there

    // Digital silence must stay exactly zero even with room tone on, so the noise cannot appear
    // merely because the setting is set. Three seconds of input reach two seconds past the
    // latency.
    auto silent = preparedEngine (rate);
    silent->settings.roomTone = true;
    const auto quiet = run (*silent, std::vector<float> ((size_t) (3 * rate), 0.0f));
    for (float v : quiet)
        ASSERT_EQ (v, 0.0f);
}

TEST (BreathEngineMonitor, OutputsThePartTakenAway)
{
    const double rate = 48000.0;
    const auto scene = ratedScene (rate, 71, -40.0);
    auto engine = preparedEngine (rate);
    engine->settings.monitor = true;
    const auto out = run (*engine, scene.x);
    const int latency = engine->latency();
    EXPECT_LT (rmsDb (out, scene.phrase1Start + latency, scene.phrase1End - (int64_t) (0.05 * rate) + latency), -120.0);
    const int64_t quarter = (scene.breathEnd - scene.breathStart) / 4;
    // The part taken away is nearly the whole breath. If 0.001 of the amplitude stays in the
    // normal output, the removed part is 0.999 of it, less than 0.01 dB under the input.
    EXPECT_NEAR (changeDb (scene.x, out, latency, scene.breathStart + quarter, scene.breathEnd - quarter), 0.0, 0.1);
}

TEST (BreathEngineInput, NonFiniteSamplesEnterAsSilence)
{
    const double rate = 48000.0;
    auto x = ratedScene (rate, 81, -40.0).x;
    auto expected = x;
    // The step is odd, so the index alternates between even and odd: 20000 gets infinity, 27919
    // gets NaN, and so on.
    for (size_t i = 20000; i < x.size(); i += 7919)
    {
        x[i] = i % 2 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
        expected[i] = 0.0f;
    }
    auto a = preparedEngine (rate);
    auto b = preparedEngine (rate);
    const auto out = run (*a, x);
    // Both engines see the same samples apart from the replaced ones, so equal output shows that a
    // bad sample acts just like a zero and leaves no trace in later measurements.
    EXPECT_EQ (out, run (*b, expected));
    for (float v : out)
        ASSERT_TRUE (std::isfinite (v));
}

TEST (BreathEngineDecisions, ClearlyVoicedLoudFramesAreNeverLowered)
{
    const auto corpus = elkmoor::corpus::makeCorpus (2, { 30.0 });
    auto engine = preparedEngine (analysisRate, 64);
    engine->settings.breath = 0.0;   // every classified region passes the score test
    engine->settings.energy = 0.0;   // and the level test
    int64_t protectedFrames = 0, lowered = 0;
    // One sample per call, so the decision can be queried for the frame that is leaving the engine
    // at that moment, while its measurements are still in the rings.
    for (size_t n = 0; n < corpus.samples.size(); ++n)
    {
        float x = corpus.samples[n];
        engine->process (&x, 1);
        // Input position of the sample now coming out; negative until the delay has filled.
        const auto m = (int64_t) n - engine->latency();
        if (m < 0)
            continue;
        // Frames are 128 samples long, so each is queried once per sample. The counters therefore
        // advance per sample: more than 10000 means at least 79 different frames.
        const int64_t f = m / 128;
        const bool removing = engine->decideFrame (f);
        lowered += removing ? 1 : 0;
        const int slot = BreathEngine::ring (f);
        // Low aperiodicity together with a level above -30 dB marks a clearly voiced, loud frame.
        // It must be kept even though both settings above accept everything.
        if (engine->aperiodicity[(size_t) slot] < 0.25 && engine->energyDb[(size_t) slot] > -30.0)
        {
            ++protectedFrames;
            ASSERT_FALSE (removing) << "frame " << f;
        }
    }
    // These two counts keep the test from passing emptily: protected frames must have occurred,
    // and the engine must have been lowering elsewhere.
    EXPECT_GT (protectedFrames, 10000);
    EXPECT_GT (lowered, 10000);
}

TEST (BreathEngineCorpus, HeldOutBreathsFallAndSpeechStays)
{
    // A held-out stretch of the synthetic voice (the weights were fitted on another seed), at
    // 48 kHz, every level accepted so that each breath depends on its score alone.
    const auto corpus = elkmoor::corpus::makeCorpus (2, { 40.0 });
    const double rate = 48000.0, k = rate / analysisRate;
    const auto x = toRate (corpus.samples, rate);
    auto engine = preparedEngine (rate);
    engine->settings.energy = 0.0;
    const auto out = run (*engine, x);
    const int latency = engine->latency();

    int breaths = 0, breathsLowered = 0, windows = 0, windowsKept = 0;
    for (const auto& iv : corpus.timeline)
    {
        const auto from = (int64_t) ((double) iv.start * k), to = (int64_t) ((double) iv.end * k);
        // An interval whose delayed copy runs past the end of the output cannot be measured, so it
        // is left out of the totals.
        if (to + latency > (int64_t) out.size())
            continue;
        if (iv.kind == elkmoor::corpus::Kind::breath)
        {
            const int64_t quarter = (to - from) / 4;
            ++breaths;
            breathsLowered += changeDb (x, out, latency, from + quarter, to - quarter) < -40.0 ? 1 : 0;
        }
        else if (iv.kind == elkmoor::corpus::Kind::phrase)
        {
            const auto w = (int64_t) (0.02 * rate);
            for (int64_t s = from; s + w <= to; s += w)
                if (rmsDb (x, s, s + w) > -50.0)
                {
                    ++windows;
                    windowsKept += std::abs (changeDb (x, out, latency, s, s + w)) < 0.5 ? 1 : 0;
                }
        }
    }
    ASSERT_GT (breaths, 8);
    // The ceiling makes the share strict for small counts: of 9 breaths all 9 must fall, of 20 it
    // takes 18.
    EXPECT_GE (breathsLowered, (int) std::ceil (0.9 * breaths)) << breathsLowered << " of " << breaths;
    EXPECT_GE ((double) windowsKept, 0.99 * windows) << windowsKept << " of " << windows;
    RecordProperty ("breathsLowered", std::to_string (breathsLowered) + "/" + std::to_string (breaths));
    RecordProperty ("speechWindowsKept", std::to_string (windowsKept) + "/" + std::to_string (windows));
}

TEST (BreathEngineLongQuiet, RoomNoiseLongerThanTheRingsIsLeftAloneAndBreathsAfterItFall)
{
    // 30 s of room noise (more frames than the rings hold) as one growing quiet event, then speech
    // with a breath.
    const double rate = 48000.0;
    const auto scene = ratedScene (rate, 91, -40.0);
    for (double noiseDb : { -85.0, -70.0, -60.0 })
    {
        std::vector<float> x ((size_t) (30.0 * rate));
        // State of a xorshift generator. It must not be zero, because shifts and exclusive-ors of
        // zero stay zero. The fixed start gives the same noise at each level.
        uint32_t r = 5;
        double lp = 0.0;
        const double g = std::pow (10.0, noiseDb / 20.0) * 2.2;
        for (auto& v : x)
        {
            r ^= r << 13;
            r ^= r >> 17;
            r ^= r << 5;
            // Scaling by 2^-31 and subtracting 1 maps the 32-bit value to between -1 and 1. The
            // one-pole smoothing then darkens the noise; its weights add up to 1, so its gain at 0
            // Hz is 1.
            lp = 0.7 * lp + 0.3 * ((double) r * 0x1p-31 - 1.0);
            v = (float) (lp * g);
        }
        // Where the scene starts in the joined input. The scene's own ranges need this added
        // before use.
        const auto offset = (int64_t) x.size();
        x.insert (x.end(), scene.x.begin(), scene.x.end());
        auto engine = preparedEngine (rate);
        const auto out = run (*engine, x);
        const int latency = engine->latency();

        // Skips the first two seconds, and stops one latency early so that the output read ends at
        // offset.
        EXPECT_NEAR (changeDb (x, out, latency, (int64_t) (2.0 * rate), offset - latency), 0.0, 0.01) << noiseDb;
        const int64_t quarter = (scene.breathEnd - scene.breathStart) / 4;
        EXPECT_GE (-changeDb (x, out, latency, offset + scene.breathStart + quarter, offset + scene.breathEnd - quarter), 60.0)
            << noiseDb;
        EXPECT_LT (worstWindowChangeDb (x, out, latency, rate, offset + scene.phrase1Start, offset + scene.phrase1End), 0.1)
            << noiseDb;
    }
}

namespace
{
/** Fourth-order Butterworth high-pass (two cookbook sections), for the clicks of a switch. */
std::vector<double> highPassed (const std::vector<float>& x, double rate, double hz)
{
    std::vector<double> y (x.begin(), x.end());
    // The two sections run in series, the second filtering the first one's result in place.
    for (double q : { 0.5411961, 1.3065630 })
    {
        const double w = 2.0 * M_PI * hz / rate, alpha = std::sin (w) / (2.0 * q), c = std::cos (w);
        const double a0 = 1.0 + alpha;
        // All coefficients are divided by a0, so the loop needs no division. b0 + b1 + b2 is zero,
        // which blocks a constant input completely.
        const double b0 = (1.0 + c) / 2.0 / a0, b1 = -(1.0 + c) / a0, b2 = b0, a1 = -2.0 * c / a0, a2 = (1.0 - alpha) / a0;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (auto& v : y)
        {
            const double out = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            // The older values move before the newer ones are stored, and v is overwritten last
            // because x1 still needs the unfiltered sample.
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = out;
            v = out;
        }
    }
    return y;
}
} // namespace

// The monitor switch, thrown mid-tone at 32-sample blocks in either direction, slides between the
// result and the part taken away: no click above 3 kHz louder than -50 dB under the tone.
TEST (BreathEngineMonitor, SwitchingCrossfadesWithoutAClick)
{
    const double rate = 48000.0;
    const int block = 32;
    const double toneDb = -6.0;
    for (bool to : { true, false })
    {
        auto engine = preparedEngine (rate, 64);
        // Starts in the opposite position, set before reset so that the engine restarts with it
        // already in place.
        engine->settings.monitor = ! to;
        engine->reset();
        auto x = sine (rate, 100.0, toneDb, 3.0);
        // Has to be a multiple of the block, as the loop compares positions for equality: 96000 +
        // 224 is 96224, or 3007 blocks of 32. Otherwise the switch would never be thrown.
        const size_t switchAt = (size_t) (2.0 * rate) + 7 * block;
        for (size_t pos = 0; pos < x.size(); pos += block)
        {
            if (pos == switchAt)
                engine->settings.monitor = to;
            engine->process (x.data() + pos, (int) std::min<size_t> (block, x.size() - pos));
        }
        const auto high = highPassed (x, rate, 3000.0);
        double click = 0.0;
        // The tone first comes out after one second of delay, and that onset is itself a step.
        // Starting at 1.5 s lets the filter settle so only the switch is judged.
        for (size_t i = (size_t) (1.5 * rate); i < x.size(); ++i)
            click = std::max (click, std::abs (high[i]));
        // Expressed relative to the tone's peak: a residue of 1e-4 is -80 dB, so -74 dB under a
        // tone at -6 dB. The lower limit keeps the logarithm finite.
        const double clickDb = 20.0 * std::log10 (std::max (click, 1e-12)) - toneDb;
        EXPECT_LT (clickDb, -50.0) << (to ? "to the breaths" : "back to the voice");
        // And the switch does land: the tone alone, or nothing of it.
        const double settled = rmsDb (x, (int64_t) switchAt + (int64_t) (0.05 * rate), (int64_t) x.size());
        if (to)
            EXPECT_LT (settled, -100.0);
        else
            EXPECT_NEAR (settled, toneDb - 3.01, 0.05);
    }
}

// A host stop: reset puts every ring of measurements, events and decisions back as prepare left
// them, whatever was under way, and what follows sounds as from a fresh engine.
TEST (BreathEngineReset, LeavesNothingOfWhatCameBefore)
{
    const double rate = 48000.0;
    const auto first = ratedScene (rate, 61, -40.0);
    const auto second = ratedScene (rate, 62, -36.0);
    auto fresh = preparedEngine (rate);
    auto used = preparedEngine (rate);
    // Cuts the input at the midpoint of the breath, so reset is called with material still in the
    // delay and a quiet stretch unfinished.
    auto part = std::vector<float> (first.x.begin(), first.x.begin() + (std::ptrdiff_t) (first.breathStart + first.breathEnd) / 2);
    run (*used, part);
    used->reset();

    const auto sameSeries = [&] (const std::vector<double>& a, const std::vector<double>& b) { return a == b; };
    EXPECT_TRUE (sameSeries (used->aperiodicity, fresh->aperiodicity));
    EXPECT_TRUE (sameSeries (used->level20Db, fresh->level20Db));
    EXPECT_TRUE (sameSeries (used->frameScore, fresh->frameScore));
    EXPECT_TRUE (sameSeries (used->smoothedScore, fresh->smoothedScore));
    EXPECT_TRUE (sameSeries (used->floorDb, fresh->floorDb));
    EXPECT_TRUE (used->features == fresh->features);
    EXPECT_TRUE (used->bandDb == fresh->bandDb);
    EXPECT_TRUE (used->floorStep == fresh->floorStep);
    bool slotsEmpty = true, eventsFresh = true;
    // An empty slot has frame -1, no decision and negative scores, so it cannot be taken for frame
    // 0 or for a real score of zero.
    for (const auto& s : used->gainRing)
        slotsEmpty = slotsEmpty && s.frame == -1 && ! s.decided && s.score1 < 0.0f && s.score2 < 0.0f && ! s.cutSpeech;
    for (const auto& e : used->events)
        eventsFresh = eventsFresh && e.end == 0 && ! e.finalised && e.cut == -1 && e.voicedStart == -1;
    EXPECT_TRUE (slotsEmpty);
    EXPECT_TRUE (eventsFresh);
    EXPECT_EQ (used->chartCount.load(), 0);

    // Nothing of the first scene comes out after the stop, and the next one sounds the same.
    const auto a = run (*used, second.x);
    const auto b = run (*fresh, second.x);
    // Compares bytes, which is stricter than comparing floats: 0.0 and -0.0 would count as
    // different.
    EXPECT_EQ (std::memcmp (a.data(), b.data(), a.size() * sizeof (float)), 0);
}
