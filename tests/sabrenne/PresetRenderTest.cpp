// Every factory program as a listener meets it: on an impulse and on noise at -12 dBFS RMS through
// the stereo processor. A flanger, chorus or phaser keeps the level of what it is given (an equal-
// power mix of a signal and its delayed copy), adds no DC, keeps peaks near the input's and tilts
// the octave balance only by its comb; every impulse response dies away. The octave balance of
// each program is printed for the record.
#include "effects/sabrenne/SabrenneAudioProcessor.h"
#include "tests/support/OctaveBands.h"
#include "tests/support/ProcessorChecks.h"
#include "tests/support/ProgramRender.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace
{
constexpr double fs = 48000.0;
constexpr int block = 512;

/** Runs both channels through the stereo processor at the program; returns both outputs. */
std::vector<std::vector<float>> renderProgram (int program, const std::vector<float>& left, const std::vector<float>& right)
{
    return qmtest::renderStereoProgram<SabrenneAudioProcessor> (program, left, right, fs, block);
}

TEST (SabrennePrograms, NoiseKeepsItsLevelWithoutDcOrPeaks)
{
    const size_t n = (size_t) (5 * fs);
    const auto left = qmtest::uniformNoise (n, 21), right = qmtest::uniformNoise (n, 22);
    const size_t from = (size_t) fs; // the sweep and the feedback settle
    const auto inBands = qmtest::octaveEnergies (left, from, fs);
    std::printf ("octave balance (dB, 62.5 Hz .. 16 kHz), RMS dBFS, peak dBFS\n");
    for (int program = 0; program < sabrenne::numFactoryPresets; ++program)
    {
        const auto out = renderProgram (program, left, right);
        SCOPED_TRACE (sabrenne::factoryPresets[(size_t) program].name);
        std::printf ("%-28s", sabrenne::factoryPresets[(size_t) program].name);
        for (const auto& channel : out)
        {
            const double rmsDb = qmtest::gainToDb (qmtest::rms (channel, from, n));
            const double peakDb = qmtest::gainToDb (qmtest::peak (channel, from, n));
            // The programs' equal-power mixes and combs span -15.6 to -11.0 dBFS; 0.1 dB for the noise.
            EXPECT_GT (rmsDb, -15.7);
            EXPECT_LT (rmsDb, -10.9);
            EXPECT_LT (peakDb, 2.0);
            EXPECT_LT (std::abs (qmtest::mean (channel, from, n)), 0.002);
            if (&channel == &out[0])
                std::printf (" %6.1f %5.1f |", rmsDb, peakDb);
        }
        const auto outBands = qmtest::octaveEnergies (out[0], from, fs);
        for (size_t b = 0; b < inBands.size(); ++b)
        {
            const double db = 10.0 * std::log10 (outBands[b] / inBands[b]);
            // A comb's octave average: never a hole or a boost beyond what feedback 85 % gives.
            EXPECT_GT (db, -12.0) << "band " << b;
            EXPECT_LT (db, 8.0) << "band " << b;
            std::printf (" %5.1f", db);
        }
        std::printf ("\n");
    }
}

TEST (SabrennePrograms, ImpulsesStayBoundedAndDieAway)
{
    const size_t n = (size_t) (3 * fs);
    std::vector<float> impulse (n, 0.0f), silence (n, 0.0f);
    impulse[100] = 1.0f;
    for (int program = 0; program < sabrenne::numFactoryPresets; ++program)
    {
        SCOPED_TRACE (sabrenne::factoryPresets[(size_t) program].name);
        const auto out = renderProgram (program, impulse, impulse);
        for (const auto& channel : out)
        {
            const double total = qmtest::rms (channel, 0, n);
            EXPECT_LT (qmtest::peak (channel), 1.5);
            EXPECT_GT (total, 0.0);
            // After 2.5 s the longest loop (85 % feedback) has long died away.
            EXPECT_LT (qmtest::peak (channel, (size_t) (2.5 * fs), n), 1e-4);
        }
    }
}
} // namespace
