/*
 * Compares the partitioned convolver with a plain time-domain convolution in double precision. The
 * tests generate noise responses, load them, push noise through in blocks with run() and measure
 * the deviation from directOutputs(), mostly relative to the reference's peak. Response lengths
 * and silent stretches are picked around the 256-sample partition, where work is split or skipped.
 * The remaining tests use impulses, sentinel values and paired convolvers to check latency,
 * channel separation, state scaling and the trimming of inaudible tails.
 */
#include "effects/vessarin/dsp/EarlyReflections.h"
#include "effects/vessarin/dsp/PartitionedConvolver.h"
#include "tests/vessarin/dsp/DspTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using vessarin::dsp::PartitionedConvolver;

namespace
{
using vessarintest::noise;

/** y += h * x in double precision, the plain way. */
void directConvolve (const std::vector<float>& h, const std::vector<float>& x, std::vector<double>& y)
{
    // Adds into y, so calling it twice sums two paths into one output. y must be at least as long
    // as x, or y.size() - t would wrap around; whatever rings past the end of y is dropped.
    for (size_t t = 0; t < x.size(); ++t)
    {
        const auto xt = (double) x[t];
        const auto count = std::min (h.size(), y.size() - t);
        double* out = y.data() + t;
        for (size_t i = 0; i < count; ++i)
            out[i] += (double) h[i] * xt;
    }
}

// The largest deviation anywhere, divided by the reference's peak rather than by the sample it
// occurs at, so samples near zero don't inflate it. For a silent reference it falls back to the
// absolute deviation. y must have at least as many samples as the reference.
double relativeError (const std::vector<float>& y, const std::vector<double>& reference)
{
    double peak = 0.0, worst = 0.0;
    for (size_t i = 0; i < reference.size(); ++i)
    {
        peak = std::max (peak, std::abs (reference[i]));
        worst = std::max (worst, std::abs ((double) y[i] - reference[i]));
    }
    return peak > 0.0 ? worst / peak : worst;
}

struct Responses
{
    std::vector<float> ll, lr, rl, rr;
};

struct DirectOutputs
{
    std::vector<double> monoL, stereoL, stereoR;
};

/** The mono output (LL) and both stereo outputs (LL + RL, LR + RR), convolved the plain way. */
DirectOutputs directOutputs (const Responses& responses, const std::vector<float>& inL,
                             const std::vector<float>& inR, size_t samples)
{
    DirectOutputs out { std::vector<double> (samples, 0.0), {}, std::vector<double> (samples, 0.0) };
    directConvolve (responses.ll, inL, out.monoL);
    // LL driven by the left input is common to the mono and the stereo left output, so it is
    // convolved once and copied before RL is added on top.
    out.stereoL = out.monoL;
    directConvolve (responses.rl, inR, out.stereoL);
    directConvolve (responses.lr, inL, out.stereoR);
    directConvolve (responses.rr, inR, out.stereoR);
    return out;
}

Responses makeResponses (size_t length)
{
    // The four responses are requested with different second arguments, because a convolver that
    // mixed up two paths could only be caught if the paths differ.
    return { noise (length, 1), noise (length, 2), noise (length, 3), noise (length, 4) };
}

/** Runs the convolver over the input in blocks of `block`, in place or into separate buffers. */
void run (PartitionedConvolver& c, const std::vector<float>& inL, const std::vector<float>& inR,
          std::vector<float>& outL, std::vector<float>& outR, int block, bool inPlace)
{
    const auto n = inL.size();
    outL.assign (n, 0.0f);
    outR.assign (n, 0.0f);
    if (inPlace)
    {
        // In place, the output buffers start as copies of the input and the convolver reads and
        // overwrites the same memory, so it must take in a block's input before writing over it.
        outL = inL;
        outR = inR;
    }
    for (size_t start = 0; start < n; start += (size_t) block)
    {
        // The last block may be short: 1301 samples in blocks of 512 run as 512, 512 and 277.
        const auto count = (int) std::min ((size_t) block, n - start);
        const float* srcL = inPlace ? outL.data() + start : inL.data() + start;
        const float* srcR = inPlace ? outR.data() + start : inR.data() + start;
        c.process (srcL, srcR, outL.data() + start, outR.data() + start, count);
    }
}
} // namespace

