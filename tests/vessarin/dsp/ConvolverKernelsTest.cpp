// The convolver's vectorised kernels against plain implementations of the same maths in double
// precision: head dot products, spectrum multiply-accumulate over a ring, and the 512-point real
// transform (built on a 256-point complex one) against a direct DFT and JUCE's own real transform.
#include "effects/vessarin/dsp/ConvolverKernels.h"
#include "tests/support/SameSound.h"
#include "tests/vessarin/dsp/DspTestHelpers.h"
#include "tests/vessarin/dsp/JuceRealTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace kernels = vessarin::dsp::convolverKernels;

namespace
{
using vessarintest::noise;

// Reference for headDot: both factors are widened to double before multiplying, so its rounding
// error is negligible beside the 1e-4 tolerance.
double plainDot (const float* a, const float* b)
{
    double s = 0.0;
    for (int m = 0; m < kernels::headLength; ++m)
        s += (double) a[m] * (double) b[m];
    return s;
}

/** Bins 0 .. 256 of the 512-point DFT, the textbook sum. */
std::vector<std::complex<double>> plainDft (const std::vector<float>& x)
{
    std::vector<std::complex<double>> X ((size_t) kernels::binCount);
    for (size_t k = 0; k < X.size(); ++k)
        for (size_t n = 0; n < x.size(); ++n)
        {
            // k * n is reduced modulo 512 in integers, keeping the angle within one turn and its
            // cosine accurate: k = 256, n = 511 gives 130816, which reduces to 256, a phase of
            // -pi.
            const double phase = -2.0 * juce::MathConstants<double>::pi * (double) (k * n % 512) / 512.0;
            X[k] += (double) x[n] * std::complex<double> (std::cos (phase), std::sin (phase));
        }
    return X;
}

// Spectra are stored split: real parts in the first spectrumHalf floats, imaginary parts in the
// second, so bin k is found at k and spectrumHalf + k.
std::complex<double> bin (const float* spectrum, int k)
{
    return { spectrum[k], spectrum[kernels::spectrumHalf + k] };
}

TEST (ConvolverKernels, HeadDotsEqualPlainSums)
{
    // Histories start at every offset of a doubled ring, so the loads are unaligned in every way.
    const auto ring = noise (2 * kernels::headLength, 5);
    const auto ll = noise (256, 1), lr = noise (256, 2), rl = noise (256, 3), rr = noise (256, 4);
    const auto ringR = noise (2 * kernels::headLength, 6);
    for (int offset : { 0, 1, 2, 3, 5, 127, 255 })
    {
        // The ring is two head lengths long, so headLength samples from the largest offset, 255,
        // still end inside it.
        const float* hL = ring.data() + offset;
        const float* hR = ringR.data() + offset;
        EXPECT_NEAR (kernels::headDot (ll.data(), hL), plainDot (ll.data(), hL), 1e-4) << offset;

        float yL = 0.0f, yR = 0.0f;
        // Left output is hL through ll plus hR through rl; right output is hL through lr plus hR
        // through rr. Without a tap range the kernel covers the whole head.
        kernels::headDotsStereo (ll.data(), lr.data(), rl.data(), rr.data(), hL, hR, yL, yR);
        EXPECT_NEAR (yL, plainDot (ll.data(), hL) + plainDot (rl.data(), hR), 1e-4) << offset;
        EXPECT_NEAR (yR, plainDot (lr.data(), hL) + plainDot (rr.data(), hR), 1e-4) << offset;
        // The stereo pass sums each dot exactly as the single one does.
        float yLOnly = 0.0f, unused = 0.0f;
        const std::vector<float> zeros (256, 0.0f);
        kernels::headDotsStereo (ll.data(), zeros.data(), zeros.data(), zeros.data(), hL, hR, yLOnly, unused);
        // With the other three filters at zero, the left output reduces to the ll dot plus a zero
        // dot, which the + 0.0f stands for. The comparison is exact, so a change to the summation
        // order of one kernel must be made in the other.
        EXPECT_EQ (yLOnly, kernels::headDot (ll.data(), hL) + 0.0f) << offset;

        // A tap range sums only those taps.
        for (const auto& [begin, end] : { std::pair { 0, 8 }, std::pair { 200, 256 }, std::pair { 40, 96 }, std::pair { 64, 64 } })
        {
            double plainL = 0.0, plainR = 0.0;
            for (int m = begin; m < end; ++m)
            {
                plainL += (double) ll[(size_t) m] * hL[m] + (double) rl[(size_t) m] * hR[m];
                plainR += (double) lr[(size_t) m] * hL[m] + (double) rr[(size_t) m] * hR[m];
            }
            // Starting at 1 shows that the kernel overwrites its outputs rather than adding to
            // them; the empty range 64..64 must still write 0.
            float rangeL = 1.0f, rangeR = 1.0f;
            kernels::headDotsStereo (ll.data(), lr.data(), rl.data(), rr.data(), hL, hR, rangeL, rangeR, begin, end);
            EXPECT_NEAR (rangeL, plainL, 1e-4) << begin << ".." << end;
            EXPECT_NEAR (rangeR, plainR, 1e-4) << begin << ".." << end;
            double plainMono = 0.0;
            for (int m = begin; m < end; ++m)
                plainMono += (double) ll[(size_t) m] * hL[m];
            EXPECT_NEAR (kernels::headDot (ll.data(), hL, begin, end), plainMono, 1e-4) << begin << ".." << end;
        }
    }
}

TEST (ConvolverKernels, MultiplyAccumulateEqualsPlainComplexSum)
{
    using C = std::complex<double>;
    // The kernel sums count partitions, starting at slot newest of a ring with ringSize slots;
    // count may be smaller than the ring, or zero.
    struct Case
    {
        int count, ringSize, newest;
    };
    // Case 3, 3, 2 reads slots 2, 0, 1 and case 4, 9, 7 reads 7, 8, 0, 1, so both wrap; 20, 20, 0
    // does not. With count 0 the result must be zero.
    for (const auto& [count, ringSize, newest] : { Case { 1, 1, 0 }, Case { 3, 3, 2 }, Case { 7, 7, 4 }, Case { 20, 20, 0 },
                                                  Case { 4, 9, 7 }, Case { 0, 5, 3 } })
    {
        SCOPED_TRACE (count);
        const auto size = (size_t) (ringSize * kernels::spectrumSize);
        const auto ringL = noise (size, 11), ringR = noise (size, 12);
        const auto ll = noise (size, 13), lr = noise (size, 14), rl = noise (size, 15), rr = noise (size, 16);
        // Both variants meet the same references and tolerance. The conditional below selects a
        // function pointer, so each pair must keep the same parameter list.
        for (const bool fused : { false, true })
        {
        SCOPED_TRACE (fused ? "fused" : "plain");
        // Prefilled with 9 so that a kernel which added to its output, or left it untouched for
        // count 0, would fail.
        std::vector<float> mono (kernels::spectrumSize, 9.0f), accL (kernels::spectrumSize, 9.0f), accR (kernels::spectrumSize, 9.0f);
        (fused ? kernels::accumulateMonoFused : kernels::accumulateMono) (ringL.data(), ll.data(), count, ringSize, newest, mono.data());
        (fused ? kernels::accumulateStereoFused : kernels::accumulateStereo) (ringL.data(), ringR.data(), ll.data(), lr.data(), rl.data(),
                                                                             rr.data(), count, ringSize, newest, accL.data(), accR.data());

        // Runs to spectrumHalf, not binCount: the inputs hold noise in the padding bins as well,
        // so those must be multiplied like the rest.
        for (int k = 0; k < kernels::spectrumHalf; ++k)
        {
            C sumMono, sumL, sumR;
            for (int l = 0; l < count; ++l)
            {
                const auto r = (size_t) ((newest + l) % ringSize) * kernels::spectrumSize;
                const auto h = (size_t) l * kernels::spectrumSize;
                const auto xL = bin (ringL.data() + r, k), xR = bin (ringR.data() + r, k);
                sumMono += xL * bin (ll.data() + h, k);
                sumL += xL * bin (ll.data() + h, k) + xR * bin (rl.data() + h, k);
                sumR += xL * bin (lr.data() + h, k) + xR * bin (rr.data() + h, k);
            }
            ASSERT_LT (std::abs (bin (mono.data(), k) - sumMono), 1e-4) << k;
            ASSERT_LT (std::abs (bin (accL.data(), k) - sumL), 1e-4) << k;
            ASSERT_LT (std::abs (bin (accR.data(), k) - sumR), 1e-4) << k;
        }
        }
    }
}

TEST (ConvolverKernels, RealTransformEqualsDftAndJucesRealTransform)
{
    kernels::RealTransform transform;
    juce::dsp::FFT full (9);

    struct Signal
    {
        const char* name;
        std::vector<float> samples;
    };
    std::vector<Signal> signals { { "noise", noise (512, 21) }, { "impulse at 3", std::vector<float> (512, 0.0f) },
                                  { "half filled", noise (512, 22) }, { "sine", std::vector<float> (512) } };
    signals[1].samples[3] = 1.0f;
    std::fill (signals[2].samples.begin() + 256, signals[2].samples.end(), 0.0f);
    // 37 whole cycles fit in 512 samples, so the energy falls in bin 37, whose value is -256i, and
    // the other bins should be near zero.
    for (size_t n = 0; n < 512; ++n)
        signals[3].samples[n] = (float) std::sin (2.0 * juce::MathConstants<double>::pi * 37.0 * (double) n / 512.0);

    for (const auto& s : signals)
    {
        SCOPED_TRACE (s.name);
        // The 7s show that forward writes the whole buffer, including the padding bins checked for
        // exact zero below.
        std::vector<float> spectrum (kernels::spectrumSize, 7.0f);
        transform.forward (s.samples.data(), spectrum.data());

        const auto reference = plainDft (s.samples);
        // JUCE transforms in place and needs twice the transform size in floats; it returns
        // interleaved real and imaginary parts, so bin k sits at 2k and 2k + 1.
        std::vector<float> juceSpectrum (1024, 0.0f);
        std::copy (s.samples.begin(), s.samples.end(), juceSpectrum.begin());
        full.performRealOnlyForwardTransform (juceSpectrum.data(), true);
        for (int k = 0; k < kernels::binCount; ++k)
        {
            ASSERT_LT (std::abs (bin (spectrum.data(), k) - reference[(size_t) k]), 2e-4) << k;
            const std::complex<double> juceBin (juceSpectrum[(size_t) (2 * k)], juceSpectrum[(size_t) (2 * k + 1)]);
            ASSERT_LT (std::abs (bin (spectrum.data(), k) - juceBin), 2e-4) << k;
        }
        for (int k = kernels::binCount; k < kernels::spectrumHalf; ++k)
            EXPECT_EQ (bin (spectrum.data(), k), std::complex<double>()) << k;

        // Inverse: back to the samples, scaled as JUCE's real inverse is.
        std::vector<float> back (512, 5.0f);
        transform.inverse (spectrum.data(), back.data());
        // The inverse already includes the 1/512 factor, so forward followed by inverse returns
        // the input with no further scaling.
        for (size_t n = 0; n < 512; ++n)
            ASSERT_NEAR (back[n], s.samples[n], 1e-6) << n;
    }
}

TEST (ConvolverKernels, InverseOfAnArbitrarySpectrumEqualsThePlainInverseDft)
{
    // Bins 0 and 256 of a real signal's spectrum are real; the inverse ignores their imaginary parts.
    auto spectrum = noise (kernels::spectrumSize, 31);
    // Clears the padding bins, which forward also sets to zero, so the noise has the layout that
    // forward produces.
    for (int k = kernels::binCount; k < kernels::spectrumHalf; ++k)
        spectrum[(size_t) k] = spectrum[(size_t) (kernels::spectrumHalf + k)] = 0.0f;
    spectrum[kernels::spectrumHalf] = spectrum[kernels::spectrumHalf + 256] = 0.0f;

    kernels::RealTransform transform;
    std::vector<float> samples (512);
    transform.inverse (spectrum.data(), samples.data());

    for (int n = 0; n < 512; ++n)
    {
        // Bins 0 and 256 have no mirrored partner and count once; the bin 256 factor is cos(pi *
        // n), which alternates between +1 and -1.
        double x = bin (spectrum.data(), 0).real() + (n % 2 == 0 ? 1.0 : -1.0) * bin (spectrum.data(), 256).real();
        for (int k = 1; k < 256; ++k)
        {
            const double phase = 2.0 * juce::MathConstants<double>::pi * (double) (k * n % 512) / 512.0;
            // Bins 257 to 511 are conjugates of 255 down to 1, so each pair adds twice the real
            // part of one product.
            x += 2.0 * (bin (spectrum.data(), k) * std::complex<double> (std::cos (phase), std::sin (phase))).real();
        }
        ASSERT_NEAR (samples[(size_t) n], x / 512.0, 1e-6) << n;
    }
}
} // namespace

