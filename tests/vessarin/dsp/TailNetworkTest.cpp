/*
 * Exercises a six-line feedback delay network with three lattice diffusion stages, comparing its
 * block processing with a slow per-sample reference and with results worked out by hand. A voicing
 * holds the delays, gains, matrices and taps and is handed over through prepare; process then
 * keeps its state from call to call, and clear and scaleState act on the sound still circulating.
 * In the reference, delayed line output plus input is damped, diffused and written back to the
 * line, and output taps read either that buffer or the damped signal ahead of the diffusion.
 */
#include "effects/vessarin/dsp/Shelves.h"
#include "effects/vessarin/dsp/TailNetwork.h"
#include "tests/vessarin/dsp/DspTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vessarin::dsp;

namespace
{
/** A network in the shape the fit produces: six lines, three lattice stages with orthogonal
    (permuted Householder) matrices, every delay damped for the same decay time. */
TailVoicing decayingVoicing (double t60, double rate, double bassRatio = 1.0, double trebleRatio = 1.0)
{
    TailVoicing v;
    const int lineDelays[] { 1031, 1327, 1523, 1871, 2053, 2311 };
    const auto scale = rate / 48000.0;
    // One decay time needs a different loss for each delay, since a longer one is passed less
    // often: 1031 samples at 48 kHz with t60 = 2 give 10^(-3 * 1031 / 96000) = 0.928.
    const auto damp = [&] (int delay) { return dampingFilter (delay, rate, t60, bassRatio, 500.0, trebleRatio, 3000.0, 1.0, 1.0); };

    for (size_t j = 0; j < 6; ++j)
    {
        v.lineDelay[j] = (int32_t) std::lround (lineDelays[j] * scale);
        // Damping is derived from the rounded delay, because the loss must fit the samples really
        // stored; at 44.1 kHz 1031 becomes 947.
        const auto d = damp (v.lineDelay[j]);
        v.lineGain[j] = d.gain;
        v.lineLow[j] = d.low;
        v.lineHigh[j] = d.high;
    }

    const double coefs[] { 0.6, -0.5, 0.4 };
    for (size_t s = 0; s < 3; ++s)
    {
        v.diffusionCoef[s] = coefs[s];
        for (size_t j = 0; j < 6; ++j)
        {
            v.diffusionDelay[s][j] = (int32_t) std::lround ((113 + 37 * (int) j + 151 * (int) s) * scale);
            const auto d = damp (v.diffusionDelay[s][j]);
            v.diffusionGain[s][j] = d.gain;
            v.diffusionLow[s][j] = d.low;
            v.diffusionHigh[s][j] = d.high;
            // Entries are 2/3 where j == k and -1/3 elsewhere, so a row's squares sum to 4/9 + 5/9
            // = 1. The shift by s + 1 only reorders rows, so the matrix stays orthogonal and loses
            // no energy; the decay is left to the damping.
            for (size_t k = 0; k < 6; ++k)
                v.mixMatrix[s][(j + s + 1) % 6][k] = (j == k ? 1.0 : 0.0) - 2.0 / 6.0;
        }
    }

    for (int32_t j = 0; j < 6; ++j)
    {
        // Fields are line, channel, delay, gain and source. The two taps of a line take opposite
        // sources, so both channels hear line buffers as well as damped signals.
        v.outputTaps.push_back ({ j, 0, 17 * j, j % 2 ? 0.3 : -0.3, j % 2 });
        v.outputTaps.push_back ({ j, 1, 23 * j + 5, j % 3 ? 0.3 : -0.3, 1 - j % 2 });
    }
    return v;
}

/** A network whose lines neither feed back nor diffuse: each line just passes its input (a
    lattice coefficient of 1 with silent diffusion lines makes a stage the identity). */
TailVoicing passThroughVoicing()
{
    TailVoicing v;
    for (size_t j = 0; j < 6; ++j)
        v.lineDelay[j] = 64;
    for (size_t s = 0; s < 3; ++s)
        for (size_t j = 0; j < 6; ++j)
        {
            // For line signal y and diffusion output d, a stage yields c * y + (1 - c * c) * d, so
            // c = 1 returns y.
            v.diffusionCoef[s] = 1.0;
            v.diffusionDelay[s][j] = 8;
            v.mixMatrix[s][j][j] = 1.0;
        }
    return v;
}

/** Energy-decay slope in dB per second (Schroeder backward integration, fit from -5 to -45 dB). */
double decaySlopeDbPerSecond (const std::vector<double>& energy, double rate)
{
    std::vector<double> edc (energy.size());
    double sum = 0.0;
    // Summing from the end makes edc[i] the energy still to come at sample i. The unsigned index
    // is tested before it is decremented, so index 0 is included and the body never sees a wrapped
    // value.
    for (size_t i = energy.size(); i-- > 0;)
    {
        sum += energy[i];
        edc[i] = sum;
    }
    double sx = 0, sy = 0, sxx = 0, sxy = 0, count = 0;
    for (size_t i = 0; i < edc.size(); ++i)
    {
        // A silent response makes this 0 / 0 = NaN, which neither comparison skips, so the slope
        // turns NaN and the caller's EXPECT_NEAR fails.
        const auto db = 10.0 * std::log10 (edc[i] / edc[0]);
        if (db > -5.0 || db < -45.0)
            continue;
        const auto t = (double) i / rate;
        sx += t; sy += db; sxx += t * t; sxy += t * db; count += 1;
    }
    return (count * sxy - sx * sy) / (count * sxx - sx * sx);
}

/** The network written the plain way, one sample, line and tap at a time, straight from the
    description: the reference for the vectorised process. */
class PlainTailNetwork
{
public:
    explicit PlainTailNetwork (const TailVoicing& voicing) : v (voicing)
    {
        for (auto& ring : lines)
            ring.assign (size, 0.0);
        for (auto& ring : damped)
            ring.assign (size, 0.0);
        for (auto& stage : diffusion)
            for (auto& ring : stage)
                ring.assign (size, 0.0);
        inputs[0].assign (size, 0.0);
        inputs[1].assign (size, 0.0);
    }

