// Every factory preset as a listener meets it, through the processor at 48 kHz: on a full-scale
// impulse and on -12 dBFS noise the ceiling holds, the level follows threshold and ceiling, no DC
// appears and the octave balance of the noise is kept (a limiter changes level, not colour).
#include "effects/parrindel/ParrindelAudioProcessor.h"
#include "tests/parrindel/LimiterTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
using namespace parrindeltest;

std::vector<float> throughProcessor (ParrindelAudioProcessor& p, const std::vector<float>& x, int block = 512)
{
    juce::AudioBuffer<float> b (2, (int) x.size());
    for (int c = 0; c < 2; ++c)
        std::copy (x.begin(), x.end(), b.getWritePointer (c));
    juce::MidiBuffer midi;
    for (int start = 0; start < (int) x.size(); start += block)
    {
        juce::AudioBuffer<float> part (b.getArrayOfWritePointers(), 2, start, juce::jmin (block, (int) x.size() - start));
        p.processBlock (part, midi);
    }
    return { b.getReadPointer (0), b.getReadPointer (0) + x.size() };
}

class EveryPreset : public ::testing::TestWithParam<int>
{
};

TEST_P (EveryPreset, ImpulseAndNoise)
{
    const int index = GetParam();
    const auto& preset = parrindel::factoryPresets()[(size_t) index];
    SCOPED_TRACE (preset.name);
    ParrindelAudioProcessor p;
    p.setCurrentProgram (index);
    p.prepareToPlay (48000.0, 512); // the glides start at the preset's values
    // The grid value under the ceiling as the parameter holds it (Normal shaping by default: 0.999 at most).
    const double ceilingDb = qmfx::plainValue (p.getParameters(), "ceiling");
    const double ceiling = std::floor (std::min (0.999, dbToGain (ceilingDb)) * 8388608.0) / 8388608.0;
    const double drive = dbToGain (-preset.values.threshold);

    // A full-scale impulse: out at the ceiling's level (or the driven level under it), L late.
    std::vector<float> impulse (24000, 0.0f);
    impulse[1000] = 1.0f;
    const auto y = throughProcessor (p, impulse);
    double peak = 0;
    size_t at = 0;
    for (size_t i = 0; i < y.size(); ++i)
        if (std::abs (y[i]) > peak)
            peak = std::abs (y[i]), at = i;
    EXPECT_EQ (at, 1064u);
    EXPECT_LE (peak, ceiling);
    EXPECT_NEAR (gainToDb (peak), gainToDb (std::min (1.0, drive) * ceiling), 0.01);
    EXPECT_NEAR (preset.values.ceiling, ceilingDb, 1e-4);

    // -12 dBFS noise (white, gaussian, crest about 13 dB): ceiling held and reached; the level never
    // above the unlimited gain (drive, then ceiling), and no lower than a peak limiter pinned at the
    // ceiling by the noise's own peaks would leave it (ceiling less 16 dB).
    const auto x = noise (48000 * 4, 99u, -12.0);
    const auto out = throughProcessor (p, x);
    const size_t from = 48000;
    double outPeak = 0, mean = 0;
    for (size_t i = from; i < out.size(); ++i)
    {
        outPeak = std::max (outPeak, (double) std::abs (out[i]));
        mean += out[i];
    }
    mean /= (double) (out.size() - from);
    EXPECT_LE (outPeak, ceiling);
    const double inDb = gainToDb (rms (x, from));
    const double outDb = gainToDb (rms (out, from));
    const double expectedIfLinear = inDb - preset.values.threshold + preset.values.ceiling;
    RecordProperty ("levelDb", std::to_string (outDb));
    EXPECT_LE (outDb, expectedIfLinear + 0.1);
    EXPECT_GT (outDb, std::min (expectedIfLinear, (double) preset.values.ceiling - 16.0));
    if (preset.values.threshold < -3.0f)
    {
        EXPECT_GT (outPeak, dbToGain (ceilingDb - 0.5)) << "the limiter reaches its ceiling";
    }
    EXPECT_LT (std::abs (mean), 1e-3) << "DC";

    // Octave balance: each octave's share of the output within 1 dB of the input's.
    std::vector<double> xin (x.begin() + (long) from, x.end()), xout;
    for (size_t i = from; i + 64 < out.size(); ++i)
        xout.push_back (out[i + 64]);
    xin.resize (xout.size());
    const auto bands = octaves();
    const auto pin = bandPowers (xin, 48000.0, bands);
    const auto pout = bandPowers (xout, 48000.0, bands);
    double totalIn = 0, totalOut = 0;
    for (size_t b = 0; b < bands.size(); ++b)
        totalIn += pin[b], totalOut += pout[b];
    for (size_t b = 0; b < bands.size(); ++b)
        EXPECT_NEAR (10 * std::log10 ((pout[b] / totalOut) / (pin[b] / totalIn)), 0.0, 1.0) << bands[b].first << " Hz";
}

INSTANTIATE_TEST_SUITE_P (Parrindel, EveryPreset, ::testing::Range (0, parrindel::numFactoryPresets));
} // namespace
