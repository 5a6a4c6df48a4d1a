/*
 * Drives EchoNetwork with impulses and noise and compares it with results worked out another way.
 * The first tests use a hand-made voicing whose echoes can be computed on paper, and a later one
 * checks the voicing that designEcho derives from the pack. The last runs the network against a
 * scalar reference that takes one sample at a time. There a sample passes the input delay, three
 * stages of delay and matrix, and the loop delay; gain and filters then act, and the result feeds
 * both the output taps and the first stage again.
 */
#include "effects/vessarin/dsp/DesignAssembly.h"
#include "effects/vessarin/dsp/EchoNetwork.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace vessarin::dsp;

namespace
{
/** One line carries everything: identity matrices, so an impulse travels line 0 alone. */
EchoVoicing singleLineVoicing()
{
    // The loop filters keep their defaults, and the echoes expected below count on those leaving
    // the signal unchanged.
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

// Starts from whatever state the network holds, so a clean response needs one that was just
// prepared or cleared. The right output is computed but not returned.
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
    // Sample 121. The loop gain acts ahead of the output tap, so the first echo already carries it
    // once: 2.0 * 0.5 = 1.0.
    const int first = 2 + 3 + 5 + 7 + 100 + 4;
    // The input and output delays are passed only once and do not count here. The period is 115,
    // which puts echoes at 121, 236, 351, 466 and 581.
    const int period = 100 + 3 + 5 + 7;
    for (int i = 0; i < 600; ++i)
    {
        double expected = 0.0;
        // Without the first condition, sample 6 would expect an echo, because (6 - 121) % 115 is 0
        // as well.
        if (i >= first && (i - first) % period == 0)
            expected = 2.0 * std::pow (0.5, (i - first) / period + 1);
        EXPECT_DOUBLE_EQ (out[(size_t) i], expected) << "sample " << i;
    }
}

// A stage delay of 0 passes the value straight through; clear and scaleState act on all state.
TEST (EchoNetwork, ZeroStageDelayClearAndScale)
{
    auto v = singleLineVoicing();
    // The loop gets shorter along with the first arrival: echoes now come at 116 and 226.
    v.stageDelay[1][0] = 0;
    EchoNetwork net;
    net.prepare (v);
    const auto out = impulseResponse (net, 300);
    EXPECT_DOUBLE_EQ (out[2 + 3 + 0 + 7 + 100 + 4], 1.0);

    net.clear();
    EXPECT_EQ (impulseResponse (net, 300), out) << "clear gives a fresh network";

    // Half the state, half the rest of the response.
    net.clear();
    // The cut at 50 samples falls before the first echo at 116, so the whole impulse is still
    // inside the network when its state is halved. tail[66] is sample 116 of the full response and
    // must read 0.5 instead of 1.0.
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
    // 400 samples hold the echoes at 121, 236 and 351, so the comparison covers the feedback as
    // well as the first arrival.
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
        // The period is counted in samples at 48 kHz. A period of 1000, for example, becomes
        // 918.75 at 44.1 kHz and rounds to 919.
        EXPECT_EQ (v.loopDelay, (int) std::nearbyint (design.echoPeriod * rate / 48000.0));
        EXPECT_GT (v.loopGain, 0.0);
        EXPECT_LT (v.loopGain, 1.0);
        // Three gains of size 1/sqrt(3) have squares that add up to 1, so the left input is spread
        // over its lines without a change of energy. Their signs are left free.
        for (const int left : { 0, 3, 4 })
        {
            EXPECT_NEAR (std::abs (v.lineInputGain[(size_t) left][0]), 1.0 / std::sqrt (3.0), 1e-12);
            EXPECT_EQ (v.lineInputGain[(size_t) left][1], 0.0);
            EXPECT_EQ (v.outputGainR[(size_t) left], 0.0);
        }
        // Rows with a dot product of 1 with themselves and 0 with each other keep the energy of
        // what they mix, which leaves the loss per pass to the loop gain and filters.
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

    // 77 is a marker: a failed design must leave the caller's voicing as it was.
    EchoVoicing untouched;
    untouched.loopDelay = 77;
    EXPECT_FALSE (designEcho (design, 48000.0, untouched, DataPack {}));
    EXPECT_EQ (untouched.loopDelay, 77) << "no \"echo\".\"rnd\": no voicing";
}

namespace
{
/** The echo network the plain way, one line at a time: what EchoNetwork::process computes. */
struct PlainEcho
{
    EchoVoicing v;
    // Must be larger than the longest delay read, because at() wraps and a delay equal to the size
    // would land on the current slot.
    size_t size = 1;
    std::vector<double> inL, inR;
    // stages[s][j] holds what enters stage s on line j, loop what leaves the last stage, and
    // damped the loop signal after gain and filters.
    std::array<std::array<std::vector<double>, 6>, 3> stages;
    std::array<std::vector<double>, 6> loop, damped;
    std::array<SectionState, 6> low {}, high {};
    size_t n = 0;

