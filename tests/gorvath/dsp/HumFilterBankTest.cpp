/*
 * Checks the hum filter by its sound: tones, noise, constant and non-finite samples run through
 * HumFilterBank, and levels, steps between samples or whole outputs are compared with the analytic
 * curve of bankResponse, with literal numbers or with a second render. Steady tests go through
 * render, which sets the settings before prepare and so starts settled. Glide and fade tests drive
 * a bank by hand: settings, prepare, changed settings, update, then process in place, block by
 * block. Changing the settings after prepare and calling update (false) is what starts a glide, so
 * that order must stay.
 */
#include "tests/gorvath/dsp/SignalTestHelpers.h"

#include "effects/gorvath/PresetSettings.h"
#include "effects/gorvath/dsp/HumFilterBank.h"
#include "effects/gorvath/ui/BankResponse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>

using namespace gorvathtest;
using gorvath::dsp::HumFilterBank;
using gorvath::dsp::HumSettings;

namespace
{
/** Steady-state gain in dB of a fresh bank at f: the sine runs until the slowest section (the
    narrowest notch, Q / (pi f0) seconds) has decayed by 14 time constants, then is measured. */
double measuredGainDb (const HumSettings& s, double fs, double f)
{
    // effectiveQ, not s.q, sets the wait, since inverse mode raises a low Q and a narrower section
    // rings longer. With Q 30 at 50 Hz tau is 0.19 s, so about 2.7 s are skipped; e^-14 is about
    // -122 dB, well under what a 60 dB notch leaves of the tone.
    const auto tau = HumFilterBank::effectiveQ (s) / (pi * s.humFreq);
    const auto settle = (size_t) ((14.0 * tau + 0.05) * fs);
    const auto measure = (size_t) (0.25 * fs);
    const auto out = render (s, fs, tones (settle + measure, fs, { { f, 0.5 } }));
    return 20.0 * std::log10 (toneAmplitude (out, settle, measure, fs, f) / 0.5);
}

HumSettings presetSettings (int index)
{
    return settingsFor (gorvath::factoryPresets()[(size_t) index].settings);
}

// Largest jump between neighbouring samples with the later one in [from, to). The start is raised
// to 1 because sample 0 has no predecessor; an empty range gives 0.
float maxStep (const std::vector<float>& x, size_t from, size_t to)
{
    float m = 0.0f;
    for (auto i = std::max<size_t> (from, 1); i < to; ++i)
        m = std::max (m, std::abs (x[i] - x[i - 1]));
    return m;
}
} // namespace

TEST (HumFilterBank, SteadyStateSineGainEqualsAnalyticResponseForEveryPreset)
{
    for (double fs : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (int p = 0; p < 16; ++p)
        {
            const auto s = presetSettings (p);
            std::vector<double> freqs { 1000.0 };
            for (int n = 1; n <= 8; ++n)
                freqs.push_back (n * s.humFreq);
            // Midpoints between neighbouring harmonics, 75, 125 up to 375 Hz for a 50 Hz hum, show
            // whether the skirts of the notches add up as the curve says.
            for (int n = 1; n < 8; ++n)
                freqs.push_back ((n + 0.5) * s.humFreq);
            if (s.highPassOn)
                freqs.insert (freqs.end(), { s.highPassFreq, 2.0 * s.highPassFreq });
            for (auto f : freqs)
            {
                SCOPED_TRACE (testing::Message() << gorvath::factoryPresets()[(size_t) p].name << " at " << fs
                                                 << " Hz, " << f << " Hz");
                EXPECT_NEAR (measuredGainDb (s, fs, f), gorvath::ui::bankResponseDb (s, fs, f), 0.05);
            }
        }
    }
}

