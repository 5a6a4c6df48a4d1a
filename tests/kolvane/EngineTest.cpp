// The dynamic equalizer's engine on signals: the design functions' telling values, the default
// program's bit-exact pass, the detector's static curve and times, glides, crossfades, solo.
#include "effects/kolvane/dsp/Engine.h"
#include "tests/support/Signals.h"
#include "tests/support/SwitchLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>
#include <limits>
#include <vector>

namespace
{
using namespace kolvane::dsp;
using qmtest::dbToGain;
using qmtest::gainToDb;

// Takes an amplitude ratio. A ratio of 0 gives minus infinity, which still passes a check for less
// than some level.
double db (double linear) { return 20.0 * std::log10 (linear); }

/** An engine prepared at `rate` with `s`. */
struct Rig
{
    Engine engine;
    // run() hands these to the engine before each block, so a test changes a setting here and the
    // next block picks it up.
    EngineSettings settings;
    int channels;

    explicit Rig (const EngineSettings& s, double rate = 48000.0, int channelCount = 2) : settings (s), channels (channelCount)
    {
        // The settings go in before prepare, which clears the filters and puts the smoothers on
        // their targets. A test therefore starts in the settled state of `s`, and only later
        // changes glide or crossfade.
        engine.setSettings (s);
        engine.prepare (rate, channels);
    }

    /** Processes left/right in place in blocks; `afterBlock (sampleEnd)` runs after each block. */
    template <typename After>
    void run (std::vector<float>& left, std::vector<float>& right, int block, After&& afterBlock, bool bypassed = false,
              const std::vector<float>* key = nullptr)
    {
        // `block` has to be positive, since 0 would never advance the loop. `right` and `key` need
        // at least the length of `left`, which alone decides how far the loop runs.
        for (size_t start = 0; start < left.size(); start += (size_t) block)
        {
            // The last block may be shorter: 1000 samples in blocks of 512 run as 512 and 488.
            const int n = (int) std::min<size_t> ((size_t) block, left.size() - start);
            float* ch[2] { left.data() + start, right.data() + start };
            const float* sc[1] { key != nullptr ? key->data() + start : nullptr };
            engine.setSettings (settings);
            // Two channel pointers are passed even to a mono engine, because the channel count was
            // given to prepare. Without a key the engine gets a null sidechain with 0 channels.
            engine.process (ch, n, key != nullptr ? sc : nullptr, key != nullptr ? 1 : 0, bypassed);
            // The callback gets the end position in samples counted from the start of this run,
            // not from the start of the engine.
            afterBlock (start + (size_t) n);
        }
    }

