#include "effects/vessarin/dsp/DesignAssembly.h"
#include "effects/vessarin/dsp/EchoNetwork.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vessarin::dsp;

namespace
{
/** One line carries everything: identity matrices, so an impulse travels line 0 alone. */
EchoVoicing singleLineVoicing()
{
    EchoVoicing v;
    v.loopDelay = 100;
    for (size_t s = 0; s < 3; ++s)
        for (size_t r = 0; r < 6; ++r)
            v.stageMatrix[s][r][r] = 1.0;
    v.stageDelay[0][0] = 3;
    v.stageDelay[1][0] = 5;
    v.stageDelay[2][0] = 7;
    v.inputDelay[0] = 2;
    v.outputDelay[0] = 4;
    v.lineInputGain[0] = { 1.0, 0.0 };
    v.outputGainL[0] = 1.0;
    v.outputGainR[1] = 1.0;
    v.loopGain = 0.5;
    v.echoLevel = 2.0;
    return v;
}

std::vector<double> impulseResponse (EchoNetwork& net, int n, bool right = false)
{
    std::vector<double> impulse ((size_t) n, 0.0), silence ((size_t) n, 0.0), outL ((size_t) n), outR ((size_t) n);
    impulse[0] = 1.0;
    net.process (right ? silence.data() : impulse.data(), right ? impulse.data() : silence.data(), outL.data(), outR.data(), n);
    return outL;
}
} // namespace

// An impulse comes out after input, stage, loop and output delays, then once per loop length,
// each echo lower by the loop gain.
TEST (EchoNetwork, EchoesArriveOneLoopApartAndFallByTheLoopGain)
{
    EchoNetwork net;
    net.prepare (singleLineVoicing());
    const auto out = impulseResponse (net, 600);
    const int first = 2 + 3 + 5 + 7 + 100 + 4;
    const int period = 100 + 3 + 5 + 7;
    for (int i = 0; i < 600; ++i)
    {
        double expected = 0.0;
        if (i >= first && (i - first) % period == 0)
            expected = 2.0 * std::pow (0.5, (i - first) / period + 1);
        EXPECT_DOUBLE_EQ (out[(size_t) i], expected) << "sample " << i;
    }
}

// A stage delay of 0 passes the value straight through; clear and scaleState act on all state.
TEST (EchoNetwork, ZeroStageDelayClearAndScale)
{
    auto v = singleLineVoicing();
    v.stageDelay[1][0] = 0;
    EchoNetwork net;
    net.prepare (v);
    const auto out = impulseResponse (net, 300);
    EXPECT_DOUBLE_EQ (out[2 + 3 + 0 + 7 + 100 + 4], 1.0);

    net.clear();
    EXPECT_EQ (impulseResponse (net, 300), out) << "clear gives a fresh network";

    // Half the state, half the rest of the response.
    net.clear();
    std::vector<double> impulse (50, 0.0), outL (50), tail (250), silence (250, 0.0), tailR (250), outR (50);
    impulse[0] = 1.0;
    net.process (impulse.data(), nullptr, outL.data(), outR.data(), 50);
    net.scaleState (0.5);
    net.process (silence.data(), nullptr, tail.data(), tailR.data(), 250);
    for (size_t i = 0; i < 250; ++i)
        EXPECT_DOUBLE_EQ (tail[i], 0.5 * out[50 + i]);
}

// Mono use: without a right input or output only the left lines are fed and nothing is written
// to a right output; the left output is the same as with a silent right input.
TEST (EchoNetwork, MonoNeitherReadsNorWritesARightChannel)
{
    auto voicing = singleLineVoicing();
    EchoNetwork a, b;
    a.prepare (voicing);
    b.prepare (voicing);
    std::vector<double> in (400, 0.0), silence (400, 0.0), outA (400), outB (400), outR (400, 0.0);
    in[0] = 1.0;
    a.process (in.data(), nullptr, outA.data(), nullptr, 400);
    b.process (in.data(), silence.data(), outB.data(), outR.data(), 400);
    EXPECT_EQ (outA, outB);
}

// The pack's echo: the loop delay follows the design's period at every rate, the matrices are
// orthogonal, left lines take the left input, and the loop loses level per pass.
TEST (EchoNetwork, DesignFromThePack)
{
    ReverbSettings settings;
    settings.type = 10; // EchoVerb
    const auto design = makeDesign (settings);
    ASSERT_EQ (design.tailKind, 1);
    ASSERT_GT (design.echoPeriod, 0);

    for (const auto rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        EchoVoicing v;
        ASSERT_TRUE (designEcho (design, rate, v));
        EXPECT_EQ (v.loopDelay, (int) std::nearbyint (design.echoPeriod * rate / 48000.0));
        EXPECT_GT (v.loopGain, 0.0);
        EXPECT_LT (v.loopGain, 1.0);
        for (const int left : { 0, 3, 4 })
        {
            EXPECT_NEAR (std::abs (v.lineInputGain[(size_t) left][0]), 1.0 / std::sqrt (3.0), 1e-12);
            EXPECT_EQ (v.lineInputGain[(size_t) left][1], 0.0);
            EXPECT_EQ (v.outputGainR[(size_t) left], 0.0);
        }
        for (size_t s = 0; s < 3; ++s)
            for (size_t r = 0; r < 6; ++r)
                for (size_t c = 0; c < 6; ++c)
                {
                    double dot = 0.0;
                    for (size_t k = 0; k < 6; ++k)
                        dot += v.stageMatrix[s][r][k] * v.stageMatrix[s][c][k];
                    EXPECT_NEAR (dot, r == c ? 1.0 : 0.0, 1e-9);
                }
    }

    EchoVoicing untouched;
    untouched.loopDelay = 77;
    EXPECT_FALSE (designEcho (design, 48000.0, untouched, DataPack {}));
    EXPECT_EQ (untouched.loopDelay, 77) << "no \"echo\".\"rnd\": no voicing";
}
