#include "tests/vessarin/dsp/EngineTestSignals.h"

#include "effects/vessarin/FactoryPresets.h"
#include "effects/vessarin/Parameters.h"
#include "effects/vessarin/PresetParameters.h"
#include "effects/vessarin/dsp/ReverbSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace vessarin::dsp;
using namespace enginetest;

namespace
{
constexpr int typeCount = 12;

double peakOf (const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX)
{
    double peak = 0.0;
    for (size_t i = from; i < std::min (to, v.size()); ++i)
        peak = std::max (peak, (double) std::abs (v[i]));
    return peak;
}
} // namespace

// Every type builds at every rate in both builds; its impulse response is finite, bounded and
// not silent, and the mono build never writes a right channel.
TEST (Engine, EveryTypeBuildsAndRunsAtEveryRateMonoAndStereo)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const bool stereo : { true, false })
            for (int type = 0; type < typeCount; ++type)
            {
                SCOPED_TRACE (typeKeys()[(size_t) type] + " at " + std::to_string (rate) + (stereo ? " stereo" : " mono"));
                auto engine = builtEngine (settingsOfType (type, 1.0), rate, stereo);
                ASSERT_NE (engine, nullptr);
                EXPECT_EQ (engine->stereo, stereo);
                EXPECT_EQ (engine->tailOn + engine->echoOn, 1);

                const auto n = (size_t) (0.3 * rate);
                std::vector<float> in (n, 0.0f), outL, outR;
                in[0] = 1.0f;
                runInChunks (*engine, in, 512, outL, outR);
                if (! stereo)
                {
                    EXPECT_EQ (peakOf (outR), 0.0) << "a mono engine writes no right channel";
                }

                bool finite = true;
                for (size_t i = 0; i < n; ++i)
                    finite = finite && std::isfinite (outL[i]) && std::isfinite (outR[i]);
                EXPECT_TRUE (finite);
                EXPECT_LT (std::max (peakOf (outL), peakOf (outR)), 4.0);
                EXPECT_GT (peakOf (outL), 1e-4) << "the reverb answers an impulse";
            }
}

// The response dies away: after the input stops, the level falls over a few reverberation times.
TEST (Engine, ImpulseResponsesDecay)
{
    for (int type = 0; type < typeCount; ++type)
    {
        SCOPED_TRACE (typeKeys()[(size_t) type]);
        auto engine = builtEngine (settingsOfType (type, 0.3), 48000.0, true);
        ASSERT_NE (engine, nullptr);
        std::vector<float> in ((size_t) (1.6 * 48000), 0.0f), outL, outR;
        in[0] = 1.0f;
        runInChunks (*engine, in, 512, outL, outR);
        const auto early = peakOf (outL, 0, 24000);
        const auto late = peakOf (outL, (size_t) (1.4 * 48000));
        EXPECT_LT (late, early * 1e-2);
    }
}

// One whole block equals the same input cut into odd chunks, bit for bit.
TEST (Engine, OutputDoesNotDependOnHowTheInputIsCut)
{
    const auto in = noise (6000, 7);
    for (int type = 0; type < typeCount; ++type)
    {
        SCOPED_TRACE (typeKeys()[(size_t) type]);
        auto settings = settingsOfType (type);
        settings.decay = type == 8 ? 1.0 : 2.0; // the decay gate runs too
        std::vector<float> refL, refR;
        for (const int chunk : { 512, 37, 1 })
        {
            auto engine = builtEngine (settings, 48000.0, true);
            ASSERT_NE (engine, nullptr);
            EXPECT_TRUE (engine->gateOn);
            std::vector<float> outL, outR;
            runInChunks (*engine, in, chunk, outL, outR);
            if (chunk == 512)
            {
                refL = outL;
                refR = outR;
                continue;
            }
            EXPECT_EQ (outL, refL) << "chunk " << chunk;
            EXPECT_EQ (outR, refR) << "chunk " << chunk;
        }
    }
}

// reset clears the signal state: the same input after a reset gives the same output.
TEST (Engine, ResetMakesRunsRepeatable)
{
    auto settings = settingsOfType (0);
    settings.decay = 2.0;
    auto engine = builtEngine (settings, 48000.0, true);
    ASSERT_NE (engine, nullptr);
    const auto in = noise (4000, 3);
    std::vector<float> firstL, firstR, secondL, secondR;
    runInChunks (*engine, in, 256, firstL, firstR);
    engine->reset();
    runInChunks (*engine, in, 256, secondL, secondR);
    EXPECT_EQ (firstL, secondL);
    EXPECT_EQ (firstR, secondR);
}