    void run (std::vector<float>& left, std::vector<float>& right, int block = 512)
    {
        run (left, right, block, [] (size_t) {});
    }
};

/** Only band `index` on (the others off), at f, Q 1, static gain 0. */
EngineSettings oneBand (int index, double f, int type = bell)
{
    EngineSettings s;
    // Leaves a single band to shape the signal and the meters, so a measured change belongs to
    // that band.
    for (auto& b : s.bands)
        b.on = false;
    auto& b = s.bands[(size_t) index];
    b.on = true;
    b.type = type;
    b.freq = f;
    b.q = 1.0;
    return s;
}

// Uses band index 3 at 1 kHz, so the tests that build on this read the meter and state at index 3
// and feed a 1 kHz tone. `manual` sets the release mode of the whole engine, not of the band.
EngineSettings dynamicBand (double rangeDb, double thresholdDb, bool manual = false)
{
    auto s = oneBand (3, 1000.0);
    s.bands[3].range = rangeDb;
    s.bands[3].threshold = thresholdDb;
    s.releaseManual = manual;
    return s;
}

TEST (KolvaneDesign, BellHasItsGainAtTheCentreAndHalfItsDecibelsAtTheLowerEdge)
{
    struct Case
    {
        double f, q, gainDb, fs;
    };
    // Boosts and cuts, Q from 0.4 to 60, and centres from 40 Hz to 15 kHz at several rates,
    // because a bell's shape is hardest to keep near half the rate.
    const Case cases[] = { { 1000, 1, 12, 44100 },   { 100, 0.4, -18, 48000 }, { 8000, 4, 6, 96000 },
                           { 15000, 1, -9, 192000 }, { 3000, 60, 18, 88200 },  { 40, 2, 9, 192000 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.f);
        // The design takes the square root of the linear gain, as its square is the gain at the
        // centre: 12 dB is 3.98 linear, so 1.995 is passed.
        const auto b = rbjCoefficients (bell, std::sqrt (dbToGain (c.gainDb)), std::cos (2 * M_PI * c.f / c.fs),
                                        edgeMatchedAlpha (c.f, c.q, c.fs));
        // The lower band edge, when the edges lie f / Q apart with f as their geometric mean. For
        // f = 1000 and Q = 1 it is 618 Hz; the upper edge is then 1618 Hz, and 618 * 1618 is about
        // 1000 squared.
        const double u = (std::sqrt (4 * c.q * c.q + 1) - 1) * c.f / (2 * c.q);
        EXPECT_NEAR (db (magnitudeAt (b, c.f, c.fs)), c.gainDb, 1e-9);
        EXPECT_NEAR (db (magnitudeAt (b, u, c.fs)), c.gainDb / 2, 1e-9);
    }
}

TEST (KolvaneDesign, ShelvesHaveHalfTheirDecibelsAtTheirFrequency)
{
    for (const double fs : { 44100.0, 48000.0, 192000.0 })
        for (const int type : { lowShelf, highShelf })
            for (const double gain : { -18.0, 7.5 })
            {
                const double f = 2000.0;
                const auto b = rbjCoefficients (type, std::sqrt (dbToGain (gain)), std::cos (2 * M_PI * f / fs), edgeMatchedAlpha (f, 0.7, fs));
                EXPECT_NEAR (db (magnitudeAt (b, f, fs)), gain / 2, 1e-9);
                // A point far inside the shelf's flat part, where the full gain is reached: 10 Hz
                // for the low shelf, and just under half the rate for the high shelf, 23952 Hz at
                // 48 kHz.
                const double far = type == lowShelf ? 10.0 : fs * 0.499;
                EXPECT_NEAR (db (magnitudeAt (b, far, fs)), gain, 0.05);
            }
}

TEST (KolvaneDesign, ButterworthIsThreeDecibelsDownAtTheCorner)
{
    for (int order = 1; order <= 6; ++order)
        for (const bool highPass : { false, true })
            for (const double fc : { 16.0, 1000.0, 18000.0 })
            {
                const auto c = designButterworth (order, fc, 48000.0, highPass);
                // Each section covers two orders and an odd order needs one more for the
                // remainder, so orders 1 to 6 take 1, 1, 2, 2, 3 and 3 sections.
                EXPECT_EQ (c.count, (order + 1) / 2);
                // Half the power, 10 * log10 (0.5) = -3.0103 dB, whatever the order.
                EXPECT_NEAR (db (magnitudeAt (c, fc, 48000.0)), -3.0103, 1e-3) << order << " " << fc;
                // Slope: one octave further into the stop band falls by about 6 dB per order.
                const double stop = fc / 8;
                if (fc == 1000.0 && highPass)
                {
                    // fc / 8 is three octaves down, at 6.02 dB per octave and order: order 4 at
                    // 125 Hz should read about -72.2 dB. The tolerance grows with the order as
                    // well.
                    EXPECT_NEAR (db (magnitudeAt (c, stop, 48000.0)), -18.06 * order, 0.5 * order);
                }
            }
}

/** Unity at the prewarped centre of the key band-pass, including wide bells whose third prototype
    pole gives two real poles. */
TEST (KolvaneDesign, KeyBandPassIsUnityAtItsCentre)
{
    struct Case
    {
        double f, q;
    };
    const double fs = 48000.0;
    for (const auto& c : { Case { 1000, 0.4 }, Case { 1000, 0.5 }, Case { 1000, 1 }, Case { 1000, 60 }, Case { 15000, 1 },
                           Case { 60, 0.4 }, Case { 8000, 0.7 } })
    {
        // Packs both values into one number for the failure message: 1000 Hz with Q 0.4 reads
        // 1000000.4.
        SCOPED_TRACE (c.f * 1000 + c.q);
        const double nyq = fs / 2.1;
        const double u = (std::sqrt (4 * c.q * c.q + 1) - 1) * c.f / (2 * c.q);
        // The upper edge is f / Q above the lower one but is held at 48000 / 2.1 = 22857 Hz. The
        // 15 kHz case with Q 1 meets this limit, as its edge would be at about 24271 Hz, beyond
        // half the rate.
        const double v = std::min (c.f / c.q + u, nyq);
        // Keeps the lower edge strictly under the upper one, so the band never has zero or
        // negative width.
        const double lo = std::min (u, 0.999 * v);
        const auto key = designBandPass6 (lo, v, fs);
        // The tangents are the bilinear transform's warped edge frequencies, and the centre is
        // their geometric mean in that warped scale. The next line maps it back to Hz; the factor
        // 4 cancels out. For 1 kHz and Q 1 this gives about 1000.7 Hz, so testing at c.f itself
        // would be slightly off the peak.
        const double w0 = std::sqrt (4 * std::tan (M_PI * lo / fs) * 4 * std::tan (M_PI * v / fs));
        const double centre = fs / M_PI * std::atan (w0 / 4);
        EXPECT_NEAR (db (magnitudeAt (key, centre, fs)), 0.0, 1e-6);
        EXPECT_LT (db (magnitudeAt (key, centre / 20, fs)), -40.0);
    }
}

TEST (KolvaneEngine, DefaultProgramPassesBitForBit)
{
    for (const int channels : { 2, 1 })
    {
        Rig rig (EngineSettings {}, 48000.0, channels);
        // Left and right use different noise, so a swap or a mix of the channels would break the
        // comparison.
        auto left = qmtest::noise (48000, 3, -12.0);
        auto right = qmtest::noise (48000, 4, -12.0);
        const auto inL = left, inR = right;
        // 333 does not divide 48000, so the run ends with a short block of 48 samples.
        rig.run (left, right, 333);
        EXPECT_EQ (left, inL);
        // A mono engine is judged by its left channel alone.
        if (channels == 2)
        {
            EXPECT_EQ (right, inR);
        }
    }
}

/** Everything at 21 kHz stays finite where 21 kHz lies above half the rate. */
TEST (KolvaneEngine, TopFrequencySettingsStayFiniteAtLowRates)
{
    EngineSettings s;
    s.hpf = { true, 3, 21000.0, false, stereoMode };
    s.lpf = { true, 3, 21000.0, false, stereoMode };
    for (auto& b : s.bands)
    {
        b.freq = 21000.0;
        b.gain = 6.0;
        // Range and threshold make the bands dynamic, which brings the key filters and detectors
        // into the check along with the bells, shelves and cuts.
        b.range = -12.0;
        b.threshold = -40.0;
    }
    s.bands[0].type = lowShelf;
    s.bands[5].type = highShelf;
    // Half the rate is 11025 Hz and 16000 Hz here, both under the 21 kHz that the settings ask
    // for.
    for (const double fs : { 22050.0, 32000.0 })
    {
        Rig rig (s, fs);
        auto left = qmtest::noise (16384, 5, -6.0);
        auto right = left;
        rig.run (left, right);
        for (const float x : left)
            ASSERT_TRUE (std::isfinite (x)) << fs;
    }
}

/** Gain change of a band at 1 kHz after 2 s of an L = R sine: (meter dB, tone dB). */
std::pair<double, double> staticPoint (double levelDb, int channels, double rangeDb = -12.0, double thresholdDb = -30.0)
{
    Rig rig (dynamicBand (rangeDb, thresholdDb), 48000.0, channels);
    auto left = qmtest::sine (96000, levelDb, 1000.0);
    auto right = left;
    const auto in = left;
    rig.run (left, right);
    // Compares output with input over the second of the two seconds, after the first has let the
    // detector settle. The meter read below it should agree with this measured change.
    const double tone = db (qmtest::toneRms (left, 48000, 96000, 1000.0, 48000.0) / qmtest::toneRms (in, 48000, 96000, 1000.0, 48000.0));
    return { rig.engine.bandGainDb[3].load(), tone };
}

TEST (KolvaneEngine, StaticCurveOfADynamicBell)
{
    struct Case
    {
        double levelDb;
        int channels;
        double expectedDb;
    };
    // The change approaches the range of -12 dB gradually as the level rises and is already -3.69
    // dB at the threshold of -30. At that same level mono gives just -2.65 dB, so an equal left
    // and right pair drives the detector harder than one channel.
    const Case cases[] = { { -50, 2, -0.15 }, { -40, 2, -0.98 }, { -30, 2, -3.69 }, { -20, 2, -7.50 },
                           { -10, 2, -10.16 }, { 0, 2, -11.36 }, { -30, 1, -2.65 }, { -10, 1, -9.54 } };
    for (const auto& c : cases)
    {
        const auto [meter, tone] = staticPoint (c.levelDb, c.channels);
        EXPECT_NEAR (meter, c.expectedDb, 0.2) << c.levelDb << " dBFS, " << c.channels << " channels";
        EXPECT_NEAR (tone, c.expectedDb, 0.2) << c.levelDb << " dBFS, " << c.channels << " channels";
    }
}

TEST (KolvaneEngine, PositiveRangeRisesAndAZeroThresholdOrRangeStaysStatic)
{
    const auto [riseMeter, riseTone] = staticPoint (-10.0, 2, 6.0);
    EXPECT_GT (riseMeter, 4.0);
    EXPECT_NEAR (riseTone, riseMeter, 0.2);
    // Either a threshold of 0 or a range of 0 is enough to keep the band static, even with a
    // full-scale tone.
    for (const auto& [range, threshold] : { std::pair { -12.0, 0.0 }, std::pair { 0.0, -30.0 } })
    {
        // The meter must read exactly 0, while the tone is allowed a small rounding error from the
        // filters.
        const auto [meter, tone] = staticPoint (0.0, 2, range, threshold);
        EXPECT_EQ (meter, 0.0);
        EXPECT_NEAR (tone, 0.0, 1e-3);
    }
}

/** The meter at times after a level step, in 1 ms blocks. */
std::vector<double> meterAfter (bool manual, double loudSeconds, const std::vector<double>& timesMs)
{
    Rig rig (dynamicBand (-12.0, -30.0, manual));
    const size_t loud = (size_t) (loudSeconds * 48000);
    auto left = qmtest::sine (loud + 48000, -10.0, 1000.0);
    // Scales the running sine from -10 to -60 dBFS instead of starting a new one, so the phase
    // carries on across the step.
    for (size_t i = loud; i < left.size(); ++i)
        left[i] *= (float) dbToGain (-50.0);
    auto right = left;
    std::vector<double> result;
    rig.run (left, right, 48, [&] (size_t end)
             {
                 // The match is exact and `end` grows in steps of 48, so the loud part has to be a
                 // whole number of milliseconds. Both lengths in use fit: 96000 and 2400 samples.
                 // A time beyond the 1000 ms that follow the step would add no entry.
                 for (const double t : timesMs)
                     if (end == loud + (size_t) (t * 48))
                         result.push_back (rig.engine.bandGainDb[3].load());
             });
    return result;
}

TEST (KolvaneEngine, ReleaseTimes)
{
    for (const bool manual : { false, true })
    {
        SCOPED_TRACE (manual ? "Manual" : "Auto");
        const auto m = meterAfter (manual, 2.0, { 100, 200, 400 });
        // Stops the test if a time was missed, before the entries are read by index.
        ASSERT_EQ (m.size(), 3u);
        EXPECT_NEAR (m[0], -8.8, 0.3);
        EXPECT_NEAR (m[1], -6.8, 0.3);
        EXPECT_GT (m[2], -0.3);
    }
    // A short burst: the auto release's slow stage has not followed it down, so it recovers sooner.
    EXPECT_NEAR (meterAfter (false, 0.05, { 50 })[0], -3.1, 0.3);
    // Manual mode still holds -8.9 dB at 50 ms after the same burst, close to its 100 ms value
    // after two loud seconds, so the burst's length hardly matters to it.
    EXPECT_NEAR (meterAfter (true, 0.05, { 50 })[0], -8.9, 0.3);
}

TEST (KolvaneEngine, BandFadesInFromUnityAndGlidesOutToIdle)
{
    auto s = oneBand (3, 1000.0);
    s.bands[3].on = false;
    s.bands[3].gain = 12.0;
    Rig rig (s);
    // A band that is off when the engine is prepared does not run at all, so switching it on below
    // has to start it from unity.
    EXPECT_FALSE (rig.engine.getBandState (3).running);

    rig.settings.bands[3].on = true;
    auto left = qmtest::sine (48000, -20.0, 1000.0);
    auto right = left;
    const auto in = left;
    std::vector<double> gains;
    // Each block is 480 samples or 10 ms, so entry 9 is the gain after 100 ms.
    rig.run (left, right, 480, [&] (size_t) { gains.push_back (rig.engine.getBandState (3).gainLin.current); });
    // 10 ms in: well on its way from unity; 100 ms: 63 %; 1 s: there.
    EXPECT_GT (gains[0], 1.0);
    // The glide is exponential in linear gain, not in decibels. From 1 towards 3.98, one time
    // constant covers 63.2 % of the way: 1 + 2.98 * 0.632 = 2.88, or about 9.2 dB.
    EXPECT_NEAR (db (gains[9]), 12.0 * 0.0 + db (1.0 + (dbToGain (12.0) - 1.0) * (1.0 - std::exp (-1.0))), 0.2);
    // Measures the last 200 ms, when at least eight time constants have passed and the rest of the
    // glide is too small to matter.
    EXPECT_NEAR (db (qmtest::toneRms (left, 38400, 48000, 1000.0, 48000.0) / qmtest::toneRms (in, 38400, 48000, 1000.0, 48000.0)), 12.0, 0.05);

    rig.settings.bands[3].on = false;
    // Four seconds are 40 time constants, enough for the glide to land on unity and the band to go
    // idle within this run.
    auto left2 = qmtest::sine (4 * 48000, -20.0, 1000.0);
    auto right2 = left2;
    int idleAfterBlocks = -1, block = 0;
    std::vector<double> out;
    rig.run (left2, right2, 480, [&] (size_t)
             {
                 ++block;
                 out.push_back (rig.engine.getBandState (3).gainLin.current);
                 if (idleAfterBlocks < 0 && ! rig.engine.getBandState (3).running)
                     idleAfterBlocks = block;
             });
    // Back towards unity with a 100 ms time constant; idle once it is exactly unity (about 22 time
    // constants), its filters cleared.
    EXPECT_NEAR (out[9], 1.0 + (dbToGain (12.0) - 1.0) * std::exp (-1.0), 0.02);
    // The limits are 1.5 s and 3 s in blocks of 10 ms.
    EXPECT_GT (idleAfterBlocks, 150);
    EXPECT_LT (idleAfterBlocks, 300);
    // Exact equality on the last sample shows that an idle band is skipped and leaves the signal's
    // bits alone; a filter that ran on at unity gain could leave rounding errors.
    EXPECT_EQ (left2.back(), qmtest::sine (4 * 48000, -20.0, 1000.0).back());
}

TEST (KolvaneEngine, FilterSwitchCrossfadesOverTenMilliseconds)
{
    EngineSettings s;
    s.hpf = { false, 3, 2000.0, false, stereoMode };
    Rig rig (s, 44100.0);
    // Switched on after prepare, because a filter that is already on when the engine is prepared
    // would start with its ramp finished.
    rig.settings.hpf.on = true;
    std::vector<float> left (1000, 0.5f), right (1000, 0.5f);
    std::vector<double> ramp;
    // Blocks of one sample give one ramp value per sample. At 44.1 kHz, 10 ms are 441 samples, so
    // the 441st value, at index 440, is the first to be exactly 1.
    rig.run (left, right, 1, [&] (size_t) { ramp.push_back (rig.engine.getSectionState (true).onRamp.current); });
    EXPECT_LT (ramp[439], 1.0);
    EXPECT_EQ (ramp[440], 1.0); // 441 samples
}

TEST (KolvaneEngine, BypassAndPowerOffGiveTheExactDryInputAfterTenMilliseconds)
{
    EngineSettings s = dynamicBand (-12.0, -40.0);
    s.bands[3].gain = 9.0;
    s.outputGainDb = 6.0;
    for (const bool viaBypass : { true, false })
    {
        Rig rig (s);
        auto warm = qmtest::noise (4800, 7, -12.0), warmR = warm;
        // 100 ms of normal processing first, so that bypass or power-off has to leave a working
        // state with boost, dynamic gain and output gain in it.
        rig.run (warm, warmR);
        if (! viaBypass)
            rig.settings.active = false;
        auto left = qmtest::noise (2048, 8, -12.0), right = left;
        const auto in = left;
        rig.run (left, right, 512, [] (size_t) {}, viaBypass);
        // Sample 100 lies inside the fade, about 2 ms in, so the output must still differ from the
        // input. That rules out a hard switch.
        EXPECT_NE (left[100], in[100]);
        // 480 samples are the 10 ms of the fade at 48 kHz. From there on the samples have to be
        // equal, not just close.
        for (size_t i = 480; i < left.size(); ++i)
            ASSERT_EQ (left[i], in[i]) << i;
        // The detector runs on (the noise is far over the threshold), but the meter shows the
        // change the output gets: none.
        EXPECT_LT (rig.engine.getBandState (3).gain, 0.9);
        EXPECT_EQ (rig.engine.bandGainDb[3].load(), 0.0f);
    }
}

TEST (KolvaneEngine, OutputPeakIsTheLargestSinceItWasTaken)
{
    // Taken after every block: each block's own peak. Taken once after several: the largest of them.
    Rig rig (EngineSettings {});
    std::vector<float> left (512, 0.0f), right (512, 0.0f);
    // In blocks of 128, sample 10 falls in the first block and sample 300 in the third (256 to
    // 383), which leaves the second and fourth silent.
    left[10] = 0.8f;
    left[300] = 0.3f;
    std::vector<float> peaks;
    rig.run (left, right, 128, [&] (size_t) { peaks.push_back (rig.engine.outputPeak.take()); });
    EXPECT_FLOAT_EQ (peaks[0], 0.8f);
    EXPECT_FLOAT_EQ (peaks[1], 0.0f);
    EXPECT_FLOAT_EQ (peaks[2], 0.3f);
    EXPECT_FLOAT_EQ (peaks[3], 0.0f);

    // `left` was processed in place, but the default program passes bit for bit, so it still holds
    // the same two peaks.
    std::vector<float> again = left, againRight = right;
    rig.run (again, againRight, 128, [] (size_t) {});
    EXPECT_FLOAT_EQ (rig.engine.outputPeak.take(), 0.8f);
    // The take just before cleared the peak, so there is nothing new to report until another block
    // is processed.
    EXPECT_FALSE (rig.engine.outputPeak.takeIfRaised().has_value());
}

/** A band at f with a static gain, the others off. */
EngineSettings boosted (int index, double f, double gainDb, int type = bell)
{
    auto s = oneBand (index, f, type);
    s.bands[(size_t) index].gain = gainDb;
    return s;
}

// Stepped changes that alter the signal path, made mid-tone in 32-sample blocks and undone half
// a second later: a solo (on, off, moved), a band's type and mode, a cut's slope and mode. Each
// crossfades: nothing above 3 kHz near the tone's level, no burst above dry and settled.
TEST (KolvaneEngine, SteppedPathChangesCrossfadeWithoutClicks)
{
    struct Case
    {
        const char* name;
        EngineSettings from, to;
    };
    std::vector<Case> cases;
    // Takes the settings by value and changes that copy, so `from` and `to` of a case differ in
    // the one change alone.
    const auto with = [] (EngineSettings s, const std::function<void (EngineSettings&)>& change)
    {
        change (s);
        return s;
    };
    for (const auto& [index, f, type] : { std::tuple { 3, 1000.0, bell }, std::tuple { 0, 45.0, lowShelf }, std::tuple { 5, 8000.0, highShelf } })
    {
        const auto plain = oneBand (index, f, type);
        // A structured binding can't be captured by name in C++17, so the lambda copies it into
        // `i`.
        cases.push_back ({ "band solo", plain, with (plain, [i = index] (EngineSettings& s) { s.bands[(size_t) i].solo = true; }) });
    }
    {
        // Both bands stay on, and the solo goes from one to the other in a single step, so the
        // engine must fade between two soloed signals without passing through the full mix.
        auto s = oneBand (1, 150.0);
        s.bands[3].on = true;
        s.bands[3].freq = 1000.0;
        s.bands[1].solo = true;
        cases.push_back ({ "solo moved to another band", s, with (s, [] (EngineSettings& t) { t.bands[1].solo = false; t.bands[3].solo = true; }) });
    }
    const auto boost = boosted (1, 150.0, 9.0);
    cases.push_back ({ "band type", boost, with (boost, [] (EngineSettings& s) { s.bands[1].type = lowShelf; }) });
    cases.push_back ({ "band mode to side", boost, with (boost, [] (EngineSettings& s) { s.bands[1].mode = sideMode; }) });
    cases.push_back ({ "band mode to mid", boost, with (boost, [] (EngineSettings& s) { s.bands[1].mode = midMode; }) });
    auto cut = oneBand (3, 1000.0);
    cut.hpf = { true, 0, 150.0, false, stereoMode };
    cases.push_back ({ "high-pass slope", cut, with (cut, [] (EngineSettings& s) { s.hpf.slope = 3; }) });
    cases.push_back ({ "high-pass mode", cut, with (cut, [] (EngineSettings& s) { s.hpf.mode = sideMode; }) });
    cases.push_back ({ "high-pass solo", cut, with (cut, [] (EngineSettings& s) { s.hpf.solo = true; }) });
    auto top = oneBand (3, 1000.0);
    top.lpf = { true, 1, 200.0, false, stereoMode };
    cases.push_back ({ "low-pass slope", top, with (top, [] (EngineSettings& s) { s.lpf.slope = 2; }) });

    const double rate = 48000.0;
    const auto half = (size_t) (0.5 * rate);
    // 72000 samples make 2250 blocks of 32, so the fixed block length below never runs past the
    // end. The switch points at 24000 and 48000 fall on block boundaries too.
    const auto tone = qmtest::switchTone (3 * half, rate);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig (c.from, rate);
        std::vector<float> left = tone, right (tone.size());
        for (size_t i = 0; i < right.size(); ++i)
            right[i] = 0.5f * tone[i]; // a side signal as well as a mid
        const std::vector<float> dryRight = right;
        for (size_t start = 0; start < left.size(); start += 32)
        {
            // The first and last thirds use `from` and the middle one uses `to`, so each case
            // tests the change and its undoing.
            rig.settings = start >= half && start < 2 * half ? c.to : c.from;
            float* ch[2] { left.data() + start, right.data() + start };
            rig.engine.setSettings (rig.settings);
            rig.engine.process (ch, 32);
        }
        const auto slice = [] (const std::vector<float>& v, size_t from, size_t to)
        { return std::vector<float> (v.begin() + (std::ptrdiff_t) from, v.begin() + (std::ptrdiff_t) to); };
        for (const auto* channel : { &left, &right })
        {
            const auto& dry = channel == &left ? tone : dryRight;
            for (const size_t at : { half, 2 * half })
            {
                // The slice begins 12000 samples before the switch, which puts the switch at half
                // / 2 inside it, and ends 24000 samples after it. For the second switch that end
                // is the end of the signal.
                const auto r = qmtest::readSwitch (slice (*channel, at - half / 2, std::min (at + half, channel->size())), dry, half / 2, half / 4, rate);
                // A click spreads energy over the whole spectrum, so it would show above the low
                // tones; the next check catches a bump in level.
                EXPECT_LT (r.aboveDb, -50.0) << (channel == &left ? "left" : "right") << " at " << at;
                EXPECT_LT (r.overDb, 1.5) << (channel == &left ? "left" : "right") << " at " << at;
            }
        }
    }
}