    void process (const double* inL, const double* inR, double* outL, double* outR, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i, ++n)
        {
            // Inputs are stored before they are read, so a total delay of 0 picks up the current
            // sample. A missing right input counts as silence.
            inputs[0][at (0)] = inL[i];
            inputs[1][at (0)] = inR != nullptr ? inR[i] : 0.0;
            const int onset[2] { v.onsetDelay + v.leftInputDelay, v.onsetDelay };
            const auto left = inputs[0][at (onset[0])], right = inputs[1][at (onset[1])];
            // a enters ahead of the line's damping and starts from a fixed left/right pattern; b
            // goes into the line buffers after the diffusion, so it skips the input colour and
            // meets the damping only when the line is read back.
            double a[6] { left, right, right, left, left, right }, b[6] {};
            for (const auto& tap : v.inputTaps)
            {
                const int c = tap.input == 0 ? 0 : 1;
                (tap.target == 0 ? a : b)[tap.line % 6] += inputs[(size_t) c][at (tap.delay + onset[c])] * tap.gain;
            }

            double y[6];
            for (size_t j = 0; j < 6; ++j)
            {
                auto x = a[j];
                if (v.inputColourOn != 0)
                    x = inputHigh[j].process (v.inputHigh[j], inputLow[j].process (v.inputLow[j], x));
                // The line is read before this step's write further down, so a delay of 0 would
                // fetch the value from 8192 samples ago. The shelves act on the sum, so fresh
                // input is filtered along with the feedback, while lineGain touches the feedback
                // alone.
                auto value = lines[j][at (v.lineDelay[j])] * v.lineGain[j] + x;
                value = lineHigh[j].process (v.lineHigh[j], lineLow[j].process (v.lineLow[j], value));
                y[j] = damped[j][at (0)] = value;
            }
            for (size_t s = 0; s < 3; ++s)
            {
                double p[6], w[6];
                for (size_t j = 0; j < 6; ++j)
                {
                    auto d = diffusion[s][j][at (v.diffusionDelay[s][j])] * v.diffusionGain[s][j];
                    d = diffusionHigh[s][j].process (v.diffusionHigh[s][j], diffusionLow[s][j].process (v.diffusionLow[s][j], d));
                    p[j] = d;
                    w[j] = y[j] - v.diffusionCoef[s] * d;
                }
                // Mixing needs all six w, and the diffusion lines have been read above before they
                // are written here. The result serves later samples; the current output uses each
                // line's own w and the old delayed value.
                for (size_t r = 0; r < 6; ++r)
                {
                    double sum = 0.0;
                    for (size_t k = 0; k < 6; ++k)
                        sum += v.mixMatrix[s][r][k] * w[k];
                    diffusion[s][r][at (0)] = sum;
                }
                for (size_t j = 0; j < 6; ++j)
                    y[j] = v.diffusionCoef[s] * w[j] + p[j];
            }
            for (size_t j = 0; j < 6; ++j)
                lines[j][at (0)] = y[j] + b[j];

            double o[2] {};
            // Taps run after both buffers are written, so delay 0 hears the current sample: source
            // 0 after the diffusion, otherwise the damped signal before it.
            for (const auto& tap : v.outputTaps)
                o[tap.channel == 0 ? 0 : 1] += (tap.source == 0 ? lines : damped)[(size_t) tap.line % 6][at (tap.delay)] * tap.gain;
            outL[i] = o[0] * v.tailLevel;
            if (outR != nullptr)
                outR[i] = o[1] * v.tailLevel;
        }
    }

private:
    static constexpr size_t size = 8192; // longer than every delay of the test voicings
    // Adding size first keeps the unsigned difference from dropping below zero early on: n = 0 and
    // delay 5 give slot 8187.
    size_t at (int delay) const { return (n + size - (size_t) delay) % size; }