TEST (PartitionedConvolver, EqualsDirectConvolutionWithoutLatency)
{
    // Lengths on both sides of a partition edge: 255 and 256 taps fit one partition, 257 needs two
    // and 513 three, while 24000 gives a long run of 94.
    for (const size_t length : { 1, 255, 256, 257, 513, 5000, 24000 })
    {
        const auto responses = makeResponses (length);
        const auto samples = length + 1300; // every partition, then a few blocks of pure tail
        auto inL = noise (samples, 10);
        auto inR = noise (samples, 11);
        std::fill (inL.end() - 700, inL.end(), 0.0f); // let the tail ring out past a block edge
        std::fill (inR.end() - 700, inR.end(), 0.0f);

        const auto [monoL, stereoL, stereoR] = directOutputs (responses, inL, inR, samples);

        for (const bool stereo : { false, true })
            for (const int block : { 1, 7, 256, 512 })
                for (const bool inPlace : { false, true })
                for (const bool fused : { true, false }) // fused multiply-adds where the processor has them
                {
                    SCOPED_TRACE (testing::Message() << "length " << length << (stereo ? " stereo" : " mono")
                                                     << " block " << block << (inPlace ? " in place" : "") << (fused ? " fused" : " plain"));
                    // A new convolver for each combination, since the input history lives on
                    // between process() calls and would leak into the next comparison.
                    PartitionedConvolver c;
                    c.load (responses.ll, responses.lr, responses.rl, responses.rr, stereo, fused);
                    // Partitions are rounded up, so a single tap still counts as one: (1 + 255) /
                    // 256 = 1.
                    EXPECT_EQ (c.getBlockCount(), (int) ((length + 255) / 256));

                    std::vector<float> outL, outR;
                    run (c, inL, inR, outL, outR, block, inPlace);
                    EXPECT_LE (relativeError (outL, stereo ? stereoL : monoL), 1.0e-5);
                    if (stereo)
                    {
                        EXPECT_LE (relativeError (outR, stereoR), 1.0e-5);
                    }
                }
    }
}