/** RMS gain (dB) of a soloed engine on a sine. */
double soloGainDb (const EngineSettings& s, double hz, int channels = 2, bool rightSilent = false)
{
    Rig rig (s, 48000.0, channels);
    auto left = qmtest::sine (48000, -20.0, hz);
    const auto in = left;
    auto right = left;
    if (rightSilent)
        std::fill (right.begin(), right.end(), 0.0f);
    rig.run (left, right);
    // Only the second half is measured, so the start of the filters is left out.
    return db (qmtest::rms (left, 24000, 48000) / qmtest::rms (in, 24000, 48000));
}

// A band's solo listens to the signal before the cut sections: a high-pass far above the band
// leaves the soloed band's level as it is.
TEST (KolvaneEngine, ABandSoloListensBeforeTheCuts)
{
    auto s = oneBand (1, 150.0);
    s.bands[1].solo = true;
    const double open = soloGainDb (s, 150.0);
    // At slope 3 the cut falls by 24 dB per octave, so a high-pass at 2 kHz in the path would take
    // about 90 dB off the 150 Hz tone.
    s.hpf = { true, 3, 2000.0, false, stereoMode };
    EXPECT_NEAR (soloGainDb (s, 150.0), open, 0.1);
    // Makes sure that the band can be heard at all; two equally silent results would also pass the
    // comparison above.
    EXPECT_GT (open, -6.0);
}