// The residual head: the residual convolver plus the live tail network give w x head plus
// (1 - w) x tail, for both inputs, in the reverse and the gated type.
TEST (Engine, ResidualAndTailSumToTheWindowedHeadAndTail)
{
    for (const int type : { 7, 8 })
    {
        SCOPED_TRACE (typeKeys()[(size_t) type]);
        auto engine = builtEngine (settingsOfType (type, 1.0), 48000.0, true);
        ASSERT_NE (engine, nullptr);
        ASSERT_TRUE (engine->residualOn);
        ASSERT_TRUE (engine->tailOn);

        std::vector<double> ll, lr, rl, rr, w;
        ASSERT_TRUE (engine->buildHead (48000.0, ll, lr, rl, rr, w));
        const auto n = (int) w.size();
        ASSERT_GT (n, 1000);

        for (const bool rightInput : { false, true })
        {
            TailNetwork tail;
            tail.prepare (engine->tail.getVoicing());
            std::vector<double> impulse ((size_t) n, 0.0), silence ((size_t) n, 0.0), tailL ((size_t) n), tailR ((size_t) n);
            impulse[0] = 1.0;
            tail.process (rightInput ? silence.data() : impulse.data(), rightInput ? impulse.data() : silence.data(),
                          tailL.data(), tailR.data(), n);

            engine->residualConvolver.reset();
            std::vector<float> fin ((size_t) n, 0.0f), fsil ((size_t) n, 0.0f), resL ((size_t) n), resR ((size_t) n);
            fin[0] = 1.0f;
            for (int o = 0; o < n; o += 512)
            {
                const auto m = std::min (512, n - o);
                engine->residualConvolver.process ((rightInput ? fsil : fin).data() + o, (rightInput ? fin : fsil).data() + o,
                                                   resL.data() + o, resR.data() + o, m);
            }

            const auto& headL = rightInput ? rl : ll;
            const auto& headR = rightInput ? rr : lr;
            double worst = 0.0, scale = 0.0;
            for (int k = 0; k < n; ++k)
            {
                const auto i = (size_t) k;
                // buildHead returns the windowed head; w x head in the identity is that.
                const auto expectL = headL[i] + (1.0 - w[i]) * tailL[i];
                const auto expectR = headR[i] + (1.0 - w[i]) * tailR[i];
                worst = std::max ({ worst, std::abs (resL[i] + tailL[i] - expectL), std::abs (resR[i] + tailR[i] - expectR) });
                scale = std::max ({ scale, std::abs (expectL), std::abs (expectR) });
            }
            EXPECT_GT (scale, 1e-3);
            EXPECT_LT (worst, 1e-5 * std::max (scale, 1.0)) << (rightInput ? "right input" : "left input");
            EXPECT_EQ (w.front(), 1.0);
            EXPECT_EQ (w.back(), 0.0);
        }
    }
}

// Build details that the rest relies on.
TEST (Engine, BuildSizesRingsAndSetsTheGateAsTheDesignAsks)
{
    struct Row { double rate; int ringLength; };
    for (const auto& row : { Row { 44100.0, 8192 }, Row { 48000.0, 8192 }, Row { 96000.0, 16384 }, Row { 192000.0, 32768 } })
    {
        auto engine = builtEngine (settingsOfType (2), row.rate, true);
        ASSERT_NE (engine, nullptr);
        EXPECT_EQ (engine->ringMask + 1, row.ringLength);
        EXPECT_EQ (engine->fadeLength, (int) (0.02 * row.rate));
        EXPECT_EQ (engine->blockSize, 512);
    }

    auto open = builtEngine (settingsOfType (0), 48000.0, true);
    auto gated = settingsOfType (0);
    gated.decay = 3.49;
    auto closed = builtEngine (gated, 48000.0, true);
    ASSERT_NE (open, nullptr);
    ASSERT_NE (closed, nullptr);
    EXPECT_FALSE (open->gateOn);
    EXPECT_TRUE (closed->gateOn);
    EXPECT_GT (closed->gateWindowLength, 0);
}

// A gated engine starts closed, as after (hold + 0.1 s) of silence; the state is computed at
// once rather than by running those steps, and equals running them.
TEST (Engine, ResetStartsTheGateAsAfterSilence)
{
    auto settings = settingsOfType (0, 1.0);
    settings.decay = 1.0;
    auto engine = builtEngine (settings, 48000.0, true);
    ASSERT_NE (engine, nullptr);
    ASSERT_TRUE (engine->gateOn);
    ASSERT_TRUE (std::isfinite (engine->gateHold));

    const auto m = (int64_t) ((engine->gateHold + 0.1) * engine->sampleRate);
    double state = 0.0;
    for (int64_t count = 1; count <= m; ++count)
    {
        const auto target = (double) count > engine->gateHoldSamples ? 1.0 : 0.0;
        state += (target - state) * (target > state ? engine->gateCloseCoef : engine->gateOpenCoef);
    }
    EXPECT_NEAR (engine->gateState, state, 1e-9);
    EXPECT_EQ (engine->gateQuietCount, m);
    EXPECT_EQ (engine->gateWindowIndex, (int) (m % engine->gateWindowLength));
    EXPECT_GT (engine->gateState, 0.99) << "the gate starts (nearly) closed";
}