TEST (PartitionedConvolver, PaddedOrSymmetricResponsesStillGiveTheDirectConvolution)
{
    // Responses padded with zeros (the products stop after the last partition with a tap): the
    // longest non-zero response of the four sets where they stop, in mono only LL counts. Equal
    // cross responses share their spectra.
    struct Case
    {
        // Each "End" is the index of the first zeroed tap, so 0 silences that response and a value
        // equal to length leaves it whole.
        size_t length, llEnd, lrEnd, rlEnd, rrEnd;
        bool equalCross;
    };
    // In the second case LL ends in the 2nd partition but RL in the 24th, so stereo needs far more
    // products than mono. In the third, RR's tap 2048 is the only one in the ninth partition,
    // which must not be dropped. The fourth fills exactly one partition, and the fifth is silent
    // throughout.
    for (const auto& c : { Case { 6000, 1000, 1000, 1000, 1000, false }, Case { 6000, 300, 200, 5990, 100, false },
                           Case { 6000, 200, 100, 100, 2049, false }, Case { 3000, 256, 0, 0, 0, false },
                           Case { 3000, 0, 0, 0, 0, false }, Case { 6000, 6000, 6000, 6000, 6000, true },
                           Case { 6000, 1000, 4000, 4000, 2000, true } })
    {
        auto responses = makeResponses (c.length);
        // Copied before the zeroing below, so the two stay equal only because the equalCross cases
        // give lrEnd and rlEnd the same value.
        if (c.equalCross)
            responses.rl = responses.lr;
        std::fill (responses.ll.begin() + (long) c.llEnd, responses.ll.end(), 0.0f);
        std::fill (responses.lr.begin() + (long) c.lrEnd, responses.lr.end(), 0.0f);
        std::fill (responses.rl.begin() + (long) c.rlEnd, responses.rl.end(), 0.0f);
        std::fill (responses.rr.begin() + (long) c.rrEnd, responses.rr.end(), 0.0f);
        const auto samples = c.length + 1300;
        auto inL = noise (samples, 12);
        auto inR = noise (samples, 13);

        const auto [monoL, stereoL, stereoR] = directOutputs (responses, inL, inR, samples);

        for (const bool stereo : { false, true })
        {
            SCOPED_TRACE (testing::Message() << "ends " << c.llEnd << " " << c.lrEnd << " " << c.rlEnd << " " << c.rrEnd
                                             << (stereo ? " stereo" : " mono"));
            PartitionedConvolver conv;
            conv.load (responses.ll, responses.lr, responses.rl, responses.rr, stereo);
            // The block count follows the loaded length, padding included: 6000 taps report 24
            // even where the last non-zero tap lies before 300.
            EXPECT_EQ (conv.getBlockCount(), (int) ((c.length + 255) / 256));
            std::vector<float> outL, outR;
            run (conv, inL, inR, outL, outR, 100, false);
            const auto peak = [] (const std::vector<double>& v) { double p = 0.0; for (auto x : v) p = std::max (p, std::abs (x)); return p; };
            // Against a silent reference the relative error would still let small residues
            // through, so exact zeros are demanded instead.
            if (peak (stereo ? stereoL : monoL) == 0.0)
            {
                EXPECT_TRUE (std::all_of (outL.begin(), outL.end(), [] (float x) { return x == 0.0f; }));
            }
            else
            {
                EXPECT_LE (relativeError (outL, stereo ? stereoL : monoL), 1.0e-5);
            }
            if (stereo && peak (stereoR) > 0.0)
            {
                EXPECT_LE (relativeError (outR, stereoR), 1.0e-5);
            }
        }
    }
}

// Reflection filters ring on in taps far under the response's level: the products leave out the
// trailing partitions that together stay under 140 dB below it, and the output keeps the whole
// response's sound within -100 dB. A tail that matters is kept.
TEST (PartitionedConvolver, NegligibleRingingTailsAreLeftOutWithoutChangingTheSound)
{
    struct Case
    {
        double tailLevel; // of the ringing taps after sample 3000, re the body's taps
        int expectedActive;
    };
    // The tail levels lie on either side of the 140 dB limit: 1.0e-12 is -240 dB and 1.0e-4 is -80
    // dB. The body's 3000 taps reach into the 12th partition and the full 8000 into the 32nd; the
    // expected counts are one less, 11 and 31, as the first partition is not included.
    for (const auto& c : { Case { 1.0e-12, 11 }, Case { 1.0e-4, 31 } })
    {
        constexpr size_t length = 8000;
        auto responses = makeResponses (length);
        // The scaled tail also decays, by a factor of e every 1500 samples, so it has dropped
        // about 29 dB more by tap 7999. With the -80 dB tail even the last partition still
        // matters.
        for (auto* r : { &responses.ll, &responses.lr, &responses.rl, &responses.rr })
            for (size_t i = 3000; i < length; ++i)
                (*r)[i] *= (float) (c.tailLevel * std::exp (-(double) (i - 3000) / 1500.0));
        const auto samples = length + 1300;
        const auto inL = noise (samples, 21), inR = noise (samples, 22);
        const auto [monoL, stereoL, stereoR] = directOutputs (responses, inL, inR, samples);

        for (const bool stereo : { false, true })
        {
            SCOPED_TRACE (testing::Message() << "tail " << c.tailLevel << (stereo ? " stereo" : " mono"));
            PartitionedConvolver conv;
            conv.load (responses.ll, responses.lr, responses.rl, responses.rr, stereo);
            EXPECT_EQ (conv.getActivePartitions(), c.expectedActive);
            std::vector<float> outL, outR;
            run (conv, inL, inR, outL, outR, 97, false);
            // Ratio of summed squared error to summed squared reference, so it judges the whole
            // signal rather than its worst sample. A perfect match gives log10 of 0, minus
            // infinity, which passes the limit.
            const auto differenceDb = [] (const std::vector<float>& y, const std::vector<double>& reference)
            {
                double d = 0.0, e = 0.0;
                for (size_t i = 0; i < reference.size(); ++i)
                {
                    d += ((double) y[i] - reference[i]) * ((double) y[i] - reference[i]);
                    e += reference[i] * reference[i];
                }
                return 10.0 * std::log10 (d / e);
            };
            EXPECT_LE (differenceDb (outL, stereo ? stereoL : monoL), -100.0);
            if (stereo)
            {
                EXPECT_LE (differenceDb (outR, stereoR), -100.0);
            }
        }
    }
}