TEST (KolvaneEngine, SoloedBellPassesItsRegionOnly)
{
    auto s = oneBand (3, 1000.0);
    s.bands[3].solo = true;
    EXPECT_NEAR (soloGainDb (s, 1000.0), -0.47, 0.05);
    EXPECT_LT (soloGainDb (s, 100.0), -45.0);
}

// The order is the highest soloed band first, then the low-pass, then the high-pass, so a filter
// is heard only when no band is soloed.
TEST (KolvaneEngine, SoloChoosesTheHighestBandBeforeTheFilters)
{
    EngineSettings s;
    s.bands[1].solo = true;
    s.bands[4].solo = true;
    s.lpf.on = true;
    s.lpf.solo = true;
    Rig rig (s);
    EXPECT_EQ (rig.engine.getSoloedSection(), 4);
    rig.settings.bands[4].solo = false;
    rig.settings.bands[1].solo = false;
    // The choice follows from the settings alone; no block has to be processed before it can be
    // read.
    rig.engine.setSettings (rig.settings);
    EXPECT_EQ (rig.engine.getSoloedSection(), Engine::lpfSection);
    rig.settings.hpf.on = true;
    rig.settings.hpf.solo = true;
    rig.engine.setSettings (rig.settings);
    EXPECT_EQ (rig.engine.getSoloedSection(), Engine::lpfSection);
}