    TailVoicing v;
    size_t n = 0;
    std::array<std::vector<double>, 6> lines, damped;
    std::array<std::array<std::vector<double>, 6>, 3> diffusion;
    std::array<std::vector<double>, 2> inputs;
    std::array<SectionState, 6> inputLow {}, inputHigh {}, lineLow {}, lineHigh {};
    std::array<std::array<SectionState, 6>, 3> diffusionLow {}, diffusionHigh {};
};

std::vector<double> noise (size_t n, unsigned seed)
{
    return vessarintest::noise<double> (n, seed);
}
} // namespace

TEST (TailNetwork, DecaysAtTheRateItsDampingAsksFor)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        TailNetwork net;
        net.prepare (decayingVoicing (2.0, rate));
        const auto n = (size_t) (4.0 * rate);
        std::vector<double> in (n, 0.0), outL (n), outR (n);
        in[0] = 1.0;
        net.process (in.data(), in.data(), outL.data(), outR.data(), (int) n);

        std::vector<double> energy (n);
        for (size_t i = 0; i < n; ++i)
            energy[i] = outL[i] * outL[i] + outR[i] * outR[i];
        const auto slope = decaySlopeDbPerSecond (energy, rate);
        // 60 dB in 2 s is -30 dB per second, and 0.9 allows 3 %. The 4 s run falls by about 120
        // dB, far beyond the -45 dB where the fit stops, so cutting it off there does not bend the
        // slope.
        EXPECT_NEAR (slope, -30.0, 0.9) << rate;
    }
}

TEST (TailNetwork, ScaleStateScalesTheOutputLinearly)
{
    // Ratios other than 1 make the shelves active, so their memories have to be scaled along with
    // the delay lines.
    const auto voicing = decayingVoicing (1.5, 48000.0, 1.4, 0.5);
    TailNetwork scaled, plain;
    scaled.prepare (voicing);
    plain.prepare (voicing);

    const auto inL = noise (6000, 1), inR = noise (6000, 2);
    std::vector<double> l (6000), r (6000);
    scaled.process (inL.data(), inR.data(), l.data(), r.data(), 6000);
    plain.process (inL.data(), inR.data(), l.data(), r.data(), 6000);

    scaled.scaleState (0.3);
    // With silent input the output comes purely from stored state, so scaling that state must
    // scale the samples by the same 0.3.
    const std::vector<double> silence (30000, 0.0);
    std::vector<double> sL (30000), sR (30000), pL (30000), pR (30000);
    scaled.process (silence.data(), silence.data(), sL.data(), sR.data(), 30000);
    plain.process (silence.data(), silence.data(), pL.data(), pR.data(), 30000);

    double peak = 0.0;
    for (auto v : pL)
        peak = std::max (peak, std::abs (v));
    ASSERT_GT (peak, 0.1);
    for (size_t i = 0; i < sL.size(); ++i)
    {
        ASSERT_NEAR (sL[i], 0.3 * pL[i], 1.0e-12 * peak) << i;
        ASSERT_NEAR (sR[i], 0.3 * pR[i], 1.0e-12 * peak) << i;
    }

    scaled.clear();
    scaled.process (silence.data(), silence.data(), sL.data(), sR.data(), 30000);
    EXPECT_TRUE (std::all_of (sL.begin(), sL.end(), [] (double v) { return v == 0.0; }));
}