TEST (PartitionedConvolver, SilentHeadTapsStillGiveTheDirectConvolution)
{
    // Head taps that are zero in every response are skipped in groups of eight: leading silence
    // up to a first reflection, a silent head, silence after the first taps, in any response.
    struct Case
    {
        size_t length;
        // Ranges may run past the response; they are clipped to its length below, so { 0, 256 } on
        // 200 taps silences everything.
        std::array<std::pair<size_t, size_t>, 4> silent; // [from, to) zeroed in LL, LR, RL, RR
    };
    const std::pair<size_t, size_t> none { 0, 0 };
    // Counting in eights from tap 0, silence up to 201 leaves tap 200 silent in a group whose
    // other taps sound, so that group can't be skipped. { 3, 256 } and { 17, 256 } keep a few taps
    // at the very start, and { 0, 250 } leaves only the last six of the head. The case with "none"
    // has a full head in LR alone, so a group may be skipped only where all the responses are
    // silent.
    for (const auto& c : { Case { 3000, { { { 0, 201 }, { 0, 201 }, { 0, 201 }, { 0, 201 } } } },
                           Case { 3000, { { { 0, 256 }, { 0, 256 }, { 0, 256 }, { 0, 256 } } } },
                           Case { 200, { { { 0, 256 }, { 0, 256 }, { 0, 256 }, { 0, 256 } } } },
                           Case { 3000, { { { 0, 256 }, none, { 0, 256 }, { 0, 256 } } } },
                           Case { 3000, { { { 3, 256 }, { 0, 256 }, { 0, 256 }, { 17, 256 } } } },
                           Case { 3000, { { { 0, 100 }, { 50, 256 }, { 0, 256 }, { 0, 130 } } } },
                           Case { 3000, { { { 0, 250 }, { 0, 256 }, { 0, 256 }, { 0, 256 } } } } })
    {
        auto responses = makeResponses (c.length);
        const std::array<std::vector<float>*, 4> all { &responses.ll, &responses.lr, &responses.rl, &responses.rr };
        for (size_t k = 0; k < 4; ++k)
            std::fill (all[k]->begin() + (long) std::min (c.silent[k].first, c.length),
                       all[k]->begin() + (long) std::min (c.silent[k].second, c.length), 0.0f);
        const auto samples = c.length + 1300;
        const auto inL = noise (samples, 14), inR = noise (samples, 15);

        const auto [monoL, stereoL, stereoR] = directOutputs (responses, inL, inR, samples);

        for (const bool stereo : { false, true })
        {
            SCOPED_TRACE (testing::Message() << "length " << c.length << " LL silent to " << c.silent[0].second
                                             << (stereo ? " stereo" : " mono"));
            PartitionedConvolver conv;
            conv.load (responses.ll, responses.lr, responses.rl, responses.rr, stereo);
            std::vector<float> outL, outR;
            run (conv, inL, inR, outL, outR, 37, false);
            for (const auto& [out, reference] : { std::pair { &outL, stereo ? &stereoL : &monoL }, std::pair { &outR, &stereoR } })
            {
                // The mono convolver has no right output to compare, and outR still holds the
                // zeros run() put there.
                if (out == &outR && ! stereo)
                    continue;
                double peak = 0.0, worst = 0.0;
                for (size_t i = 0; i < reference->size(); ++i)
                {
                    peak = std::max (peak, std::abs ((*reference)[i]));
                    worst = std::max (worst, std::abs ((double) (*out)[i] - (*reference)[i]));
                }
                // The floor of 1.0 turns the limit into an absolute 1.0e-5 when the reference is
                // silent, as with the 200-tap case; a purely relative limit would be zero there.
                EXPECT_LE (worst, 1.0e-5 * std::max (peak, 1.0));
            }
        }
    }
}