    explicit PlainEcho (const EchoVoicing& voicing, size_t ringSize) : v (voicing), size (ringSize)
    {
        inL.assign (size, 0.0);
        inR.assign (size, 0.0);
        for (auto& stage : stages)
            for (auto& ring : stage)
                ring.assign (size, 0.0);
        for (auto* rings : { &loop, &damped })
            for (auto& ring : *rings)
                ring.assign (size, 0.0);
    }

    // The slot written back steps ago. With size 8, n = 10 and back = 5 this is (10 + 8 - 5) % 8 =
    // 5, the slot filled when n was 5. Adding size first keeps the unsigned difference from
    // wrapping below zero.
    double& at (std::vector<double>& ring, size_t back) { return ring[(n + size - back) % size]; }

    std::pair<double, double> step (double left, double right)
    {
        // Stored before the reads below, so an input delay of 0 finds the current sample.
        at (inL, 0) = left;
        at (inR, 0) = right;
        for (size_t j = 0; j < 6; ++j)
        {
            // The loop ring gets its new value only at the end of the stages, so the loop delay
            // has to be at least 1.
            auto p = at (loop[j], (size_t) v.loopDelay) * v.loopGain;
            p = low[j].process (v.loopLow, p);
            p = high[j].process (v.loopHigh, p);
            at (damped[j], 0) = p;
            const auto d = (size_t) v.inputDelay[j];
            at (stages[0][j], 0) = p + at (inL, d) * v.lineInputGain[j][0] + at (inR, d) * v.lineInputGain[j][1];
        }
        // Stages run in order, each reading after the one before has written, which lets a delay
        // of 0 pass a value through within the same step.
        for (size_t s = 0; s < 3; ++s)
        {
            std::array<double, 6> x;
            for (size_t k = 0; k < 6; ++k)
                x[k] = at (stages[s][k], (size_t) v.stageDelay[s][k]);
            for (size_t r = 0; r < 6; ++r)
            {
                double y = 0.0;
                for (size_t k = 0; k < 6; ++k)
                    y += v.stageMatrix[s][r][k] * x[k];
                at (s < 2 ? stages[s + 1][r] : loop[r], 0) = y;
            }
        }
        double outL = 0.0, outR = 0.0;
        for (size_t j = 0; j < 6; ++j)
        {
            const auto d = at (damped[j], (size_t) v.outputDelay[j]);
            outL += v.outputGainL[j] * d * v.echoLevel;
            outR += v.outputGainR[j] * d * v.echoLevel;
        }
        // Moves on only after all rings have their value for this sample; any earlier and one
        // sample would be split over two slots.
        ++n;
        return { outL, outR };
    }
};
} // namespace

// The network, vectorised over its lines, against the plain one: the pack's voicing at two rates
// and a dense random one with zero delays, noise in 97- and 512-sample blocks, stereo and mono.
TEST (EchoNetwork, MatchesThePlainNetwork)
{
    std::vector<EchoVoicing> voicings;
    for (const double rate : { 44100.0, 192000.0 })
    {
        ReverbSettings s;
        s.type = 10;
        EchoVoicing v;
        ASSERT_TRUE (designEcho (makeDesign (s), rate, v));
        voicings.push_back (v);
    }
    {
        // The fixed seed gives the same voicing on each run. Its dense matrices mix all six lines,
        // which the single-line voicing cannot show.
        std::mt19937 rng (5);
        std::uniform_real_distribution<double> u (-0.45, 0.45);
        std::uniform_int_distribution<int> d (0, 40);
        auto v = singleLineVoicing();
        // Shorter than both block sizes, so the feedback returns within a block.
        v.loopDelay = 57;
        for (auto& stage : v.stageMatrix)
            for (auto& row : stage)
                for (auto& x : row)
                    x = u (rng);
        // The first draw sends 8 of its 41 possible values to a zero delay; otherwise a second
        // draw from 0 to 40 sets the delay.
        for (auto& stage : v.stageDelay)
            for (auto& x : stage)
                x = d (rng) < 8 ? 0 : d (rng);
        for (size_t j = 0; j < 6; ++j)
        {
            v.inputDelay[j] = d (rng);
            v.outputDelay[j] = d (rng);
            v.lineInputGain[j] = { u (rng), u (rng) };
            v.outputGainL[j] = u (rng);
            v.outputGainR[j] = u (rng);
        }
        v.loopGain = 0.9;
        v.loopLow = { 0.9, -0.5, -0.6 };
        v.loopHigh = { 0.7, 0.1, -0.2 };
        voicings.push_back (v);
    }

    constexpr size_t length = 80000;
    std::mt19937 rng (9);
    std::normal_distribution<double> g (0.0, 0.25);
    std::vector<double> inL (length), inR (length);
    for (size_t i = 0; i < length; ++i)
    {
        inL[i] = g (rng);
        inR[i] = g (rng);
    }
    for (size_t k = 0; k < voicings.size(); ++k)
        for (const int block : { 97, 512 })
            for (const bool stereo : { true, false })
            {
                SCOPED_TRACE (testing::Message() << "voicing " << k << " block " << block << (stereo ? " stereo" : " mono"));
                EchoNetwork net;
                net.prepare (voicings[k]);
                // Built after prepare, since it takes both the voicing and the ring length from
                // the network.
                PlainEcho plain (net.getVoicing(), (size_t) net.getBufferSize());
                std::vector<double> outL (length), outR (length, 0.0);
                for (size_t o = 0; o < length; o += (size_t) block)
                {
                    // Neither block size divides 80000, so the last call is a short one: 72
                    // samples for blocks of 97, 128 for blocks of 512.
                    const auto m = (int) std::min ((size_t) block, length - o);
                    net.process (inL.data() + o, stereo ? inR.data() + o : nullptr, outL.data() + o, stereo ? outR.data() + o : nullptr, m);
                }
                double difference = 0.0, energy = 0.0;
                for (size_t i = 0; i < length; ++i)
                {
                    // In mono the reference gets a silent right input and only the left outputs
                    // are compared.
                    const auto [l, r] = plain.step (inL[i], stereo ? inR[i] : 0.0);
                    difference += (outL[i] - l) * (outL[i] - l) + (stereo ? (outR[i] - r) * (outR[i] - r) : 0.0);
                    energy += l * l + (stereo ? r * r : 0.0);
                    if (! stereo)
                    {
                        ASSERT_EQ (outR[i], 0.0);
                    }
                }
                // Guards the division below and rejects a comparison of silence with silence.
                ASSERT_GT (energy, 0.0);
                // -200 dB is an energy ratio of 1e-20, which leaves room for rounding in a
                // different order of sums. The 1e-300 keeps the logarithm finite when the outputs
                // match exactly.
                EXPECT_LE (10.0 * std::log10 (difference / energy + 1e-300), -200.0);
            }
}