TEST (TailNetwork, LongRunAtLongDecayStaysBounded)
{
    constexpr double rate = 48000.0;
    TailNetwork net;
    net.prepare (decayingVoicing (20.0, rate, 1.5, 0.5));

    constexpr int block = 4800;
    constexpr int windowBlocks = 50; // 5 s
    // The same 0.1 s of noise is repeated for all 600 blocks, so once the level has built up the
    // windows see equal excitation and can be compared closely.
    const auto inL = noise (block, 3), inR = noise (block, 4);
    std::vector<double> outL (block), outR (block);
    std::vector<double> windowRms;
    double windowEnergy = 0.0, peak = 0.0;

    for (int b = 0; b < 600; ++b) // 60 s of steady noise
    {
        net.process (inL.data(), inR.data(), outL.data(), outR.data(), block);
        for (int i = 0; i < block; ++i)
        {
            ASSERT_TRUE (std::isfinite (outL[(size_t) i]) && std::isfinite (outR[(size_t) i]));
            windowEnergy += outL[(size_t) i] * outL[(size_t) i] + outR[(size_t) i] * outR[(size_t) i];
            peak = std::max ({ peak, std::abs (outL[(size_t) i]), std::abs (outR[(size_t) i]) });
        }
        if ((b + 1) % windowBlocks == 0)
        {
            windowRms.push_back (std::sqrt (windowEnergy / (2.0 * block * windowBlocks)));
            windowEnergy = 0.0;
        }
    }

    // Settled well before the end: the last windows agree within 1 dB, and nothing grew.
    ASSERT_EQ (windowRms.size(), 12u);
    // Window 7 ends at 40 s, two broadband decay times of 20 s; the four windows compared with it
    // cover 40 to 60 s.
    for (size_t w = 8; w < windowRms.size(); ++w)
        EXPECT_NEAR (20.0 * std::log10 (windowRms[w] / windowRms[7]), 0.0, 1.0) << "window " << w;
    EXPECT_LT (peak, 20.0 * windowRms.back());
}

TEST (TailNetwork, LinesTakeTheirInputChannels)
{
    // Must agree with the pattern that seeds a in PlainTailNetwork.
    const bool fromLeft[] { true, false, false, true, true, false };
    for (int32_t line = 0; line < 6; ++line)
    {
        auto v = passThroughVoicing();
        v.outputTaps.push_back ({ line, 0, 0, 1.0, 1 });
        TailNetwork net;
        net.prepare (v);

        std::vector<double> impulse (8, 0.0), outL (8), outR (8, 5.0);
        impulse[0] = 1.0;
        net.process (impulse.data(), nullptr, outL.data(), nullptr, 8);
        EXPECT_EQ (outL[0], fromLeft[line] ? 1.0 : 0.0) << "line " << line;
        EXPECT_EQ (outR, std::vector<double> (8, 5.0));

        net.clear();
        net.process (std::vector<double> (8, 0.0).data(), impulse.data(), outL.data(), outR.data(), 8);
        EXPECT_EQ (outL[0], fromLeft[line] ? 0.0 : 1.0) << "line " << line;
        // The one tap feeds the left channel, yet a right buffer that is passed in must still be
        // written: its old 5.0 becomes 0.
        EXPECT_EQ (outR[0], 0.0);
    }
}

TEST (TailNetwork, InputDelaysAndInputTaps)
{
    auto v = passThroughVoicing();
    v.onsetDelay = 10;
    v.leftInputDelay = 5;
    v.inputTaps.push_back ({ 0, 1, 7, 0.5, 0 });  // left into line 1, before the line
    v.inputTaps.push_back ({ 1, 2, 3, -2.0, 1 }); // right straight into line 2's buffer
    v.outputTaps.push_back ({ 0, 0, 0, 1.0, 1 }); // line 0 (left), damped
    v.outputTaps.push_back ({ 1, 1, 0, 1.0, 1 }); // line 1 (right + tap), damped
    v.outputTaps.push_back ({ 2, 1, 0, 10.0, 0 }); // line 2's buffer
    TailNetwork net;
    net.prepare (v);

    std::vector<double> left (64, 0.0), right (64, 0.0), outL (64), outR (64);
    left[0] = 1.0;
    right[1] = 1.0;
    net.process (left.data(), right.data(), outL.data(), outR.data(), 64);

    for (size_t i = 0; i < 64; ++i)
    {
        EXPECT_EQ (outL[i], i == 15 ? 1.0 : 0.0) << i;
        // Line 1 (damped): right at 1 + 10, the left tap at 0 + 15 + 7. Line 2's buffer: right at
        // 1 + 10 through the line, the right tap at 1 + 10 + 3 added after the diffusion.
        double expected = 0.0;
        if (i == 11)
            expected = 1.0 + 10.0;
        if (i == 22)
            expected = 0.5;
        if (i == 14)
            expected = 10.0 * -2.0;
        EXPECT_EQ (outR[i], expected) << i;
    }
}

