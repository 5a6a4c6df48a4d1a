// Every factory program as a listener meets it, in the stereo build: on an impulse and on -12 dBFS
// RMS noise. An equalizer program keeps the level near the input's (its output gain makes up for
// its boosts), adds no DC, never clips this noise, and reshapes the octave balance the way its
// bands say: a bell's octave moves its way, a cut's stop band falls, untouched programs stay flat.
#include "effects/harvine/FactoryPresets.h"
#include "effects/harvine/HarvineAudioProcessor.h"
#include "tests/support/OctaveBands.h"
#include "tests/support/ProgramRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace
{
using namespace harvine;
constexpr double rate = 48000.0;

double db (double energy) { return 10.0 * std::log10 (std::max (energy, 1e-30)); }

// The octave (centres 62.5 Hz .. 16 kHz) nearest a frequency.
size_t octaveOf (double hz) { return (size_t) juce::jlimit (0, 8, (int) std::lround (std::log2 (hz / 62.5))); }
} // namespace

TEST (HarvinePresets, EveryProgramOnImpulseAndNoise)
{
    const size_t length = 2 * (size_t) rate, from = (size_t) rate / 2;
    const auto left = qmtest::uniformNoise (length, 31), right = qmtest::uniformNoise (length, 32);
    const auto inputBands = qmtest::octaveEnergies (left, from, rate);
    std::vector<float> impulse ((size_t) rate / 2, 0.0f);
    impulse[64] = 1.0f;

    for (int program = 0; program < numFactoryPresets; ++program)
    {
        const auto& preset = factoryPresets()[(size_t) program];
        SCOPED_TRACE (preset.name);
        const auto out = qmtest::renderStereoProgram<HarvineAudioProcessor> (program, left, right, rate);
        const auto ir = qmtest::renderStereoProgram<HarvineAudioProcessor> (program, impulse, impulse, rate);

        double sum = 0.0, inSum = 0.0, energy = 0.0, peak = 0.0, inEnergy = 0.0;
        for (size_t i = from; i < length; ++i)
        {
            sum += out[0][i];
            inSum += left[i];
            energy += (double) out[0][i] * out[0][i];
            inEnergy += (double) left[i] * left[i];
            peak = std::max (peak, (double) std::abs (out[0][i]));
        }
        const double n = (double) (length - from);
        const double levelChange = db (energy / inEnergy);
        // No DC of its own: at most the noise's own mean through the largest low boost.
        EXPECT_LT (std::abs (sum / n), 4.0 * std::abs (inSum / n) + 1e-4) << "DC";
        EXPECT_LT (peak, 1.0) << "peak";
        EXPECT_GT (levelChange, -10.0);
        EXPECT_LT (levelChange, 3.0);
        double irPeak = 0.0;
        for (float v : ir[0])
            irPeak = std::max (irPeak, (double) std::abs (v));
        EXPECT_GT (irPeak, 0.1);
        EXPECT_LT (irPeak, 2.0);
        for (size_t i = ir[0].size() - 1000; i < ir[0].size(); ++i)
            ASSERT_LT (std::abs (ir[0][i]), 1e-5f) << "the impulse response dies away";

        const auto bands = qmtest::octaveEnergies (out[0], from, rate);
        std::vector<double> change (bands.size());
        for (size_t o = 0; o < bands.size(); ++o)
            change[o] = db (bands[o]) - db (inputBands[o]) - preset.channel.output;

        bool anyBand = false;
        for (int b = 0; b < numBands; ++b)
        {
            const auto& band = preset.channel.bands[(size_t) b];
            if (! band.on)
                continue;
            anyBand = true;
            const int type = bandTypeForChoice (b, band.type);
            if (type == bell && std::abs (band.gain) >= 3.0f)
            {
                const double moved = change[octaveOf (band.freq)];
                EXPECT_GT (moved * band.gain, 0.0) << "bell at " << band.freq << " moves its octave its way";
                EXPECT_GT (std::abs (moved), 0.2 * std::abs (band.gain)) << band.freq;
            }
            if (type == lowCut && band.freq / 3.0 >= 62.5)
            {
                EXPECT_LT (change[octaveOf (band.freq / 3.0)], -12.0) << "low cut at " << band.freq;
            }
            if (type == highCut && band.freq * 3.0 <= 16000.0)
            {
                EXPECT_LT (change[octaveOf (band.freq * 3.0)], -12.0) << "high cut at " << band.freq;
            }
        }
        if (! anyBand || program == 0)
        {
            for (double c : change)
                EXPECT_NEAR (c, 0.0, 0.05);
        }

        if (juce::String (preset.name) == "Vocal - Telephone")
        {
            const double voice = std::max (change[4], change[5]); // the 1 and 2 kHz octaves
            EXPECT_GT (voice - change[0], 20.0);
            EXPECT_GT (voice - change[8], 20.0);
        }
        std::printf ("%-28s level %+5.1f dB  octaves", preset.name, levelChange);
        for (double c : change)
            std::printf (" %+5.1f", c + preset.channel.output);
        std::printf ("\n");
    }
}
