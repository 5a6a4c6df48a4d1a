// The shapers' chunked, paired curves and the compressor's detector against plain per-sample
// references written with the library's exp, log and log10, on noise, a sweep and a burst at
// every rate; the curves' four-lane form against the pair form; the output clip and limiter of
// both channels against the one-channel steps; the voices' inline sine and the 0 dB tone section
// that the chain skips while it holds no state.
#include "effects/zendrak/dsp/Dynamics.h"
#include "effects/zendrak/dsp/StageChain.h"
#include "framework/dsp/CpuFeatures.h"
#include "framework/dsp/FastMath.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
using namespace zendrak;
using qmfx::dsp::Pair;

// Checks the fast signal code against slow, plain versions written out here, which define the
// right answer. The reference shaper, detector and limiter take their constants from the prepared
// objects under test, so they check the arithmetic and the order of steps, not the design of the
// constants. Each side keeps its own state and sees the same input, so an error in the state grows
// into the later samples. Approximated curves must agree to -100 dB, while forms that differ only
// in how many lanes they use must be equal. referencePower() returns 0 for zero input, where the
// logarithm would be minus infinity.
double referencePower (double x, double y) { return x > 0.0 ? std::exp (y * std::log (x)) : 0.0; }

// Computes w / (1 + |w|^p)^(1/p), which is nearly w for small input and approaches 1 or -1 for
// large. With p = 2, w = 1 gives 0.707.
double referenceCurve (double w, double p) { return w * std::exp (-std::log (1.0 + referencePower (std::abs (w), p)) / p); }

/** The shaper one sample at a time, as first written. */
struct ReferenceShaper
{
    // The shaper must already be prepared, since the bias offset is worked out here once, and it
    // must outlive this object, which keeps only a reference. The member s is declared before
    // biasOffset and is therefore ready when the offset needs it.
    explicit ReferenceShaper (const dsp::Shaper& shaperIn) : s (shaperIn), biasOffset (referenceCurve (s.bias, s.exponent)) {}

    // One state per filter index, matching the shaper's coefficient array.
    double run (int f, double x) { return st[f].process (s.filters[f], x); }

