// Every factory program as a listener meets it: an impulse and -12 dBFS RMS uniform noise
// (independent per channel) through the stereo build, and the mono build alike. An equalizer of
// this kind keeps the level of broadband material within a few dB, never clips it, adds no DC,
// lets an impulse ring out within half a second, and shapes the octaves as its band designs say.
#include "effects/quenlar/PresetRecord.h"
#include "effects/quenlar/QuenlarAudioProcessor.h"
#include "effects/quenlar/dsp/BandDesign.h"
#include "tests/quenlar/Response.h"
#include "tests/support/OctaveBands.h"
#include "tests/support/ProcessorChecks.h"
#include "tests/support/ProgramRender.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
using P = QuenlarAudioProcessor;
constexpr double rate = 48000.0;

/** The program's power response, averaged over `steps` frequencies evenly spread from `lo` to
    `hi` (white noise spreads its power evenly over hertz; an octave of a spectrum is its bins),
    from the band designs and the output gain. */
double modelBandDb (const quenlar::PresetRecord& r, double lo, double hi, int steps = 400)
{
    using namespace quenlar::dsp;
    const Coefficients bands[] = {
        r.filterIn ? designBand (highPassBand, 0.0, r.filterFreq, 1.0, 0.0, rate) : Coefficients {},
        designBand (lowShelfBand, r.lowGain, r.lowFreq, 1.0, 0.0, rate),
        designBand (lowMidBand, r.lowmidGain, r.lowmidFreq, r.lowmidQ, r.lowmidDiv3 ? 1.0 : 0.0, rate),
        designBand (highMidBand, r.highmidGain, r.highmidFreq, r.highmidQ, r.highmidTimes3 ? 1.0 : 0.0, rate),
        designBand (highShelfBand, r.highGain, r.highFreq, 1.0, 0.0, rate),
    };
    double sum = 0.0;
    for (int k = 0; k < steps; ++k)
    {
        const double hz = lo + (hi - lo) * k / steps;
        double g = 1.0;
        for (const auto& c : bands)
            g *= quenlar::test::magnitude (c, hz, rate);
        sum += g * g;
    }
    return 10.0 * std::log10 (sum / steps) + r.output;
}

TEST (QuenlarPresets, EveryProgramOnImpulseAndNoise)
{
    const size_t length = 2 * (size_t) rate, from = (size_t) rate / 2;
    const auto left = qmtest::uniformNoise (length, 31), right = qmtest::uniformNoise (length, 32);
    // The impulse sits at the middle of the 32768-point window the octaves are read through, so
    // its response's octaves are the program's own (a bare impulse there is the reference).
    constexpr size_t window = 32768, at = 100 + window / 2;
    std::vector<float> impulse ((size_t) rate, 0.0f);
    impulse[at] = 1.0f;
    const auto flatBands = qmtest::octaveEnergies (impulse, 100, rate);

    std::printf ("%-28s %8s %8s %8s %8s %9s %12s\n", "program", "rms dB", "model", "peak dB", "dc dB", "ring dB", "octave err");
    for (int i = 0; i < quenlar::numFactoryPresets; ++i)
    {
        const auto& preset = quenlar::factoryPresets()[(size_t) i];
        SCOPED_TRACE (preset.name);

        const auto response = qmtest::renderStereoProgram<P> (i, impulse, impulse)[0];
        const double ringDb = qmtest::gainToDb (qmtest::peak (response, at + 24000) / qmtest::peak (response));
        EXPECT_LT (ringDb, -80.0) << "rung out after half a second";
        const auto bands = qmtest::octaveEnergies (response, 100, rate);
        double worst = 0.0, centre = 62.5;
        for (size_t b = 0; b < bands.size(); ++b, centre *= 2.0)
        {
            const double measured = 10.0 * std::log10 (bands[b] / flatBands[b]);
            // The bins octaveEnergies sums.
            const int k0 = (int) (centre / std::sqrt (2.0) * window / rate), k1 = (int) (centre * std::sqrt (2.0) * window / rate);
            const double model = modelBandDb (preset.record, k0 * rate / window, k1 * rate / window, k1 - k0);
            worst = std::max (worst, std::abs (measured - model));
            EXPECT_NEAR (measured, model, 0.1) << "octave at " << centre << " Hz";
        }

        // White noise comes out at the program's power gain over the whole band.
        const double modelRmsDb = -12.0 + modelBandDb (preset.record, 0.0, rate / 2.0, 20000);
        const auto out = qmtest::renderStereoProgram<P> (i, left, right);
        for (size_t c = 0; c < 2; ++c)
        {
            const double rmsDb = qmtest::gainToDb (qmtest::rms (out[c], from, length));
            const double peakDb = qmtest::gainToDb (qmtest::peak (out[c], from));
            const double dcDb = qmtest::gainToDb (std::abs (qmtest::mean (out[c], from, length)));
            const double inputDcDb = qmtest::gainToDb (std::abs (qmtest::mean (c == 0 ? left : right, from, length)));
            EXPECT_NEAR (rmsDb, modelRmsDb, 0.1);
            EXPECT_GE (rmsDb, -13.7);
            EXPECT_LE (rmsDb, -10.4);
            EXPECT_LT (peakDb, 0.0);
            EXPECT_LT (dcDb, std::max (inputDcDb + modelBandDb (preset.record, 0.0, 1.0) + 1.0, -80.0)) << "no DC of its own";
            if (c == 0)
                std::printf ("%-28s %8.2f %8.2f %8.2f %8.1f %9.1f %12.3f\n", preset.name, rmsDb, modelRmsDb, peakDb, dcDb, ringDb, worst);
        }

        // The mono build plays the left channel alike.
        P mono (qmfx::ChannelLayout::mono);
        mono.setCurrentProgram (i);
        mono.prepareToPlay (rate, 512);
        EXPECT_EQ (qmtest::runBlocks (mono, left, 1, 512)[0], out[0]);
    }
}
} // namespace