TEST (PartitionedConvolver, ImpulseGivesTheResponseFromTheFirstSample)
{
    for (const size_t length : { 3, 256, 257, 1000 })
    {
        const auto ll = noise (length, 7);
        PartitionedConvolver c;
        // Mono needs only LL, so the other responses are left empty and process() below gets null
        // for both right-hand buffers.
        c.load (ll, {}, {}, {}, false);
        // y starts at 1 so that a sample the convolver failed to write would show. The 300 extra
        // samples check that the output returns to zero after the last tap.
        std::vector<float> x (length + 300, 0.0f), y (length + 300, 1.0f);
        x[0] = 1.0f;
        c.process (x.data(), nullptr, y.data(), nullptr, (int) x.size());
        // Exact equality: the first tap must arrive in the first output sample, with no delay and
        // no rounding from a transform.
        EXPECT_EQ (y[0], ll[0]);
        for (size_t k = 0; k < x.size(); ++k)
            ASSERT_NEAR (y[k], k < length ? ll[k] : 0.0f, 1.0e-6f) << "length " << length << " sample " << k;
    }
}

TEST (PartitionedConvolver, MonoNeverTouchesTheRightChannel)
{
    const auto responses = makeResponses (700);
    PartitionedConvolver c;
    c.load (responses.ll, responses.lr, responses.rl, responses.rr, false);
    EXPECT_FALSE (c.isStereo());

    const auto inL = noise (2000, 3);
    // The two constants catch different errors: 7 would shift the left output if the right input
    // were mixed in, and 9 would be overwritten if the right output were written.
    std::vector<float> sentinelIn (2000, 7.0f), sentinelOut (2000, 9.0f), outL (2000);
    c.process (inL.data(), sentinelIn.data(), outL.data(), sentinelOut.data(), 2000);
    EXPECT_TRUE (std::all_of (sentinelOut.begin(), sentinelOut.end(), [] (float v) { return v == 9.0f; }));

    // The right input was not mixed in either: the left output is LL * left alone.
    std::vector<double> reference (2000, 0.0);
    directConvolve (responses.ll, inL, reference);
    EXPECT_LE (relativeError (outL, reference), 1.0e-5);
}

TEST (PartitionedConvolver, NothingLoadedIsSilence)
{
    PartitionedConvolver c;
    c.load ({}, {}, {}, {}, true);
    EXPECT_EQ (c.getBlockCount(), 0);
    const auto in = noise (300, 1);
    // Filled with ones because silence has to be written: leaving the buffers alone would not
    // pass.
    std::vector<float> outL (300, 1.0f), outR (300, 1.0f);
    c.process (in.data(), in.data(), outL.data(), outR.data(), 300);
    EXPECT_TRUE (std::all_of (outL.begin(), outL.end(), [] (float v) { return v == 0.0f; }));
    EXPECT_TRUE (std::all_of (outR.begin(), outR.end(), [] (float v) { return v == 0.0f; }));
}

