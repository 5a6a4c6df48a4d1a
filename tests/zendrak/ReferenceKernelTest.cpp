// The shapers' chunked, paired curves and the compressor's detector against plain per-sample
// references written with the library's exp, log and log10, on noise, a sweep and a burst.
#include "effects/zendrak/dsp/Dynamics.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using namespace zendrak;
using qmfx::dsp::Pair;

double referencePower (double x, double y) { return x > 0.0 ? std::exp (y * std::log (x)) : 0.0; }

double referenceCurve (double w, double p) { return w * std::exp (-std::log (1.0 + referencePower (std::abs (w), p)) / p); }

/** The shaper one sample at a time, as first written. */
struct ReferenceShaper
{
    explicit ReferenceShaper (const dsp::Shaper& shaperIn) : s (shaperIn), biasOffset (referenceCurve (s.bias, s.exponent)) {}

    double run (int f, double x) { return st[f].process (s.filters[f], x); }

    double process (double x)
    {
        double u = run (dsp::inputLowPass2, run (dsp::inputLowPass1, run (dsp::inputHighPass, x))) * s.preGain;
        if (s.envelope)
        {
            const double v = s.sideFilter ? run (dsp::sideLowPass, run (dsp::sideHighPass, x)) * s.preGain : u;
            const double a = std::abs (v);
            const double c = a > envelope ? s.envelopeAttack : s.envelopeRelease;
            envelope = (1.0 - c) * a + c * envelope;
            const double q = s.envelopeExponent;
            u *= std::exp (-std::log (1.0 + referencePower (envelope / s.envelopeThreshold, q)) / q);
        }
        const double y = referenceCurve (u + s.bias, s.exponent) - biasOffset;
        double j = run (dsp::outputLowPass, run (dsp::outputHighPass, y));
        if (s.parallel)
            j += run (dsp::parallelLowPass, run (dsp::parallelHighPass, y)) * s.parallelGain;
        if (s.allPass)
            j = run (dsp::shaperAllPass, j);
        return j * s.outputSign * s.postGain + run (dsp::dryBand, x);
    }

    const dsp::Shaper& s;
    double biasOffset;
    qmfx::dsp::BiquadState st[dsp::numShaperFilters];
    double envelope = 0.0;
};

/** The compressor's detector and gain computer, as first written. */
double referenceReduction (const dsp::Compressor& c, dsp::DetectorState& s, double x)
{
    if (x > s.peak)
        s.peak = (1.0 - c.peakAttack) * x + c.peakAttack * s.peak;
    else
        s.peak *= c.peakRelease;
    s.meanSquare = (1.0 - c.meanSquare) * x * x + c.meanSquare * s.meanSquare;
    double d = 20.0 * std::log10 (s.peak + 1e-12) * c.peakWeight;
    if (c.peakWeight != 1.0)
        d += 10.0 * std::log10 (2.0 * s.meanSquare + 1e-24) * (1.0 - c.peakWeight);
    const double l = c.staticReductionDb (d);
    const double g = s.gainReduction;
    double step;
    if (l > g)
    {
        const double r = (l - g) / 10.0;
        step = std::min ((1.0 - c.attackSmoothing) * (c.attackCurve * r * r + 1.0), 1.0) * (l - g);
    }
    else
    {
        step = (l - g) / ((c.releaseExtraMs * s.slow + c.releaseBaseMs) * 0.001 * c.sampleRate);
    }
    s.gainReduction = g + step;
    const double t = std::max (l - s.gainReduction, 0.0);
    const double cf = t > s.fast ? c.fastRise : c.fastFall;
    s.fast = (1.0 - cf) * t + cf * s.fast;
    const double cs = s.gainReduction > s.slow ? c.slowRise : c.slowFall;
    s.slow = (1.0 - cs) * s.gainReduction + cs * s.slow;
    return s.gainReduction + s.fast;
}

TEST (ZendrakKernels, ShapersMatchThePlainReference)
{
    constexpr double rate = 48000.0;
    struct Case
    {
        const char* name;
        const dsp::ShaperSpec& spec;
    };
    const Case cases[] = { { "sub", dsp::subShaperSpec() },
                           { "Warm", dsp::distortionShaperSpec (1) },
                           { "Drive", dsp::distortionShaperSpec (2) },
                           { "Fuzz", dsp::distortionShaperSpec (3) } };
    for (const auto& c : cases)
        for (const auto& signal : qmtest::comparisonSignals (24000, rate))
        {
            SCOPED_TRACE (testing::Message() << c.name << " on " << signal.name);
            dsp::Shaper shaper;
            shaper.prepare (c.spec, rate);
            ReferenceShaper left (shaper), right (shaper);
            dsp::ShaperState single;
            dsp::ShaperPairState paired;
            const auto n = signal.samples.size();
            std::vector<double> x (n), wantLeft (n), wantRight (n), gotSingle (n), gotLeft (n), gotRight (n);
            for (size_t i = 0; i < n; ++i)
            {
                x[i] = signal.samples[i];
                wantLeft[i] = left.process (x[i]);
                wantRight[i] = right.process (-0.5 * x[i]);
            }
            // Odd chunk lengths, so the one-channel form also meets a lone last sample.
            for (size_t start = 0, k = 0; start < n; ++k)
            {
                const int count = (int) std::min<size_t> (n - start, 1 + (k * 37) % dsp::Shaper::maxChunk);
                shaper.processChunk (single, x.data() + start, gotSingle.data() + start, count);
                Pair in[dsp::Shaper::maxChunk], out[dsp::Shaper::maxChunk];
                for (int i = 0; i < count; ++i)
                    in[i] = Pair (x[start + (size_t) i], -0.5 * x[start + (size_t) i]);
                shaper.processChunk (paired, in, out, count);
                for (int i = 0; i < count; ++i)
                {
                    gotLeft[start + (size_t) i] = out[i].first();
                    gotRight[start + (size_t) i] = out[i].second();
                }
                start += (size_t) count;
            }
            EXPECT_LT (qmtest::differenceDb (gotSingle, wantLeft), -100.0);
            EXPECT_LT (qmtest::differenceDb (gotLeft, wantLeft), -100.0);
            EXPECT_LT (qmtest::differenceDb (gotRight, wantRight), -100.0);
            EXPECT_EQ (gotSingle, gotLeft); // the pair's lanes are the one-channel form exactly
        }
}

TEST (ZendrakKernels, CompressorDetectorMatchesThePlainReference)
{
    constexpr double rate = 48000.0;
    for (int colour = 1; colour <= 3; ++colour)
        for (const auto& signal : qmtest::comparisonSignals (24000, rate))
        {
            SCOPED_TRACE (testing::Message() << colour << " on " << signal.name);
            dsp::Compressor compressor;
            compressor.prepare (dsp::compressorSpec (colour), rate);
            dsp::DetectorState fast, plain;
            std::vector<double> got, want;
            for (float v : signal.samples)
            {
                const double level = 2.0 * std::abs (v);
                got.push_back (compressor.gainReductionDb (fast, level));
                want.push_back (referenceReduction (compressor, plain, level));
            }
            EXPECT_LT (qmtest::differenceDb (got, want), -100.0);
        }
}
} // namespace