TEST (HumFilterBank, NotchDepthsOfTheHeavyAndFindPresets)
{
    struct Case
    {
        int preset;
        double f, expectedDb, toleranceDb;
    };
    // Literal levels, each with its own tolerance, so an error shared by the filter and the
    // analytic curve still shows here. Preset 15 reads -17.9 dB away from the hum and roughly 12
    // dB more at 60 Hz.
    const Case cases[] = {
        { 3, 50.0, -60.0, 0.05 },   { 3, 100.0, -56.0, 0.05 },  { 3, 150.0, -52.1, 0.05 },
        { 3, 75.0, -0.05, 0.05 },   { 7, 60.0, -60.0, 0.05 },   { 7, 420.0, -36.3, 0.1 },
        { 15, 60.0, -5.8, 0.1 },    { 15, 90.0, -17.5, 0.1 },   { 15, 1000.0, -17.9, 0.1 },
        { 2, 3000.0, 0.0, 0.02 },   { 9, 40.0, -3.0, 0.1 },     { 11, 30.0, -3.0, 0.1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "preset " << c.preset << " at " << c.f << " Hz");
        const auto measured = measuredGainDb (presetSettings (c.preset), 48000.0, c.f);
        EXPECT_NEAR (measured, c.expectedDb, c.toleranceDb);
        std::cout << "[gain] " << gorvath::factoryPresets()[(size_t) c.preset].name << " " << c.f << " Hz: " << measured
                  << " dB\n";
    }
}

TEST (HumFilterBank, HumBuriedInToneMixIsCutAndTheTonesKept)
{
    // 50 and 60 Hz hum with eight harmonics at -20 dBFS each, under tones at 1, 1.5 and 5 kHz.
    constexpr double fs = 48000.0;
    for (int p : { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14 })
    {
        const auto s = presetSettings (p);
        std::vector<std::pair<double, double>> parts { { 1000.0, 0.1 }, { 1500.0, 0.1 }, { 5000.0, 0.1 } };
        for (int n = 1; n <= 8; ++n)
            parts.push_back ({ n * s.humFreq, 0.1 });
        // Four seconds leave 2.5 s to settle, 1 s to measure and a rest that is not read. For Q 30
        // at 50 Hz, 2.5 s is 13 time constants.
        const auto n = (size_t) (4.0 * fs);
        const auto in = tones (n, fs, parts);
        const auto out = render (s, fs, in);
        const auto start = (size_t) (2.5 * fs), length = (size_t) fs;
        SCOPED_TRACE (gorvath::factoryPresets()[(size_t) p].name);
        for (auto& [f, a] : parts)
        {
            const auto gain = 20.0 * std::log10 (toneAmplitude (out, start, length, fs, f) / a);
            EXPECT_NEAR (gain, gorvath::ui::bankResponseDb (s, fs, f), 0.1) << f << " Hz";
            if (f >= 1000.0)
            {
                EXPECT_NEAR (gain, 0.0, 0.05) << "music tone at " << f << " Hz";
            }
        }
    }
}

