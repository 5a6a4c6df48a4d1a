// Every factory program as a listener meets it: on -12 dBFS noise and on an impulse through the
// stereo processor. White noise is full of "sibilance" for a de-esser, so every program cuts it:
// Split programs only above their frequency (the octaves three below it keep their level),
// Wideband programs every octave alike. No DC, peaks under full scale, no ringing left. The
// level and octave balance of each program is printed for the record.
#include "effects/yolvet/YolvetAudioProcessor.h"
#include "tests/support/OctaveBands.h"
#include "tests/support/ProgramRender.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace
{
constexpr double fs = 48000.0;
constexpr int block = 512;
constexpr size_t latency = 64;

std::vector<std::vector<float>> renderProgram (int program, const std::vector<float>& left, const std::vector<float>& right)
{
    return qmtest::renderStereoProgram<YolvetAudioProcessor> (program, left, right, fs, block);
}

TEST (YolvetPrograms, NoiseIsCutAboveTheFrequencyWithoutDcOrPeaks)
{
    const size_t n = (size_t) (3 * fs);
    const auto left = qmtest::uniformNoise (n, 21), right = qmtest::uniformNoise (n, 22);
    const size_t from = (size_t) fs;
    const auto inBands = qmtest::octaveEnergies (left, from, fs);
    std::printf ("program                       RMS dBFS  peak dBFS | octaves 62.5 Hz .. 16 kHz (dB)\n");
    double quietest = 0.0, loudest = -100.0;
    for (int program = 0; program < yolvet::numFactoryPresets; ++program)
    {
        const auto& preset = yolvet::factoryPresets[(size_t) program];
        SCOPED_TRACE (preset.name);
        const auto out = renderProgram (program, left, right);
        const double rmsDb = qmtest::gainToDb (qmtest::rms (out[0], from, n));
        const double peakDb = qmtest::gainToDb (qmtest::peak (out[0], from, n));
        for (const auto& channel : out)
        {
            // Split's allpass sum scrambles phases, so peaks may rise above the input's, never to full scale.
            EXPECT_LT (qmtest::gainToDb (qmtest::peak (channel, from, n)), 0.0);
            EXPECT_LT (std::abs (qmtest::mean (channel, from, n)), 0.001);
            // A de-esser only takes away.
            EXPECT_LT (qmtest::gainToDb (qmtest::rms (channel, from, n)), -11.9);
        }
        quietest = std::min (quietest, rmsDb);
        loudest = std::max (loudest, rmsDb);
        std::printf ("%-28s %8.1f %9.1f |", preset.name, rmsDb, peakDb);

        const auto outBands = qmtest::octaveEnergies (out[0], from + latency, fs);
        std::vector<double> change;
        for (size_t b = 0; b < inBands.size(); ++b)
        {
            change.push_back (10.0 * std::log10 (outBands[b] / inBands[b]));
            std::printf (" %5.1f", change.back());
        }
        std::printf ("\n");
        double centre = 62.5;
        for (size_t b = 0; b < change.size(); ++b, centre *= 2.0)
        {
            if (preset.record.mode == 1)
            {
                EXPECT_NEAR (change[b], change[0], 1.0) << "octave " << centre;
            }
            else if (centre <= preset.record.frequency / 8.0)
            {
                EXPECT_NEAR (change[b], 0.0, 1.0) << "octave " << centre;
            }
        }
        if (preset.record.mode == 1)
        {
            EXPECT_LT (change[0], -3.0) << "wideband cuts the low octaves too";
        }
    }
    // The range of levels across the programs: from the deepest wideband cut to a program that
    // barely touches the noise.
    EXPECT_NEAR (quietest, -34.0, 1.0);
    EXPECT_NEAR (loudest, -12.0, 0.3);
}

TEST (YolvetPrograms, ImpulsesStayBoundedAndDieAway)
{
    const size_t n = (size_t) fs;
    std::vector<float> impulse (n, 0.0f);
    impulse[100] = 1.0f;
    for (int program = 0; program < yolvet::numFactoryPresets; ++program)
    {
        SCOPED_TRACE (yolvet::factoryPresets[(size_t) program].name);
        const auto out = renderProgram (program, impulse, impulse);
        for (const auto& channel : out)
        {
            EXPECT_LT (qmtest::peak (channel), 1.0);
            EXPECT_GT (qmtest::peak (channel), 0.05);
            // Nothing before the lookahead has passed.
            EXPECT_EQ (qmtest::peak (channel, 0, 100 + latency), 0.0);
            EXPECT_LT (qmtest::peak (channel, (size_t) (0.25 * fs), n), 1e-5);
        }
    }
}
} // namespace