    double process (double x)
    {
        // The innermost call runs first: high-pass, then the two low-passes, then the gain.
        double u = run (dsp::inputLowPass2, run (dsp::inputLowPass1, run (dsp::inputHighPass, x))) * s.preGain;
        if (s.envelope)
        {
            // The side chain filters the raw input x and not the band-limited u; without a side
            // filter the envelope follows u itself.
            const double v = s.sideFilter ? run (dsp::sideLowPass, run (dsp::sideHighPass, x)) * s.preGain : u;
            const double a = std::abs (v);
            // The coefficient is the share of the old envelope that is kept, and it differs for
            // rising and falling levels.
            const double c = a > envelope ? s.envelopeAttack : s.envelopeRelease;
            envelope = (1.0 - c) * a + c * envelope;
            const double q = s.envelopeExponent;
            // Turns the drive down as the envelope grows: hardly at all far below the threshold,
            // and by a factor of 0.707 at the threshold when q is 2.
            u *= std::exp (-std::log (1.0 + referencePower (envelope / s.envelopeThreshold, q)) / q);
        }
        // Subtracting the curve's value at the bias alone makes silence come out as zero.
        const double y = referenceCurve (u + s.bias, s.exponent) - biasOffset;
        double j = run (dsp::outputLowPass, run (dsp::outputHighPass, y));
        if (s.parallel)
            j += run (dsp::parallelLowPass, run (dsp::parallelHighPass, y)) * s.parallelGain;
        if (s.allPass)
            j = run (dsp::shaperAllPass, j);
        // The dry band is taken from the untouched input and joins after the output gain, so
        // neither sign nor gain affects it.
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
    // A rising level is smoothed towards the input, while a falling one simply decays by a fixed
    // factor.
    if (x > s.peak)
        s.peak = (1.0 - c.peakAttack) * x + c.peakAttack * s.peak;
    else
        s.peak *= c.peakRelease;
    s.meanSquare = (1.0 - c.meanSquare) * x * x + c.meanSquare * s.meanSquare;
    // The small constant limits silence to -240 dB, where the logarithm would otherwise be
    // infinite.
    double d = 20.0 * std::log10 (s.peak + 1e-12) * c.peakWeight;
    if (c.peakWeight != 1.0)
        d += 10.0 * std::log10 (2.0 * s.meanSquare + 1e-24) * (1.0 - c.peakWeight);
    const double l = c.staticReductionDb (d);
    const double g = s.gainReduction;
    double step;
    if (l > g)
    {
        const double r = (l - g) / 10.0;
        // The attack speeds up with the distance still to go. With smoothing 0.99, curve 1 and 10
        // dB missing, the factor is 0.01 * 2 = 0.02 and the step 0.2 dB. The limit of 1 prevents
        // overshooting the target.
        step = std::min ((1.0 - c.attackSmoothing) * (c.attackCurve * r * r + 1.0), 1.0) * (l - g);
    }
    else
    {
        // The release time in ms becomes a number of samples. It grows with slow, so long
        // compression lets go more slowly; slow still holds the previous sample's value here.
        step = (l - g) / ((c.releaseExtraMs * s.slow + c.releaseBaseMs) * 0.001 * c.sampleRate);
    }
    s.gainReduction = g + step;
    // What the main gain has not yet reached, never negative. The fast part follows this remainder
    // and is added to the result.
    const double t = std::max (l - s.gainReduction, 0.0);
    const double cf = t > s.fast ? c.fastRise : c.fastFall;
    s.fast = (1.0 - cf) * t + cf * s.fast;
    const double cs = s.gainReduction > s.slow ? c.slowRise : c.slowFall;
    s.slow = (1.0 - cs) * s.gainReduction + cs * s.slow;
    return s.gainReduction + s.fast;
}

TEST (ZendrakKernels, ShapersMatchThePlainReference)
{
    for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
    SCOPED_TRACE (testing::Message() << rate << " Hz");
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
            // Two references, because the channels get different signals and must not share state.
            ReferenceShaper left (shaper), right (shaper);
            dsp::ShaperState single;
            dsp::ShaperPairState paired;
            const auto n = signal.samples.size();
            std::vector<double> x (n), wantLeft (n), wantRight (n), gotSingle (n), gotLeft (n), gotRight (n);
            for (size_t i = 0; i < n; ++i)
            {
                x[i] = signal.samples[i];
                wantLeft[i] = left.process (x[i]);
                // The right lane gets an inverted copy at half level, so that mixing up the lanes
                // could not go unnoticed.
                wantRight[i] = right.process (-0.5 * x[i]);
            }
            // Odd chunk lengths, so the one-channel form also meets a lone last sample.
            for (size_t start = 0, k = 0; start < n; ++k)
            {
                // The length lies between 1 and maxChunk and is cut to what is left; the first
                // chunk is a single sample.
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
            // A tolerance is needed here since the quick curves only approximate the library's exp
            // and log.
            EXPECT_LT (qmtest::differenceDb (gotSingle, wantLeft), -100.0);
            EXPECT_LT (qmtest::differenceDb (gotLeft, wantLeft), -100.0);
            EXPECT_LT (qmtest::differenceDb (gotRight, wantRight), -100.0);
            EXPECT_EQ (gotSingle, gotLeft); // the pair's lanes are the one-channel form exactly
        }
    }
}

