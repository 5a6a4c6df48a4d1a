// Every factory program as a listener meets it, through the stereo processor: on -12 dBFS uniform
// noise (independent channels, and both channels alike) each levels the noise by its static
// curve and makeup, without DC or peaks near full scale, and keeps the octave balance from
// 63 Hz to 4 kHz (a leveler with program-dependent gain, not an equalizer); on an impulse it
// stays bounded and settles. Each program's level and balance is printed for the record.
#include "effects/werrin/WerrinAudioProcessor.h"
#include "tests/support/OctaveBands.h"
#include "tests/support/ProgramRender.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <cstdio>

namespace
{
constexpr double fs = 48000.0;
constexpr int block = 512;

std::vector<std::vector<float>> renderProgram (int program, const std::vector<float>& left, const std::vector<float>& right)
{
    return qmtest::renderStereoProgram<WerrinAudioProcessor> (program, left, right, fs, block);
}

// Each program's level on the noise as measured (left channel; both channels alike in brackets),
// in program order: a program whose row went wrong lands outside its own 1 dB.
constexpr double measuredRmsDb[][2] {
    { -13.71, -12.52 }, { -12.32, -12.32 }, { -13.89, -13.07 }, { -14.51, -13.43 }, { -16.38, -15.26 }, { -14.78, -13.61 },
    { -13.66, -12.65 }, { -15.15, -13.49 }, { -15.20, -14.16 }, { -13.65, -12.61 }, { -13.90, -13.14 }, { -13.81, -12.91 },
    { -14.41, -13.38 }, { -15.56, -13.87 }, { -13.83, -13.14 }, { -15.39, -14.21 }, { -13.55, -12.91 },
};
static_assert (std::size (measuredRmsDb) == werrin::numFactoryPresets);

TEST (WerrinPrograms, NoiseIsLeveledWithoutDcPeaksOrTilt)
{
    const size_t n = (size_t) (3 * fs);
    const auto left = qmtest::uniformNoise (n, 21), right = qmtest::uniformNoise (n, 22);
    const size_t from = (size_t) fs;
    const auto inBands = qmtest::octaveEnergies (left, from, fs);
    std::printf ("program                       RMS dBFS (alike) peak dBFS | octaves 62.5 Hz .. 16 kHz (dB)\n");
    for (int program = 0; program < werrin::numFactoryPresets; ++program)
    {
        const auto& preset = werrin::factoryPresets[(size_t) program];
        SCOPED_TRACE (preset.name);
        const auto out = renderProgram (program, left, right);
        const auto alike = renderProgram (program, left, left);
        const double rmsDb = qmtest::gainToDb (qmtest::rms (out[0], from, n));
        const double alikeDb = qmtest::gainToDb (qmtest::rms (alike[0], from, n));
        const double peakDb = qmtest::gainToDb (qmtest::peak (out[0], from, n));
        for (const auto& channel : out)
        {
            EXPECT_LT (qmtest::gainToDb (qmtest::peak (channel, from, n)), -6.0);
            // The noise's own mean over two seconds is about -62 dBFS; the blocker's 6 Hz corner
            // takes most of it away.
            EXPECT_LT (qmtest::gainToDb (std::abs (qmtest::mean (channel, from, n))), -70.0);
            EXPECT_GT (qmtest::gainToDb (qmtest::rms (channel, from, n)), -16.6);
            EXPECT_LT (qmtest::gainToDb (qmtest::rms (channel, from, n)), -12.2);
        }
        EXPECT_GT (alikeDb, -15.4);
        EXPECT_LT (alikeDb, -12.1);
        EXPECT_NEAR (rmsDb, measuredRmsDb[program][0], 1.0);
        EXPECT_NEAR (alikeDb, measuredRmsDb[program][1], 1.0);
        std::printf ("%-28s %8.2f (%6.2f) %9.1f |", preset.name, rmsDb, alikeDb, peakDb);

        // The balance from 63 Hz to 4 kHz: every octave's change within 1 dB of their mean.
        const auto outBands = qmtest::octaveEnergies (out[0], from, fs);
        std::vector<double> change;
        double mean = 0.0;
        int counted = 0;
        double centre = 62.5;
        for (size_t b = 0; b < inBands.size(); ++b, centre *= 2.0)
        {
            change.push_back (10.0 * std::log10 (outBands[b] / inBands[b]));
            std::printf (" %5.1f", change.back());
            if (centre <= 4000.0)
                mean += change.back(), ++counted;
        }
        std::printf ("\n");
        mean /= counted;
        centre = 62.5;
        for (size_t b = 0; b < (size_t) counted; ++b, centre *= 2.0)
            EXPECT_NEAR (change[b], mean, 1.0) << "octave " << centre;
    }
}

// The saturation is asymmetric and makes DC; the blocker leaves none on a tone whose own mean is 0.
TEST (WerrinPrograms, NoDcFromTheSaturation)
{
    const size_t n = (size_t) (2 * fs);
    std::vector<float> tone (n);
    for (size_t i = 0; i < n; ++i)
        tone[i] = (float) (0.25 * std::sin (2.0 * 3.14159265358979323846 * 1000.0 * (double) i / fs));
    for (int program = 0; program < werrin::numFactoryPresets; ++program)
    {
        SCOPED_TRACE (werrin::factoryPresets[(size_t) program].name);
        const auto out = renderProgram (program, tone, tone);
        EXPECT_LT (qmtest::gainToDb (std::abs (qmtest::mean (out[0], n / 2, n))), -90.0);
    }
}

TEST (WerrinPrograms, ImpulsesStayBoundedAndSettle)
{
    std::vector<float> impulse ((size_t) fs, 0.0f);
    impulse[10] = 1.0f;
    for (int program = 0; program < werrin::numFactoryPresets; ++program)
    {
        const auto& preset = werrin::factoryPresets[(size_t) program];
        SCOPED_TRACE (preset.name);
        const auto out = renderProgram (program, impulse, impulse);
        // No lookahead: the impulse passes at about the makeup gain before the detector acts.
        const double peak = qmtest::peak (out[0], 0, out[0].size());
        EXPECT_GT (peak, 0.05);
        EXPECT_LT (peak, std::pow (10.0, (preset.values.gain + 1.0) / 20.0));
        EXPECT_LT (qmtest::peak (out[0], (size_t) (0.5 * fs), out[0].size()), 1e-3);
    }
}
} // namespace