TEST (KolvaneEngine, SideBandSoloedIsHeardInBothChannels)
{
    auto s = oneBand (3, 1000.0);
    s.bands[3].solo = true;
    s.bands[3].mode = sideMode;
    Rig rig (s);
    auto left = qmtest::sine (48000, -20.0, 1000.0);
    std::vector<float> right (left.size(), 0.0f);
    rig.run (left, right);
    // L only: the side is L/2, heard on both channels.
    EXPECT_NEAR (qmtest::rms (left, 24000, 48000), qmtest::rms (right, 24000, 48000), 1e-6);
    // The sine's peak is -20 dBFS, so its RMS is 3.01 dB lower. Halving for the side takes another
    // 6.02 dB, and the soloed bell passes its centre at -0.47 dB, which makes about -29.5 dB.
    EXPECT_NEAR (db (qmtest::rms (left, 24000, 48000)), -20.0 - 3.01 - 6.02 - 0.47, 0.1);
}

TEST (KolvaneEngine, ExternalKeyWithoutASidechainUsesTheInternalKey)
{
    auto s = dynamicBand (-12.0, -30.0);
    s.bands[3].externalKey = true;
    Rig internal (dynamicBand (-12.0, -30.0)), external (s);
    auto a = qmtest::sine (48000, -10.0, 1000.0), b = a, c = a, d = a;
    internal.run (a, b);
    external.run (c, d);
    // Exact equality, since the engine that asks for an external key must do the same arithmetic
    // as the one that uses its own input.
    EXPECT_EQ (a, c);
}