TEST (HumFilterBank, EveryPresetOnNoiseKeepsLevelAndOctaveBalance)
{
    constexpr double fs = 48000.0;
    const double centres[] { 31.25, 62.5, 125, 250, 500, 1000, 2000, 4000, 8000, 16000 };
    // 2^18 samples are 5.5 s at 48 kHz and already a power of two, so powerSpectrum pads nothing
    // and a bin is 0.18 Hz wide. The fixed seed makes the limits below repeatable.
    const auto in = noise (size_t (1) << 18, 17);
    size_t fftSize = 0;
    const auto inPower = powerSpectrum (in, fftSize);
    for (int p = 0; p < 16; ++p)
    {
        const auto s = presetSettings (p);
        const auto out = render (s, fs, in);
        const auto outPower = powerSpectrum (out, fftSize);
        SCOPED_TRACE (gorvath::factoryPresets()[(size_t) p].name);

        double dc = 0.0, peakIn = 0.0, peakOut = 0.0, eIn = 0.0, eOut = 0.0;
        for (size_t i = 0; i < in.size(); ++i)
        {
            dc += out[i];
            peakIn = std::max (peakIn, (double) std::abs (in[i]));
            peakOut = std::max (peakOut, (double) std::abs (out[i]));
            eIn += (double) in[i] * in[i];
            eOut += (double) out[i] * out[i];
        }
        dc /= (double) out.size();
        // The mean of this noise scatters by about 0.25 / 512 = 0.0005, so the limit is twice
        // that; another seed or a shorter signal may not fit it.
        EXPECT_LT (std::abs (dc), 1e-3);
        const auto levelDb = db (eOut / eIn);
        // Cuts take away a few hertz of white noise; "Inverse" lowers the level by the root of the
        // summed depths and lifts it back a little with its narrow boosts.
        if (s.inverse)
        {
            EXPECT_NEAR (levelDb, HumFilterBank::outputGainDb (s), 0.5);
            EXPECT_LT (peakOut, peakIn * 0.2);
        }
        else
        {
            EXPECT_NEAR (levelDb, 0.0, 0.05);
            EXPECT_LT (peakOut, peakIn * 1.2);
        }

        std::cout << "[octaves] " << gorvath::factoryPresets()[(size_t) p].name << ": level " << levelDb << " dB, DC "
                  << dc << ";";
        for (auto fc : centres)
        {
            // Measured and expected energy are both divided by the input's own energy in the band,
            // so the chance level of the noise there drops out. A band runs from fc / 1.414 to fc
            // x 1.414, 707 to 1414 Hz for 1000.
            const auto inBand = octaveEnergy (inPower, fftSize, fs, fc, [] (double) { return 1.0; });
            const auto bandDb = db (octaveEnergy (outPower, fftSize, fs, fc, [] (double) { return 1.0; }) / inBand);
            // The input's own band spectrum weighted by |H|^2 of the chain.
            const auto expectedDb = db (octaveEnergy (inPower, fftSize, fs, fc, [&] (double f) {
                                            return std::norm (gorvath::ui::bankResponse (s, fs, f));
                                        }) / inBand);
            std::cout << " " << fc << ":" << std::round (bandDb * 100.0) / 100.0;
            EXPECT_NEAR (bandDb, expectedDb, 0.1) << fc << " Hz band";
            // Away from the harmonics (all below 500 Hz) the music is untouched.
            if (fc >= 1000.0 && ! s.inverse)
            {
                EXPECT_NEAR (bandDb, 0.0, 0.02) << fc << " Hz band";
            }
        }
        std::cout << "\n";
    }
}

TEST (HumFilterBank, GlidingOutputIsIdenticalInBlocksOf1And37And512)
{
    constexpr double fs = 48000.0;
    auto from = presetSettings (2);
    auto to = presetSettings (14);
    to.humFreq = 61.5;
    to.q = 7.0;
    to.inputGainDb = -6.0;
    const auto in = noise (12000, 5);
    std::vector<std::vector<float>> outs;
    for (int blockSize : { 1, 37, 512 })
    {
        HumFilterBank bank;
        // prepare starts the bank settled on these settings; writing the new ones after it leaves
        // a difference for update to glide over.
        bank.settings = from;
        bank.prepare (fs, 2);
        bank.settings = to;
        auto left = in, right = in;
        std::reverse (right.begin(), right.end());
        for (size_t pos = 0; pos < in.size(); pos += (size_t) blockSize)
        {
            // update runs before each block, 12000 times for blocks of 1 but 24 times for 512, so
            // repeating it with unchanged settings must neither restart nor shift the glide.
            bank.update (false);
            float* ch[] = { left.data() + pos, right.data() + pos };
            bank.process (ch, 2, (int) std::min ((size_t) blockSize, in.size() - pos));
        }
        left.insert (left.end(), right.begin(), right.end());
        outs.push_back (left);
    }
    EXPECT_EQ (outs[0], outs[1]);
    EXPECT_EQ (outs[0], outs[2]);
    EXPECT_NE (outs[0], render (from, fs, in)); // the glide did change the sound
}

