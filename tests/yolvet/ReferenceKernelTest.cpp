// The de-esser's stereo engine (paired channels, the threshold's logarithm over chunks, the glide
// kept in logarithms) against a plain per-sample stereo reference with the unfolded dB formulas,
// on noise, a sweep and a burst, for Split and Wideband with both filter types and a frequency
// glide half-way.
#include "effects/yolvet/dsp/Engine.h"
#include "tests/support/Signals.h"
#include "tests/yolvet/PlainGainLaw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using yolvet::dsp::Engine;
using yolvet::dsp::Settings;

constexpr double fs = 48000.0;

/** Both channels sample by sample, every dB step written out, the frequency moving to `newHz`
    at sample `changeAt` (a 20 ms glide of its logarithm, the filters redesigned every 16
    samples); returns the output channels. */
std::vector<std::vector<double>> plainStereo (const Settings& s, const std::vector<float>& left, const std::vector<float>& right,
                                              size_t changeAt, double newHz)
{
    auto design = yolvet::dsp::designFilters (s.frequency, s.q, fs);
    double frequency = s.frequency, target = s.frequency;
    int refresh = 0;
    const auto k = [] (double t) { return std::exp (-1.0 / (fs * t)); };
    const int lookahead = Engine::lookaheadFor (fs);
    // The weight w chooses between the two ways of splitting: 0 for the crossover and 1 for the
    // band pass. Range is a negative number of dB, so -30 gives a largest cut of 30 and a lowest
    // gain of 10^(-30/20) = 0.032.
    const double w = s.filter == 1 ? 1.0 : 0.0, maxCut = std::clamp (-s.range, 0.0, 48.0);
    const double minGain = std::pow (10.0, -maxCut / 20.0);
    // Filters in cascade share their coefficients but need a state each. The signals are kept
    // whole instead of in a ring, so the lookahead is plain index arithmetic.
    struct Channel
    {
        qmfx::dsp::BiquadState ap1, lp1, lp2, ap2, bp1, bp2;
        double restPower = 0.0;
        std::vector<double> in, band, rest;
    } ch[2];
    // One detector and one gain law serve both channels, so both get the same gain and the stereo
    // image stays put.
    qmfx::dsp::BiquadState d1, d2;
    yolvet::test::PlainGainLaw law;
    law.rate = fs;
    const size_t n = left.size();
    std::vector<std::vector<double>> out (2, std::vector<double> (n));
    for (size_t i = 0; i < n; ++i)
    {
        if (i == changeAt)
            target = newHz;
        if (frequency != target)
        {
            // A one-pole glide in the logarithm: after 20 ms, 37 % of the logarithmic distance is
            // left. From 6200 to 3100 Hz that is 3100 * 2^0.368, about 4000 Hz.
            const double logFrequency = std::log (target) + k (0.02) * (std::log (frequency) - std::log (target));
            frequency = std::exp (logFrequency);
            if (std::abs (logFrequency - std::log (target)) < 1e-7)
            {
                // Snapping to the target ends the glide, which would otherwise only creep closer.
                // Setting the counter to 16 forces a redesign in this same sample; without it the
                // filters would stay at a slightly older frequency, because this branch is not
                // entered again.
                frequency = target;
                refresh = 16;
            }
            if (++refresh >= 16)
            {
                design = yolvet::dsp::designFilters (frequency, s.q, fs);
                refresh = 0;
            }
        }
        // The channels are linked in two ways: the detector hears the mean of the bands, while the
        // louder rest of the two raises the threshold.
        double bandSum = 0.0, restMax = 0.0;
        for (int c = 0; c < 2; ++c)
        {
            auto& h = ch[c];
            const double x = c == 0 ? left[i] : right[i];
            const double a1 = h.ap1.process (design.crossoverAllpass, x);
            const double lp = h.lp2.process (design.crossoverLowPass, h.lp1.process (design.crossoverLowPass, x));
            const double a2 = h.ap2.process (design.centreAllpass, x);
            const double bp = h.bp2.process (design.bandPass, h.bp1.process (design.bandPass, x));
            // With w = 0 the band is a1 - lp and the rest lp, which add up to a1. With w = 1 they
            // are -bp and a2 + bp, which add up to a2. Either way the uncut sum is an allpass of
            // the input, so its level stays flat.
            const double high = a1 - lp, band = high + w * (-bp - high), rest = lp + w * (a2 + bp - lp);
            const double p = rest * rest;
            // The power of the rest rises with a time constant of 24.9 ms and falls ten times more
            // slowly.
            h.restPower = p + (h.restPower - p) * (p > h.restPower ? k (0.0249) : k (0.2487));
            restMax = std::max (restMax, h.restPower);
            bandSum += band;
            h.in.push_back (x);
            h.band.push_back (band);
            h.rest.push_back (rest);
        }
        const double d = d2.process (design.detectorHighPass, d1.process (design.detectorHighPass, bandSum / 2.0));
        const double depth = law.step (d, restMax, s, maxCut);
        const double gain = std::max (std::max (1e-9, 1.0 - depth), minGain);
        for (int c = 0; c < 2; ++c)
        {
            // The gain found at sample i is applied to sample i - lookahead, so the cut starts
            // before the sound that caused it comes out. The index is signed because it is
            // negative at the start, where the delay lines are still silent.
            const auto j = (std::ptrdiff_t) i - lookahead;
            const double in = j < 0 ? 0.0 : ch[c].in[(size_t) j], band = j < 0 ? 0.0 : ch[c].band[(size_t) j],
                         rest = j < 0 ? 0.0 : ch[c].rest[(size_t) j];
            out[(size_t) c][i] = s.mode == 1 ? in * gain : gain * band + rest;
        }
    }
    return out;
}