TEST (KolvaneEngine, ExternalKeyDrivesTheBand)
{
    auto s = dynamicBand (-12.0, -30.0);
    s.bands[3].externalKey = true;
    s.bands[3].wideKey = true;
    Rig rig (s);
    // At -40 dBFS the programme alone is 10 dB under the threshold and would bring a change of
    // only about 1 dB, so a drop of more than 10 dB has to come from the key.
    auto left = qmtest::sine (48000, -40.0, 1000.0), right = left;
    // 200 Hz is well outside the band's region at 1 kHz; it counts in full because the band's key
    // is set to wide.
    const auto key = qmtest::sine (48000, 0.0, 200.0);
    rig.run (left, right, 512, [] (size_t) {}, false, &key);
    EXPECT_LT (rig.engine.bandGainDb[3].load(), -10.0);
}

TEST (KolvaneEngine, MonoNeverRunsASideBand)
{
    auto s = oneBand (3, 1000.0);
    // The 12 dB boost makes the exact comparison meaningful, because a side band that ran in mono
    // would change the output.
    s.bands[3].gain = 12.0;
    s.bands[3].mode = sideMode;
    Rig rig (s, 48000.0, 1);
    EXPECT_FALSE (rig.engine.getBandState (3).running);
    auto left = qmtest::noise (4096, 9, -12.0), right = left;
    const auto in = left;
    rig.run (left, right);
    EXPECT_EQ (left, in);
}
} // namespace