namespace
{
/** The RMS of a - b relative to the RMS of b, in dB. */
double relativeDifferenceDb (const std::vector<float>& a, const std::vector<float>& b)
{
    // The loop follows b's length, so a must be at least as long.
    double d = 0.0, r = 0.0;
    for (size_t i = 0; i < b.size(); ++i)
    {
        d += ((double) a[i] - b[i]) * ((double) a[i] - b[i]);
        r += (double) b[i] * b[i];
    }
    // Energies are compared, so 10 * log10 gives the RMS ratio in dB: d / r = 1e-12 is -120 dB.
    // Identical data returns -400 instead of log10(0), and the floor on r keeps a silent b from
    // dividing by zero, giving a large positive result if a differs.
    return d == 0.0 ? -400.0 : 10.0 * std::log10 (d / std::max (r, 1e-300));
}

// The transform the convolver runs against the JUCE-based one it replaced, window by window over
// noise, a sweep and drum hits: spectra and resynthesised samples agree far below hearing.
TEST (ConvolverKernels, RealTransformSoundsTheSameAsTheJuceBasedOne)
{
    kernels::RealTransform transform;
    vessarintest::JuceRealTransform before;
    for (const auto& signal : qmtest::sameSoundSignals (48000.0, 0.5))
        for (const auto* channel : { &signal.left, &signal.right })
        {
            std::vector<float> spectraNow, spectraBefore, samplesNow, samplesBefore;
            for (size_t start = 0; start + 512 <= channel->size(); start += 256)
            {
                std::vector<float> now (kernels::spectrumSize), then (kernels::spectrumSize);
                transform.forward (channel->data() + start, now.data());
                before.forward (channel->data() + start, then.data());
                // Windows are gathered per channel, giving one ratio for the whole channel, in
                // which loud windows weigh more than quiet ones.
                spectraNow.insert (spectraNow.end(), now.begin(), now.end());
                spectraBefore.insert (spectraBefore.end(), then.begin(), then.end());

                // Both inverses of one spectrum (the one before), so only the inverse is compared.
                std::vector<float> x (512), y (512);
                transform.inverse (then.data(), x.data());
                before.inverse (then.data(), y.data());
                samplesNow.insert (samplesNow.end(), x.begin(), x.end());
                samplesBefore.insert (samplesBefore.end(), y.begin(), y.end());
            }
            EXPECT_LT (relativeDifferenceDb (spectraNow, spectraBefore), -120.0) << signal.name;
            EXPECT_LT (relativeDifferenceDb (samplesNow, samplesBefore), -120.0) << signal.name;
        }
}
} // namespace