// Live parameters: an early level at -40 dB or below silences the early path exactly; the level
// gains reach their targets; a predelay shifts the tail input by the asked number of samples.
TEST (Engine, LiveParametersActAsAsked)
{
    auto engine = builtEngine (settingsOfType (0), 48000.0, true);
    ASSERT_NE (engine, nullptr);

    auto p = engine->params;
    p.earlyDb = -40.0;
    p.tailDb = -40.0 - engine->design.tailLevelCorrection;
    engine->setParams (p, true);
    EXPECT_EQ (engine->earlyGain, 0.0);
    EXPECT_EQ (engine->tailGain, 0.0);
    std::vector<float> in (2048), outL, outR;
    in[0] = 1.0f;
    runInChunks (*engine, in, 512, outL, outR);
    EXPECT_EQ (peakOf (outL), 0.0);

    p.earlyDb = -6.0;
    p.tailDb = 0.0;
    p.predelayMs = 10.0;
    engine->setParams (p, true);
    EXPECT_NEAR (engine->earlyGain, std::pow (10.0, -6.0 / 20.0), 1e-12);
    EXPECT_EQ (engine->currentDelay, 480);

    p.predelayMs = -20.0;
    engine->setParams (p, false);
    EXPECT_EQ (engine->targetDelay, 0) << "a negative predelay leaves the engine at zero";
}

// Silence in gives silence out, and settings at the ends of their ranges give finite, bounded
// output without denormals, for every type.
TEST (Engine, SilenceAndParameterExtremes)
{
    const auto low = rangeEndSettings (false);
    const auto high = rangeEndSettings (true);

    const auto in = noise (24000, 13);
    for (int type = 0; type < typeCount; ++type)
        for (auto settings : { low, high })
        {
            settings.type = type;
            SCOPED_TRACE (typeKeys()[(size_t) type] + (settings.time < 1.0 ? " low" : " high"));
            auto engine = builtEngine (settings, 48000.0, true);
            ASSERT_NE (engine, nullptr);

            std::vector<float> silence (4096, 0.0f), outL, outR;
            runInChunks (*engine, silence, 512, outL, outR);
            EXPECT_EQ (peakOf (outL) + peakOf (outR), 0.0);

            std::vector<float> signal (in);
            signal.resize (96000, 0.0f);
            runInChunks (*engine, signal, 512, outL, outR);
            bool sound = true;
            for (size_t i = 0; i < outL.size(); ++i)
                for (const auto x : { outL[i], outR[i] })
                    sound = sound && std::isfinite (x) && (x == 0.0f || std::abs (x) >= 1.17549435e-38f);
            EXPECT_TRUE (sound) << "finite and never denormal";

            // A 20 s reverb fed half a second of loud noise rings loud, but once the input has
            // stopped it never grows.
            auto energy = [&] (size_t from, size_t to)
            {
                double e = 0.0;
                for (size_t i = from; i < to; ++i)
                    e += (double) outL[i] * outL[i] + (double) outR[i] * outR[i];
                return e;
            };
            EXPECT_LE (energy (84000, 96000), energy (72000, 84000) * 1.001);
        }
}

// Every factory program sounds as loud in the mono build as the stereo build's left output does
// for a left input: the mono build plays the design the program was voiced on, not a quieter or
// louder one found from the settings because it has no decorrelation (the long chamber played
// 6.6 dB and the spring 5.5 dB under, the gated snare 5.4 dB over).
TEST (Engine, EveryProgramIsAsLoudInTheMonoBuild)
{
    const auto energyDb = [] (const ReverbSettings& s, bool stereo)
    {
        auto e = builtEngine (s, 48000.0, stereo);
        if (e == nullptr)
            return -300.0;
        e->setParams ({ s.lowEqFreq, s.lowEqGain, s.highEqFreq, s.highEqGain, s.early, s.tail, s.output, s.wetdry,
                        std::max (0.0, s.predelay) },
                      true);
        const size_t n = 8 * 48000;
        std::vector<float> in (n, 0.0f), silent (n, 0.0f), outL (n), outR (n);
        in[0] = 1.0f;
        for (size_t o = 0; o < n; o += 512)
            e->process (in.data() + o, stereo ? silent.data() + o : nullptr, outL.data() + o, stereo ? outR.data() + o : nullptr, 512,
                        nullptr);
        double sum = 0.0;
        for (float v : outL)
            sum += (double) v * v;
        return 10.0 * std::log10 (sum + 1e-30);
    };

    for (const auto& preset : vessarin::factoryPresets())
    {
        SCOPED_TRACE (preset.name);
        std::array<float, vessarin::numParameters> plain {};
        vessarin::forEachPresetValue (preset.values, [&plain] (const juce::String& id, float value)
                                      { plain[(size_t) vessarin::parameterIds().indexOf (id)] = value; });
        const auto stereo = settingsFromPlainValues (plain);
        auto mono = stereo;
        mono.decorrelation = 0;
        mono.mono = true;
        EXPECT_NEAR (energyDb (mono, false), energyDb (stereo, true), 3.5);
    }
}