TEST (ZendrakKernels, FourLaneCurvesEqualThePairForm)
{
    constexpr double rate = 48000.0;
    // Silence from a clean state (levels and curves at zero), noise, then values so large that
    // the quick forms hand some lanes to the library.
    std::vector<double> x (256, 0.0);
    for (float v : qmtest::noise (4000, 81, -6.0))
        x.push_back (v);
    x.insert (x.end(), 3000, 0.0);
    // Cycles through a subnormal number, an ordinary one and a huge one with alternating signs, so
    // a group of four neighbours mixes lanes that need different treatment.
    for (int i = 0; i < 2000; ++i)
        x.push_back ((i % 3 == 0 ? 1e-310 : i % 3 == 1 ? -1e-3 : 1e150) * (i % 2 == 0 ? 1.0 : -1.0));
    x.insert (x.end(), 500, 0.0);
    for (int colour = 0; colour <= 3; ++colour)
    {
        SCOPED_TRACE (testing::Message() << "shaper " << colour);
        dsp::Shaper wide, pairs;
        wide.prepare (colour == 0 ? dsp::subShaperSpec() : dsp::distortionShaperSpec (colour), rate);
        // Copied after prepare, so both shapers hold the same constants and differ only in the
        // flag set next.
        pairs = wide;
        // On a processor without AVX2 both sides run the pair form, and the comparison then passes
        // without testing the wide one.
        wide.wideCurves = qmfx::dsp::cpuHasAvx2();
        pairs.wideCurves = false;
        dsp::ShaperState wideState, pairState;
        std::vector<double> gotWide (x.size()), gotPairs (x.size());
        for (size_t start = 0, k = 0; start < x.size(); ++k)
        {
            const int count = (int) std::min<size_t> (x.size() - start, 1 + (k * 29) % dsp::Shaper::maxChunk);
            wide.processChunk (wideState, x.data() + start, gotWide.data() + start, count);
            pairs.processChunk (pairState, x.data() + start, gotPairs.data() + start, count);
            start += (size_t) count;
        }
        for (size_t i = 0; i < x.size(); ++i)
        {
            // Bit for bit, not-a-number where both are.
            if (! (std::isnan (gotWide[i]) && std::isnan (gotPairs[i])))
            {
                ASSERT_EQ (gotWide[i], gotPairs[i]) << "sample " << i;
            }
        }
        // Silence from a clean state comes out as exact zeros: the bias offset cancels.
        for (size_t i = 0; i < 256; ++i)
            ASSERT_EQ (gotWide[i], 0.0) << "sample " << i;
    }
}

/** The output soft clip and limiter of one channel, as first written. */
double referenceClipAndLimit (double mc, double& gain, double attack, double release, double ceiling)
{
    constexpr double cube = 0.00158;
    // The knee is where the cubic's slope reaches zero, about 14.53, and its value there is two
    // thirds of that, about 9.68. Holding this value beyond the knee avoids a jump.
    const double knee = 1.0 / std::sqrt (3.0 * cube), peak = knee * 2.0 / 3.0;
    // Non-finite input passes through unchanged here and is dealt with by the limiter below.
    const double z = std::abs (mc) <= knee ? mc - cube * mc * mc * mc : std::isfinite (mc) ? std::copysign (peak, mc) : mc;
    const double az = std::abs (z);
    const double target = ceiling >= az ? 1.0 : ceiling / az;
    // A not-a-number has no finite target and leaves the gain alone. An infinity has the target 0,
    // so the gain drops and has to recover by the release.
    if (std::isfinite (target))
        gain = gain > target ? target + (gain - target) * attack : target + (gain - target) * release;
    const double o = gain * z;
    // Non-finite results and those of 1e-30 or less become exact zeros, so 0 times infinity ends
    // as silence.
    return std::isfinite (o) && std::abs (o) > 1e-30 ? o : 0.0;
}

