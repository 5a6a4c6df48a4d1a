// What a listener hears: a learned noise floor pulled down while a tone over it keeps its level,
// every factory program on noise, and transients kept by the transient protection.
#include "effects/dremmet/DremmetAudioProcessor.h"
#include "effects/dremmet/FactoryPresets.h"
#include "tests/dremmet/EngineRuns.h"
#include "tests/support/OctaveBands.h"
#include "tests/support/ProcessorChecks.h"
#include "tests/support/ProgramRender.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
using P = DremmetAudioProcessor;
using qmtest::gainToDb;

constexpr size_t latency = 10240; // at 48 kHz

TEST (DremmetListening, ALearnedNoiseFloorDropsWhileAToneOverItKeepsItsLevel)
{
    P p (qmfx::ChannelLayout::stereo);
    p.setCurrentProgram (2); // "Voice - Strong"
    p.prepareToPlay (48000.0, 512);
    qmtest::setPlain (p, "learn", 1.0f);
    qmtest::runBlocks (p, qmtest::noise (48000, 31u, -40.0), 2, 512);
    qmtest::setPlain (p, "learn", 0.0f);

    const size_t n = 48000 * 3, from = 48000 + latency;
    const auto fresh = qmtest::noise (n, 32u, -40.0);
    const auto quiet = qmtest::runBlocks (p, fresh, 2, 512)[0];
    const double dropDb = gainToDb (qmtest::rms (fresh, from - latency, n - latency)) - gainToDb (qmtest::rms (quiet, from, n));
    EXPECT_GT (dropDb, 12.0);
    EXPECT_LT (dropDb, 15.0);

    auto tone = qmtest::sine (n, -9.0);
    for (size_t i = 0; i < n; ++i)
        tone[i] += fresh[i];
    const auto out = qmtest::runBlocks (p, tone, 2, 512)[0];
    const double inDb = gainToDb (qmtest::toneRms (tone, from - latency, n - latency, 1000.0, 48000.0));
    const double outDb = gainToDb (qmtest::toneRms (out, from, n, 1000.0, 48000.0));
    EXPECT_NEAR (outDb, inDb, 0.05);
}

TEST (DremmetListening, EveryProgramOnNoiseWithTheDefaultProfile)
{
    // Long enough for the adaptive programs' tracker to settle (its first update after about 2 s).
    const size_t n = 48000 * 6 + latency, from = latency + 48000 * 4;
    const auto x = qmtest::uniformNoise (n, 5u, -12.0);
    const auto inDb = gainToDb (qmtest::rms (x, from - latency, n - latency));
    const auto inBands = qmtest::octaveEnergies (x, from - latency, 48000.0);
    // The output RMS dBFS each program measures here, in program order, held to 1 dB.
    const double measuredDb[dremmet::numFactoryPresets] = {
        -11.99, -12.30, -12.43, -12.53, -12.85, -13.16, -12.29, -12.27,
        -12.16, -13.97, -13.13, -12.39, -22.31, -20.64, -12.41, -11.99,
    };
    for (int program = 0; program < dremmet::numFactoryPresets; ++program)
    {
        const auto& preset = dremmet::factoryPresets()[(size_t) program];
        SCOPED_TRACE (preset.name);
        const auto out = qmtest::renderStereoProgram<P> (program, x, x)[0];
        const double rmsDb = gainToDb (qmtest::rms (out, from, n));
        EXPECT_LE (rmsDb, inDb + 0.01);
        EXPECT_NEAR (rmsDb, measuredDb[program], 1.0);
        // The default profile sits 12 dB under this noise: fixed profiles take off little; the
        // adaptive programs track the steady noise as noise and take off much more.
        if (preset.settings.adaptive)
        {
            EXPECT_LT (rmsDb, inDb - 6.0);
            EXPECT_GT (rmsDb, inDb - 14.0);
        }
        else
        {
            EXPECT_GT (rmsDb, inDb - 2.5);
        }
        EXPECT_LE (gainToDb (qmtest::peak (out, from, n)), -6.0);
        EXPECT_LT (gainToDb (std::abs (qmtest::mean (out, from, n))), -50.0);
        const auto bands = qmtest::octaveEnergies (out, from, 48000.0);
        for (size_t b = 0; b < bands.size(); ++b)
            EXPECT_LE (bands[b], inBands[b] * 1.05) << "octave " << b;
        if (preset.settings.reduction == 0.0f)
        {
            EXPECT_NEAR (rmsDb, inDb, 0.001);
        }
        if (preset.name == "Tape Hiss - Music")
        {
            // Octaves from 62.5 Hz: 1 kHz is index 4, 8 and 16 kHz are 7 and 8.
            const auto drop = [&] (size_t b) { return 10.0 * std::log10 (inBands[b] / bands[b]); };
            EXPECT_GT (drop (7), drop (4) + 1.0);
            EXPECT_GT (drop (8), drop (4) + 1.0);
        }
        std::printf ("%-28s %7.2f dBFS\n", preset.name.toRawUTF8(), rmsDb);
    }
}

TEST (DremmetListening, AnImpulseHoldsItsFramesGainsUpForAbout30Milliseconds)
{
    using namespace dremmet::dsp;
    Engine engine;
    EngineSettings s;
    s.reduction = 24.0;
    s.threshold = 6.0;
    s.transients = 15.0;
    s.learn = true;
    engine.setSettings (s);
    engine.prepare (48000.0, 1);
    const auto floor = qmtest::noise (48000, 41u, -40.0);
    dremmettest::runEngine (engine, s, floor, 1024);
    s.learn = false;
    const auto quiet = qmtest::noise (48000 * 3, 42u, -40.0);
    dremmettest::runEngine (engine, s, std::vector<float> (quiet.begin(), quiet.begin() + 48000 * 2), 1024);

    // Mean gain over the bins after each frame (one frame per 1024-sample block, aligned).
    const auto meanGain = [&] { const auto& g = engine.getUnit (0, 1).getFinalGain(); return std::accumulate (g.begin(), g.end(), 0.0) / (double) g.size(); };
    const double settled = meanGain();
    std::vector<float> rest (quiet.begin() + 48000 * 2, quiet.end());
    rest[2048 + 300] += 0.9f;
    std::vector<double> gains;
    for (size_t start = 0; start + 1024 <= rest.size(); start += 1024)
    {
        std::vector<float> block (rest.begin() + (long) start, rest.begin() + (long) start + 1024);
        dremmettest::runEngine (engine, s, block, 1024);
        gains.push_back (meanGain());
    }
    const auto peakAt = (size_t) (std::max_element (gains.begin(), gains.end()) - gains.begin());
    EXPECT_GT (gains[peakAt], settled + 0.3) << "the transient holds the gains up";
    // Once the impulse has left the frames' middle halves the hold decays by exp(-hop / 30 ms) per frame.
    const double decay = std::exp (-1024.0 / (0.03 * 48000.0));
    size_t last = peakAt;
    while (last + 1 < gains.size() && gains[last + 1] > settled + 0.5 * (gains[peakAt] - settled))
        ++last;
    ASSERT_LT (last + 2, gains.size());
    const double ratio = (gains[last + 2] - settled) / (gains[last + 1] - settled);
    EXPECT_NEAR (ratio, decay, 0.15);
    EXPECT_LT (gains[last + 6] - settled, 0.05);
}
} // namespace