TEST (HumFilterBank, PowerOffFollowsHalfACosineOver480SamplesThenPassesTheInputBitForBit)
{
    constexpr double fs = 48000.0;
    HumSettings s; // no cuts, high-pass off: the processed path is the input times the gain
    s.inputGainDb = -40.0;
    const double g = std::pow (10.0, -2.0);
    HumFilterBank bank;
    bank.settings = s;
    bank.prepare (fs, 1);
    bank.settings.active = false;
    bank.update (false);

    auto in = noise (2000, 3);
    for (auto& v : in)
        v = v >= 0 ? v + 0.1f : v - 0.1f; // keep away from zero so the ratio is defined
    auto out = in;
    float* ch[] = { out.data() };
    bank.process (ch, 1, (int) out.size());
    for (int i = 0; i < 480; ++i)
    {
        // out = (1 - wet) raw + wet g raw
        const auto wet = (1.0 - (double) out[(size_t) i] / in[(size_t) i]) / (1.0 - g);
        // i + 1, because the first sample has already moved: sample 479 reaches cos (pi) = -1 and
        // wet 0, which lets sample 480 be raw. At i = 239 wet is 0.5 and out / in is 0.505.
        const auto expected = (1.0 + std::cos (pi * (i + 1) / 480.0)) / 2.0;
        ASSERT_NEAR (wet, expected, 1e-5) << "sample " << i;
    }
    for (size_t i = 480; i < in.size(); ++i)
        ASSERT_EQ (out[i], in[i]) << "sample " << i;
}

TEST (HumFilterBank, SwitchingBackDuringAFadeReversesFromTheLevelReached)
{
    HumSettings s;
    s.inputGainDb = -40.0;
    HumFilterBank bank;
    bank.settings = s;
    bank.prepare (48000.0, 1);
    // A constant 1 makes each output sample read directly as the mixed gain: 1 for bypass, 0.01
    // for the processed path.
    std::vector<float> x (720, 1.0f);
    bank.settings.active = false;
    bank.update (false);
    float* ch[] = { x.data() };
    // 240 samples are half of the 480-sample fade, so the switch back comes in the middle of it.
    bank.process (ch, 1, 240);
    bank.settings.active = true;
    bank.update (false);
    float* rest[] = { x.data() + 240 };
    bank.process (rest, 1, 480);
    // Half way the level is 0.5; the reverse fade starts there, without a jump.
    EXPECT_NEAR (x[239], 0.5 + 0.5 * 0.01, 2e-3);
    // The steepest step of the cosine is pi / 960 x 0.99, about 0.003, so 0.01 lets the fade pass
    // but not a restart from either end.
    EXPECT_LT (std::abs (x[240] - x[239]), 0.01f);
    EXPECT_NEAR (x[719], 0.01f, 1e-6);
}