namespace
{
// Non-finite samples, on the main channels or the key, enter as silence: the output stays finite
// and the filters keep working.
TEST (KolvaneEngine, NonFiniteInputAndKeyEnterAsSilence)
{
    auto s = dynamicBand (-12.0, -30.0);
    s.bands[3].externalKey = true;
    s.bands[3].gain = 6.0;
    Rig rig (s);
    auto left = qmtest::sine (4800, -10.0, 1000.0), right = left;
    auto key = qmtest::sine (4800, 0.0, 1000.0);
    // The bad samples come every 97 samples and land at changing places inside the 480-sample
    // blocks.
    for (size_t i = 100; i < 4800; i += 97)
    {
        left[i] = std::numeric_limits<float>::quiet_NaN();
        key[i] = std::numeric_limits<float>::infinity();
        // Placed one sample after the left channel's, so the two channels are hit at different
        // moments; the condition keeps the index inside the buffer.
        right[i + 1 < right.size() ? i + 1 : i] = -std::numeric_limits<float>::infinity();
    }
    rig.run (left, right, 480, [] (size_t) {}, false, &key);
    for (size_t i = 0; i < left.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (left[i])) << i;
        ASSERT_TRUE (std::isfinite (right[i])) << i;
    }
    // A single bad value kept in a filter or in the level detector would spoil the meter for good,
    // so this reading shows that the key path recovers as well.
    EXPECT_LT (rig.engine.bandGainDb[3].load(), -3.0) << "the key still drives the band";
    EXPECT_TRUE (std::isfinite (rig.engine.bandLevelDb[3].load()));
}
} // namespace