TEST (ZendrakKernels, PairedClipAndLimiterEqualTheOneChannelSteps)
{
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        dsp::StageChain chain;
        chain.prepare (rate, 64);
        const double ceiling = chain.getLimiterCeiling(), release = chain.getLimiterRelease();
        // Sums from quiet to far past the clip's peak, with stray non-finite and tiny ones.
        std::vector<double> left, right;
        const auto a = qmtest::noise (30000, 95, -12.0), b = qmtest::noise (30000, 96, -12.0);
        for (size_t i = 0; i < a.size(); ++i)
        {
            const double level = std::pow (10.0, (double) (i % 10000) / 10000.0 * 2.5); // 1 to 316
            left.push_back (a[i] * level);
            right.push_back (b[i] * level * 0.5);
        }
        // Besides the non-finite values, 14.5 and -14.6 lie just inside and just outside the knee,
        // and 1e-31 falls under the output's lower limit.
        const double odd[] { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), 1e-31, -0.0, 14.5, -14.6, 1e300 };
        for (size_t i = 0; i < left.size(); i += 997)
            left[i] = odd[(i / 997) % 8];
        // The different start and step keep these frames apart from the left channel's, so an odd
        // value in one lane always sits beside an ordinary one in the other.
        for (size_t i = 500; i < right.size(); i += 1009)
            right[i] = odd[(i / 1009 + 3) % 8];

        Pair gain (1.0);
        double gainLeft = 1.0, gainRight = 1.0;
        for (size_t i = 0; i < left.size(); ++i)
        {
            // An attack of 0 lets the gain fall to its target within the same sample.
            const Pair got = dsp::StageChain::clipAndLimit (Pair (left[i], right[i]), gain, 0.0, release, ceiling);
            const double wantLeft = referenceClipAndLimit (left[i], gainLeft, 0.0, release, ceiling);
            const double wantRight = referenceClipAndLimit (right[i], gainRight, 0.0, release, ceiling);
            ASSERT_EQ (got.first(), wantLeft) << rate << " Hz, frame " << i;
            ASSERT_EQ (got.second(), wantRight) << rate << " Hz, frame " << i;
            // The gains are compared as well, because an error there might be heard only in later
            // samples.
            ASSERT_EQ (gain.first(), gainLeft) << rate << " Hz, frame " << i;
            ASSERT_EQ (gain.second(), gainRight) << rate << " Hz, frame " << i;
        }
    }
}

TEST (ZendrakKernels, InlineVoiceSineMatchesTheLibrary)
{
    double worst = 0.0;
    for (int i = 0; i < 100000; ++i)
    {
        const double phase = i / 100000.0;
        const double want = std::sin (2.0 * M_PI * phase);
        // A cosine a quarter turn later is the sine, hence the phase minus 0.25.
        worst = std::max (worst, std::abs (qmfx::dsp::fastCosTwoPi (phase - 0.25) - want));
        // The second lane runs through the phases backwards, so the two lanes rarely hold the same
        // value and a swap would show.
        const auto pair = qmfx::dsp::fastCosTwoPi (Pair (phase, 1.0 - phase) - Pair (0.25));
        EXPECT_EQ (pair.first(), qmfx::dsp::fastCosTwoPi (phase - 0.25));
        EXPECT_EQ (pair.second(), qmfx::dsp::fastCosTwoPi ((1.0 - phase) - 0.25));
    }
    EXPECT_LT (worst, 1e-14);
}

TEST (ZendrakKernels, ZeroDecibelToneSectionFromACleanStateGivesItsInputBack)
{
    // The chain skips a tone section with the 0 dB design while its state is zero (as after
    // prepare, a host stop or a clean takeover): running it must give exactly its input and keep
    // the state at zero.
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (int kind : { dsp::peaking, dsp::lowShelf, dsp::highShelf })
        {
            // The last field is the gain in dB. At 0 the filter's two halves must cancel exactly,
            // not just nearly, or the state would pick up a residue.
            const auto c = dsp::designBiquad ({ kind, 120.0, 0.8, 0.0 }, rate);
            qmfx::dsp::BiquadPairState s;
            const auto input = qmtest::noise (20000, 91, -12.0);
            for (size_t i = 0; i < input.size(); ++i)
            {
                const Pair x (input[i], 0.5 * input[i]);
                const Pair y = s.process (c, x);
                ASSERT_EQ (y.first(), x.first()) << rate << " Hz, kind " << kind;
                ASSERT_EQ (y.second(), x.second()) << rate << " Hz, kind " << kind;
                ASSERT_TRUE (((s.s1 == Pair (0.0)) && (s.s2 == Pair (0.0))).all()) << rate << " Hz, kind " << kind;
            }
        }
}

TEST (ZendrakKernels, CompressorDetectorMatchesThePlainReference)
{
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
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
                // The reference compares the level with its peak directly, so the level must not
                // be negative.
                const double level = 2.0 * std::abs (v);
                // Both detectors read the same compressor but keep separate states, so neither can
                // hide the other's drift.
                got.push_back (compressor.gainReductionDb (fast, level));
                want.push_back (referenceReduction (compressor, plain, level));
            }
            EXPECT_LT (qmtest::differenceDb (got, want), -100.0);
        }
}
} // namespace