TEST (HumFilterBank, GlidesAreClickFree)
{
    constexpr double fs = 48000.0;
    struct Case
    {
        // The label also chooses the start settings: the loop below searches it for "corner" and
        // "30 to", so rewording it can change the case.
        const char* what;
        void (*change) (HumSettings&);
    };
    const Case cases[] = {
        { "hum 50 to 60 Hz", [] (HumSettings& s) { s.humFreq = 60.0; } },
        { "all cuts 0 to 60 dB", [] (HumSettings& s) { std::fill (std::begin (s.cutDb), std::end (s.cutDb), 60.0); } },
        { "cuts 30 to 0 dB", [] (HumSettings& s) { std::fill (std::begin (s.cutDb), std::end (s.cutDb), 0.0); } },
        { "Q 30 to 3", [] (HumSettings& s) { s.q = 3.0; } },
        { "high-pass on, 24 dB/oct", [] (HumSettings& s) { s.highPassOn = s.highPassSteep = true; s.highPassFreq = 100.0; } },
        { "high-pass corner 20 to 100 Hz", [] (HumSettings& s) { s.highPassFreq = 100.0; } },
        { "input gain 0 to -50 dB", [] (HumSettings& s) { s.inputGainDb = -50.0; } },
        { "inverse on", [] (HumSettings& s) { s.inverse = true; } },
        { "power off", [] (HumSettings& s) { s.active = false; } },
    };
    // Music-like tones over hum and a DC offset: a step in any path shows as a jump.
    std::vector<std::pair<double, double>> parts { { 220.0, 0.15 }, { 1000.0, 0.1 }, { 3000.0, 0.05 } };
    for (int n = 1; n <= 8; ++n)
        parts.push_back ({ 50.0 * n, 0.03 });
    auto in = tones (24000, fs, parts);
    for (auto& v : in)
        v += 0.2f;

    // Plays the tones through a fresh bank and returns the largest step from the change on. A null
    // change gives the steady sound; immediate is handed to update, which then skips the glide.
    auto run = [&] (const HumSettings& start, void (*change) (HumSettings&), bool immediate) {
        HumFilterBank bank;
        bank.settings = start;
        bank.prepare (fs, 1);
        auto x = in;
        for (size_t pos = 0; pos < x.size(); pos += 256)
        {
            // 12032 is 47 x 256. The test is for equality, so a value off the block grid would
            // never match and the change would not happen.
            if (pos == 12032 && change != nullptr)
            {
                change (bank.settings);
                bank.update (immediate);
            }
            float* ch[] = { x.data() + pos };
            bank.process (ch, 1, (int) std::min<size_t> (256, x.size() - pos));
        }
        // The range starts at the first changed sample, so the step across the block edge counts
        // and the filters' start-up does not.
        return maxStep (x, 12032, x.size());
    };

    for (const auto& c : cases)
    {
        HumSettings start;
        start.humFreq = 50.0;
        start.highPassOn = std::string (c.what).find ("corner") != std::string::npos;
        // "30 to" matches the cut case and the Q case; both start at 30 dB, the rest at 20 dB.
        std::fill (std::begin (start.cutDb), std::end (start.cutDb), std::string (c.what).find ("30 to") != std::string::npos ? 30.0 : 20.0);
        // The largest step of the steady sound before and after the change.
        auto end = start;
        c.change (end);
        // The tones have steps of their own, which differ between the two settings, so the larger
        // of the two is the base for the 0.005 margin.
        const auto steady = std::max (run (start, nullptr, false), run (end, nullptr, false));
        const auto changed = run (start, c.change, false);
        std::cout << "[glide] " << c.what << ": largest step " << changed << " against " << steady << "\n";
        EXPECT_LT (changed, steady + 0.005f) << c.what;
    }
    // The measure does catch a step: the same high-pass switch made at once jumps by the offset.
    HumSettings start;
    // cases[4] is the case that switches the high-pass on, so the order of the table matters. The
    // high-pass takes away the 0.2 offset; done at once, that is a jump of about 0.2, over the 0.1
    // margin.
    EXPECT_GT (run (start, cases[4].change, true), maxStep (in, 1, in.size()) + 0.1f);
}

TEST (HumFilterBank, NonFiniteInputEntersAsSilenceAndLeavesTheRestOfTheBlockClean)
{
    constexpr double fs = 48000.0;
    const auto s = presetSettings (3);
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity() })
    {
        auto in = noise (4096, 9);
        auto clean = in;
        for (size_t i : { 100, 101, 2000 })
        {
            in[i] = bad;
            clean[i] = 0.0f;
        }
        // Exact equality also rules out a stray NaN, which equals nothing, and shows that the
        // recursive filters did not take the bad value into their state.
        EXPECT_EQ (render (s, fs, in, 1024), render (s, fs, clean, 1024));
    }
}

TEST (HumFilterBank, PrepareClampsRateAndChannelsAndEmptyBlocksChangeNothing)
{
    struct Case
    {
        double rate;
        int channels;
        double expectedRate;
        int expectedChannels;
    };
    // A rate of 0 or less becomes 48000, and the channel count is held to 1 or 2.
    for (const auto& c : { Case { 0.0, 3, 48000.0, 2 }, Case { -1.0, 0, 48000.0, 1 }, Case { 96000.0, 2, 96000.0, 2 } })
    {
        HumFilterBank bank;
        bank.prepare (c.rate, c.channels);
        EXPECT_EQ (bank.getSampleRate(), c.expectedRate);
        EXPECT_EQ (bank.getNumChannels(), c.expectedChannels);
    }

    // A block of 0 samples or 0 channels leaves the state where it was.
    const auto s = presetSettings (5);
    const auto in = noise (3000, 4);
    HumFilterBank bank;
    bank.settings = s;
    bank.prepare (48000.0, 1);
    auto x = in;
    float* ch[] = { x.data() };
    bank.process (ch, 1, 1000);
    float* mid[] = { x.data() + 1000 };
    bank.process (mid, 1, 0);
    bank.process (mid, 0, 500);
    bank.process (mid, 1, 2000);
    // The reference uses blocks of 1000 where the bank got 1000 and 2000; exact equality relies on
    // the output not depending on block size.
    EXPECT_EQ (x, render (s, 48000.0, in, 1000));
}