TEST (YolvetKernels, StereoEngineMatchesThePlainReference)
{
    for (int mode : { 0, 1 })
        for (int filter : { 0, 1 })
            for (const auto& signal : qmtest::comparisonSignals (24000, fs))
            {
                SCOPED_TRACE (testing::Message() << "mode " << mode << ", filter " << filter << ", " << signal.name);
                Settings s;
                s.mode = mode;
                s.filter = filter;
                s.threshold = -50.0;
                s.range = -30.0;
                std::vector<float> left = signal.samples, right (left.size());
                for (size_t i = 0; i < left.size(); ++i)
                    right[i] = 0.6f * left[(i + 11) % left.size()]; // a different right channel

                Engine engine;
                // Set before prepare, so the engine starts at these values and does not glide
                // towards them.
                engine.settings = s;
                engine.prepare (fs, 2);
                // Zero means that the frequency has not moved yet. It cannot be confused with a
                // real position, as the change comes in the second half.
                size_t changeAt = 0;
                // The engine overwrites its buffers, so the reference needs copies of the input.
                const auto original = left, originalRight = right;
                for (size_t start = 0, k = 0; start < left.size(); ++k)
                {
                    // Uneven block sizes of 1, 90, 179, 268, 57 and so on, never above 300, so
                    // that chunk and redesign boundaries fall at different places within the
                    // blocks.
                    const int count = (int) std::min<size_t> (left.size() - start, 1 + (k * 89) % 300);
                    if (changeAt == 0 && start >= left.size() / 2)
                    {
                        // Settings are changed between blocks, so the exact start of this block is
                        // kept and the reference moves its frequency at the same sample.
                        changeAt = start;
                        engine.settings.frequency = 3100.0;
                    }
                    float* io[2] { left.data() + start, right.data() + start };
                    engine.process (io, count);
                    start += (size_t) count;
                }
                const auto want = plainStereo (s, original, originalRight, changeAt, 3100.0);
                const std::vector<double> gotLeft (left.begin(), left.end()), gotRight (right.begin(), right.end());
                // The engine's output is float: its rounding sets the floor, far below the bound.
                EXPECT_LT (qmtest::differenceDb (gotLeft, want[0]), -100.0);
                EXPECT_LT (qmtest::differenceDb (gotRight, want[1]), -100.0);
            }
}
} // namespace