TEST (TailNetwork, EdgeCases)
{
    // No output taps: silence.
    auto silent = decayingVoicing (2.0, 48000.0);
    silent.outputTaps.clear();
    TailNetwork net;
    net.prepare (silent);
    const auto in = noise (4000, 9);
    std::vector<double> outL (4000, 1.0), outR (4000, 1.0);
    net.process (in.data(), in.data(), outL.data(), outR.data(), 4000);
    EXPECT_TRUE (std::all_of (outL.begin(), outL.end(), [] (double x) { return x == 0.0; }));
    EXPECT_TRUE (std::all_of (outR.begin(), outR.end(), [] (double x) { return x == 0.0; }));

    // Line delays of 0 still get rings of 4: the line's own feedback comes round every 4 samples.
    TailVoicing ring;
    for (size_t j = 0; j < 6; ++j)
    {
        ring.lineGain[j] = 1.0;
        for (size_t s = 0; s < 3; ++s)
        {
            ring.diffusionCoef[s] = 1.0;
            ring.mixMatrix[s][j][j] = 1.0;
        }
    }
    ring.outputTaps.push_back ({ 0, 0, 0, 1.0, 0 });
    // net has just run 4000 samples of noise; the exact sequence expected below holds only if
    // prepare drops that state.
    net.prepare (ring);
    std::vector<double> impulse (12, 0.0), out (12);
    impulse[0] = 1.0;
    net.process (impulse.data(), nullptr, out.data(), nullptr, 12);
    EXPECT_EQ (out, (std::vector<double> { 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0 }));

    // Never prepared: silence, no crash.
    TailNetwork unprepared;
    unprepared.process (in.data(), in.data(), outL.data(), outR.data(), 100);
    EXPECT_EQ (outL[0], 0.0);
}

TEST (TailNetwork, EqualsThePlainPerLineNetwork)
{
    // Every path of the network: input colour, input taps before and after the diffusion on both
    // channels, output taps from both sources, a missing right input and output, block splits.
    auto v = decayingVoicing (2.0, 48000.0, 1.3, 0.6);
    v.onsetDelay = 37;
    v.leftInputDelay = 11;
    v.tailLevel = 0.7;
    for (size_t j = 0; j < 6; ++j)
    {
        v.inputLow[j] = shelfForGain (true, 300.0, 1.2 + 0.1 * (double) j, 48000.0);
        v.inputHigh[j] = shelfForGain (false, 6000.0, 0.7, 48000.0);
    }
    v.inputTaps = { { 0, 2, 120, 0.5, 0 }, { 1, 9, 240, -0.4, 1 }, { 0, 3, 7, 0.25, 1 }, { 1, 2, 300, 0.3, 0 } };
    for (auto& tap : v.outputTaps)
        tap.source = tap.delay % 2;

    for (const bool colour : { true, false })
    for (const bool fused : { true, false }) // with fused multiply-adds where the processor has them
    {
        SCOPED_TRACE (testing::Message() << (colour ? "input colour" : "no input colour") << (fused ? ", fused" : ", plain"));
        v.inputColourOn = colour ? 1 : 0;
        TailNetwork net;
        net.prepare (v, fused);
        PlainTailNetwork plain (v);

        const auto inL = noise (6000, 21), inR = noise (6000, 22);
        std::vector<double> outL (6000), outR (6000), refL (6000), refR (6000);
        int start = 0;
        for (const int block : { 1, 300, 64, 2000, 3635 })
        {
            // Over these 64 samples outR and refR keep their initial zeros, while the left channel
            // and the later blocks show whether both networks took the missing right input as
            // silence.
            const bool rightSilent = block == 64; // no right input, no right output
            net.process (inL.data() + start, rightSilent ? nullptr : inR.data() + start, outL.data() + start,
                         rightSilent ? nullptr : outR.data() + start, block);
            plain.process (inL.data() + start, rightSilent ? nullptr : inR.data() + start, refL.data() + start,
                           rightSilent ? nullptr : refR.data() + start, block);
            start += block;
        }
        double peak = 0.0, worst = 0.0;
        for (size_t i = 0; i < outL.size(); ++i)
        {
            peak = std::max ({ peak, std::abs (refL[i]), std::abs (refR[i]) });
            worst = std::max ({ worst, std::abs (outL[i] - refL[i]), std::abs (outR[i] - refR[i]) });
        }
        EXPECT_GT (peak, 0.1);
        // A fused multiply-add rounds once instead of twice, so the last bits may differ and the
        // bound is relative to the peak rather than exact.
        EXPECT_LE (worst, 1e-12 * peak);
    }
}