TEST (HumFilterBank, HarmonicsAboveTheLimitAreLeftAlone)
{
    HumSettings s;
    s.humFreq = 400.0;
    std::fill (std::begin (s.cutDb), std::end (s.cutDb), 60.0);
    s.q = 30.0;
    // 0.45 x 6000 = 2700 Hz: harmonics 7 and 8 (2800, 3200 Hz) are passed; 6 (2400 Hz) is cut.
    EXPECT_NEAR (measuredGainDb (s, 6000.0, 2800.0), 0.0, 0.3);
    EXPECT_NEAR (measuredGainDb (s, 6000.0, 3200.0), 0.0, 0.3);
    EXPECT_LT (measuredGainDb (s, 6000.0, 2400.0), -50.0);
    // At 8000 Hz the limit rises to 3600 Hz, so the eighth harmonic, passed at 6000 Hz, is now
    // cut.
    EXPECT_LT (measuredGainDb (s, 8000.0, 3200.0), -50.0);
}

TEST (HumFilterBank, InverseBoostsEachHarmonicAndLowersTheGain)
{
    HumSettings s;
    std::fill (std::begin (s.cutDb), std::end (s.cutDb), 40.0);
    s.inverse = true;
    s.q = 5.0; // raised to 20 in inverse
    // Eight depths of 40 dB sum to 320, and the root of that lowers the level by 17.9 dB.
    EXPECT_NEAR (HumFilterBank::outputGainDb (s), -std::sqrt (320.0), 1e-12);
    EXPECT_EQ (HumFilterBank::effectiveQ (s), 20.0);
    EXPECT_NEAR (measuredGainDb (s, 48000.0, 2000.0), -std::sqrt (320.0), 0.05);

    // One harmonic alone: boosted by 0.3 x 40 = 12 dB above the lowered level.
    std::fill (std::begin (s.cutDb), std::end (s.cutDb), 0.0);
    // Index 3 is the fourth harmonic, 240 Hz for the default hum of 60 Hz. The depths now sum to
    // 40, so the level falls by just 6.3 dB.
    s.cutDb[3] = 40.0;
    const auto between = measuredGainDb (s, 48000.0, 2000.0);
    EXPECT_NEAR (between, -std::sqrt (40.0), 0.02);
    EXPECT_NEAR (measuredGainDb (s, 48000.0, 240.0) - between, 12.0, 0.02);
}

TEST (HumFilterBank, MetersReportThePeakOnceAndFlagClipping)
{
    HumFilterBank bank;
    bank.prepare (48000.0, 2);
    std::vector<float> l (256, 0.25f), r (256, 0.0f);
    // Negative and beyond full scale: the peak must be taken from the absolute value, and the clip
    // flag set for this channel alone.
    l[100] = -1.5f;
    float* ch[] = { l.data(), r.data() };
    bank.process (ch, 2, 256);
    EXPECT_FLOAT_EQ (bank.takePeak (0), 1.5f);
    EXPECT_EQ (bank.takePeak (0), 0.0f);
    EXPECT_EQ (bank.takePeak (1), 0.0f);
    EXPECT_TRUE (bank.takeClip (0));
    EXPECT_FALSE (bank.takeClip (0));
    EXPECT_FALSE (bank.takeClip (1));
    // Silence on the right stays exactly zero beside a loud left, so nothing crosses between the
    // channels.
    EXPECT_TRUE (std::all_of (r.begin(), r.end(), [] (float v) { return v == 0.0f; }));
}