TEST (PartitionedConvolver, ScaleStateScalesWhatIsStillToCome)
{
    const auto responses = makeResponses (3000);
    // Both get the same responses and input, so their histories match until only a is scaled.
    // Convolution is linear, so from then on a must give a quarter of what b gives.
    PartitionedConvolver a, b;
    a.load (responses.ll, responses.lr, responses.rl, responses.rr, true);
    b.load (responses.ll, responses.lr, responses.rl, responses.rr, true);

    const auto inL = noise (1000, 5), inR = noise (1000, 6);
    std::vector<float> outL (1000), outR (1000);
    a.process (inL.data(), inR.data(), outL.data(), outR.data(), 1000);
    b.process (inL.data(), inR.data(), outL.data(), outR.data(), 1000);

    a.scaleState (0.25);
    // With silent input the output comes from the stored state alone, and 3500 samples outlast the
    // 3000-tap response, so the whole ring-out is compared.
    const std::vector<float> silence (3500, 0.0f);
    std::vector<float> aL (3500), aR (3500), bL (3500), bR (3500);
    a.process (silence.data(), silence.data(), aL.data(), aR.data(), 3500);
    b.process (silence.data(), silence.data(), bL.data(), bR.data(), 3500);

    double peak = 0.0;
    for (auto v : bL)
        peak = std::max (peak, (double) std::abs (v));
    // Makes sure there is a real tail to compare; two nearly silent outputs would agree whatever
    // the scaling did. The left peak sets the tolerance for both channels.
    ASSERT_GT (peak, 1.0);
    for (size_t i = 0; i < aL.size(); ++i)
    {
        ASSERT_NEAR (aL[i], 0.25f * bL[i], 1.0e-6 * peak) << i;
        ASSERT_NEAR (aR[i], 0.25f * bR[i], 1.0e-6 * peak) << i;
    }

    a.reset();
    a.process (silence.data(), silence.data(), aL.data(), aR.data(), 3500);
    EXPECT_TRUE (std::all_of (aL.begin(), aL.end(), [] (float v) { return v == 0.0f; }));
}

// The reflections the engine loads, at the lowest and highest rates: what the products leave out
// of them is far under the -100 dB that keeps the sound, and they do leave out the filters' ringing.
TEST (PartitionedConvolver, ReflectionSetsKeepTheirSoundWhereTheirRingingIsLeftOut)
{
    for (const auto* set : { "erg_Hall2_S100_Dc0_T2.4_D0", "erg_Plate2_S10_Dc0_T2.4_D0", "erg_Room_S40_Dc3_T2.4_D0" })
        for (const double rate : { 44100.0, 192000.0 })
        {
            SCOPED_TRACE (testing::Message() << set << " at " << rate);
            std::vector<double> ll, lr, rl, rr;
            ASSERT_TRUE (vessarin::dsp::buildEarlyReflections (set, "Hall2", 6000.0, false, rate, (int) (0.5 * rate), ll, lr, rl, rr));
            // The responses are built in double but loaded as float, so the difference measured
            // below includes this rounding as well as the omitted partitions.
            const auto toFloat = [] (const std::vector<double>& v) { return std::vector<float> (v.begin(), v.end()); };
            PartitionedConvolver conv;
            conv.load (toFloat (ll), toFloat (lr), toFloat (rl), toFloat (rr), true);
            // With nothing left out the active count would equal the block count less one, as in
            // the 31 of 32 above, so strictly less means that trimming took place.
            EXPECT_LT (conv.getActivePartitions(), conv.getBlockCount() - 1);

            std::vector<float> inL (ll.size(), 0.0f), inR (ll.size(), 0.0f), outL, outR;
            // An impulse on the left only, so the left output should reproduce LL and the right
            // one LR; RL and RR are loaded but get no signal.
            inL[0] = 1.0f;
            run (conv, inL, inR, outL, outR, 512, false);
            double difference = 0.0, energy = 0.0;
            for (size_t i = 0; i < ll.size(); ++i)
            {
                // Both channels go into one energy ratio, so a very quiet channel is not judged on
                // its own.
                difference += std::pow (outL[i] - ll[i], 2.0) + std::pow (outR[i] - lr[i], 2.0);
                energy += ll[i] * ll[i] + lr[i] * lr[i];
            }
            EXPECT_LE (10.0 * std::log10 (difference / energy), -100.0);
        }
}
