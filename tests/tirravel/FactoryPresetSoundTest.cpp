// Every factory preset as a listener hears it: an impulse, and 6 s of -12 dBFS (RMS) noise.
// A lookahead compressor with its makeup should: pass an impulse as one clean sample at the
// latency; keep every output peak under 0.99 of the output gain; bring the noise to the level its
// static curve gives for levels between the noise's RMS and its peaks; add no DC; and leave the
// octave balance as it was (one gain for the whole spectrum, slow enough not to colour it).
#include "effects/tirravel/FactoryPresets.h"
#include "tests/tirravel/EngineTestHelpers.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <random>

namespace tirravel::test
{
namespace
{
constexpr double rate = 48000.0;

std::unique_ptr<dsp::Engine> engineFor (const PresetSettings& preset)
{
    return makeEngine (preset.comp, preset.gate, preset.gain, rate, 2);
}

// Energy in the octave around `centreHz` (a second-order band-pass run twice over the signal).
double octaveEnergy (const std::vector<float>& x, size_t from, size_t to, double centreHz)
{
    auto coefficients = juce::dsp::IIR::Coefficients<double>::makeBandPass (rate, centreHz, std::sqrt (2.0));
    juce::dsp::IIR::Filter<double> first (coefficients), second (coefficients);
    double energy = 0.0;
    for (size_t i = 0; i < to; ++i)
    {
        const double y = second.processSample (first.processSample ((double) x[i]));
        if (i >= from)
            energy += y * y;
    }
    return energy;
}

class PresetSound : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P (PresetSound, ImpulseLeavesAsOneSampleAtTheLatency)
{
    const auto& preset = factoryPresets[(size_t) GetParam()];
    auto engine = engineFor (preset.settings);
    const size_t n = 4800;
    Stereo s (n);
    s.left[1000] = s.right[1000] = 1.0f;
    run (*engine, s, 256);
    const size_t d = (size_t) engine->getDelayLength();
    const double gainFactor = dbToGain (preset.settings.gain);
    // A full-scale impulse meets a gain of 1/k, which the makeup k undoes: 0.99 times the gain.
    EXPECT_NEAR (s.left[1000 + d], 0.99 * gainFactor, 0.005 * gainFactor) << preset.name;
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        sum += s.left[i];
        if (i != 1000 + d)
        {
            ASSERT_EQ (s.left[i], 0.0f) << preset.name << " at " << i;
        }
        ASSERT_EQ (s.left[i], s.right[i]);
    }
    std::printf ("%-30s impulse: %.2f dB at %zu samples\n", preset.name, gainToDb (s.left[1000 + d]), d);
}

TEST_P (PresetSound, NoiseLevelPeaksDcAndOctaveBalance)
{
    const auto& preset = factoryPresets[(size_t) GetParam()];
    auto engine = engineFor (preset.settings);
    const size_t n = (size_t) (6.0 * rate);
    Stereo s (n);
    std::mt19937 rng (1234);
    const double sigma = dbToGain (-12.0);
    std::normal_distribution<double> g (0.0, sigma);
    for (size_t i = 0; i < n; ++i)
    {
        s.left[i] = (float) g (rng);
        s.right[i] = (float) g (rng);
    }
    const Stereo in = s;
    run (*engine, s, 512);
    const size_t d = (size_t) engine->getDelayLength();

    // The settled half: output aligned with its input.
    const size_t from = n / 2;
    std::vector<float> inAligned (in.left.begin(), in.left.end() - (long) d);
    std::vector<float> outAligned (s.left.begin() + (long) d, s.left.end());
    const double inRms = rms (inAligned, from, inAligned.size());
    const double outRms = rms (outAligned, from, outAligned.size());
    const double levelDb = gainToDb (outRms);

    double peak = 0.0, inPeak = 0.0, dc = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        inPeak = std::max (inPeak, (double) std::max (std::abs (in.left[i]), std::abs (in.right[i])));
        peak = std::max (peak, (double) std::abs (s.left[i]));
        peak = std::max (peak, (double) std::abs (s.right[i]));
        dc += s.left[i];
    }
    dc /= (double) n;

    // The held level lies between the noise's RMS and its peaks (about 4.5 sigma here).
    const double k = dbToGain (-preset.settings.comp);
    auto gainAt = [k, &preset] (double level) { return gainToDb (0.99 * k / ((k - 1.0) * level + 1.0)) + preset.settings.gain; };
    const double highest = gainToDb (inRms) + gainAt (inRms);
    const double lowest = gainToDb (inRms) + gainAt (4.6 * sigma);
    std::printf ("%-30s noise: out %6.2f dBFS RMS (curve %6.2f .. %6.2f), peak %6.2f dBFS (in %5.2f), DC %.1e\n", preset.name, levelDb,
                 lowest, highest, gainToDb (peak), gainToDb (inPeak), dc);
    EXPECT_LE (levelDb, highest + 0.1) << preset.name;
    EXPECT_GE (levelDb, lowest - 0.1) << preset.name;
    // The lookahead meets every peak with the static curve's gain for that peak (within 0.05 dB).
    EXPECT_LE (gainToDb (peak), gainToDb (inPeak) + gainAt (inPeak) + 0.05) << preset.name;
    EXPECT_LT (std::abs (dc), 1e-3 * outRms) << preset.name;

    // Octave balance: each octave's gain within 0.5 dB of the broadband gain.
    const double broadband = gainToDb (outRms / inRms);
    for (const double centre : { 63.0, 125.0, 250.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0, 16000.0 })
    {
        const double octaveGain = 10.0 * std::log10 (octaveEnergy (outAligned, from, outAligned.size(), centre)
                                                     / octaveEnergy (inAligned, from, inAligned.size(), centre));
        EXPECT_NEAR (octaveGain, broadband, 0.5) << preset.name << " octave " << centre;
    }
}

INSTANTIATE_TEST_SUITE_P (Factory, PresetSound, ::testing::Range (0, numFactoryPresets));
} // namespace tirravel::test
